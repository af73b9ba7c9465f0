/*
 * Runs the kavrelctl binary as a child process with its link-handling subcommands and checks the
 * exit status and the lines it prints. Each test goes through kavrelctl(), which feeds optional
 * standard input, waits up to 30 seconds and splits standard output into lines. Inputs come either
 * as arguments or on standard input, and each output line answers one input in order, with an
 * empty line where an input yields nothing. In these tests status 0 is success, 1 follows an input
 * that is not a link, and 2 follows an argument the tool rejects.
 */
#include "support/TestPaths.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

namespace {

// Result of one run: status stays -1 when the process could not start or did not exit normally,
// and lines then stays empty.
struct Run
{
    int status = -1;
    QStringList lines; // standard output, one entry per line
    QString errors;
};

// Writes the input and then closes the write channel, so a command that reads standard input sees
// end of file instead of waiting; with empty input, standard input is closed at once. If the
// process fails to start, a default Run comes back with status -1.
Run kavrelctl(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.start(binPath(QStringLiteral("kavrelctl")), arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(30000);
    Run run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    QString out = QString::fromUtf8(process.readAllStandardOutput());
    // Only one final newline is dropped, so "a\nb\n" gives two lines, while an empty line in the
    // middle, standing for a skipped input, stays as an empty entry.
    if (out.endsWith(u'\n'))
        out.chop(1);
    // Empty output gives no lines rather than one empty string.
    run.lines = out.isEmpty() ? QStringList{} : out.split(u'\n');
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

class TestKavrelctlLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keyOfOneVideoInEveryForm()
    {
        // Short, mobile, embed and plain watch forms of one video, some with extra query
        // parameters, must all reduce to the same key, one line per argument.
        const Run run = kavrelctl({u"key"_qs, u"https://youtu.be/dQw4w9WgXcQ"_qs,
            u"https://m.youtube.com/watch?v=dQw4w9WgXcQ&feature=share"_qs,
            u"https://www.youtube.com/embed/dQw4w9WgXcQ"_qs,
            u"https://youtube.com/watch?v=dQw4w9WgXcQ&si=AbCdEfGh"_qs});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.lines, QStringList(4, u"youtube:dQw4w9WgXcQ"_qs));
    }

    void nonLinkKeepsLinesInStepAndFails()
    {
        // Expected: the host is lowercased, http becomes https, utm_source is dropped while b
        // stays, and a link without a scheme is accepted; the non-link keeps its place as an empty
        // line and makes the whole run exit 1.
        const Run run = kavrelctl({u"normalize"_qs, u"http://Example.com/a?utm_source=x&b=1"_qs, u"no link"_qs,
            u"youtu.be/dQw4w9WgXcQ?si=x"_qs});
        QCOMPARE(run.status, 1);
        QCOMPARE(
            run.lines, (QStringList{u"https://example.com/a?b=1"_qs, QString(), u"https://youtu.be/dQw4w9WgXcQ"_qs}));
    }

    void linksFromStandardInput()
    {
        // The same link appears twice, once followed by ")," and once by "."; it must be listed
        // once without the punctuation, and the scheme-less vk.com link gains https.
        const Run run = kavrelctl({u"links"_qs}, "see https://a.com/x), vk.com/video-1_2 and https://a.com/x.\n");
        QCOMPARE(run.status, 0);
        QCOMPARE(run.lines, (QStringList{u"https://a.com/x"_qs, u"https://vk.com/video-1_2"_qs}));
    }

    void linksPerLineOfStandardInput()
    {
        // identify prints tab-separated fields; a link of no known source gives an empty line, but
        // the run still exits 0.
        const Run run = kavrelctl({u"identify"_qs}, "https://vimeo.com/123456/abcdef1234\nhttps://example.com/\n");
        QCOMPARE(run.status, 0);
        QCOMPARE(run.lines, (QStringList{u"vimeo\t123456\tvideo\tabcdef1234"_qs, QString()}));
    }

    void embedAndAt()
    {
        // --at 90 adds start=90 to the embed address; a link with no embed form gives an empty
        // line without failing the run.
        Run run = kavrelctl(
            {u"embed"_qs, u"--at"_qs, u"90"_qs, u"https://dai.ly/x8abc12"_qs, u"https://x.com/a/status/123456"_qs});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.lines,
            (QStringList{u"https://www.dailymotion.com/embed/video/x8abc12?autoplay=1&queue-enable=false&start=90"_qs,
                QString()}));
        run = kavrelctl({u"at"_qs, u"95"_qs, u"https://youtu.be/dQw4w9WgXcQ"_qs});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.lines, QStringList{u"https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=95s"_qs});
        // A start time that is not a number is an argument error, status 2.
        run = kavrelctl({u"at"_qs, u"soon"_qs, u"https://youtu.be/dQw4w9WgXcQ"_qs});
        QCOMPARE(run.status, 2);
    }

    void textMarks()
    {
        // 1:02:03 is 3600 + 120 + 3 = 3723 seconds; 1:75, with 75 in the seconds field, must not
        // be reported.
        Run run = kavrelctl({u"timecodes"_qs}, "intro 0:00, chorus 1:02:03, 1:75\n");
        QCOMPARE(run.lines, (QStringList{u"0\t0:00"_qs, u"3723\t1:02:03"_qs}));
        // Tags come out lowercased and only once, the fullwidth sign ＃ counts as a hash, and an
        // all-digit tag is dropped.
        run = kavrelctl({u"hashtags"_qs}, "#Монтаж #монтаж ＃VFX #2024");
        QCOMPARE(run.lines, (QStringList{u"монтаж"_qs, u"vfx"_qs}));
    }

    void json()
    {
        const Run run
            = kavrelctl({u"identify"_qs, u"--json"_qs, u"https://clips.twitch.tv/FunnyClip"_qs, u"nothing"_qs});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.lines.size(), 2);
        const QJsonObject object = QJsonDocument::fromJson(run.lines[0].toUtf8()).object();
        QCOMPARE(object.value(u"source"_qs).toString(), u"twitch"_qs);
        QCOMPARE(object.value(u"kind"_qs).toString(), u"clip"_qs);
        QCOMPARE(object.value(u"key"_qs).toString(), u"twitch:clip:FunnyClip"_qs);
        QVERIFY(object.value(u"hash"_qs).isNull());
        // The non-link gets an empty line, and that input is why the run exits 1.
        QCOMPARE(run.lines[1], QString());
    }

    void help()
    {
        // Each listed subcommand must exit 0 on --help and mention --json in its help text.
        for (const char *command : {"links", "normalize", "key", "identify", "embed", "at", "timecodes", "hashtags"}) {
            const Run run = kavrelctl({QString::fromLatin1(command), u"--help"_qs});
            QCOMPARE(run.status, 0);
            QVERIFY(run.lines.join(u'\n').contains(u"--json"_qs));
        }
    }
};

QTEST_GUILESS_MAIN(TestKavrelctlLinks)
#include "tst_ctl_links.moc"
