/*
 * Runs kavrelctl subcommands that reach the web, while a FixtureServer inside the test process
 * answers in place of the real hosts. Requests go to that server through either the --via argument
 * or the KAVREL_TEST_NETWORK environment variable, and each route pairs a host and a path with a
 * canned reply or status. Because the server lives in this process, kavrelctl() waits by turning
 * the event loop instead of blocking. The tests check the metadata record printed by fetch, the
 * gone-link report of check-links, and the category line printed by classify.
 */
#include "support/FixtureServer.h"
#include "support/TestPaths.h"

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// status stays -1 when the process did not start, did not end within 30 seconds or crashed; lines
// then stays empty.
struct Run
{
    int status = -1;
    QStringList lines;
};

// Runs kavrelctl without blocking the event loop, so the fixture server in this process can answer.
Run kavrelctl(const QStringList &arguments, const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(binPath(QStringLiteral("kavrelctl")), arguments);
    Run run;
    if (!process.waitForStarted())
        return run;
    // qWaitFor processes events between its checks, which lets the server reply; on timeout the
    // run comes back with status -1.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30000))
        return run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    QString out = QString::fromUtf8(process.readAllStandardOutput());
    // Dropping one final newline keeps a one-line answer as exactly one entry.
    if (out.endsWith(u'\n'))
        out.chop(1);
    run.lines = out.isEmpty() ? QStringList{} : out.split(u'\n');
    return run;
}

} // namespace

class TestKavrelctlMeta : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fetchPrintsTheRecord()
    {
        FixtureServer server;
        server.route("www.youtube.com", "/oembed",
            FixtureServer::file(u"metadata/youtube-oembed-short.json"_qs, "application/json"));
        // The shorts link must be looked up as a watch page with hl=en as well as through oEmbed,
        // so the record needs both routes.
        server.route("www.youtube.com", "/watch?v=Xy3bV7kQp2M&hl=en",
            FixtureServer::file(u"metadata/youtube-watch-short.html"_qs, "text/html; charset=utf-8"));

        // --via points every request at the fixture server on its own port.
        const Run run = kavrelctl({u"fetch"_qs, u"--via"_qs, u"127.0.0.1:"_qs + QString::number(server.port()),
            u"https://youtube.com/shorts/Xy3bV7kQp2M?si=abc"_qs});

        QCOMPARE(run.status, 0);
        QCOMPARE(run.lines.size(), 1);
        const QJsonObject record = QJsonDocument::fromJson(run.lines.first().toUtf8()).object();
        QCOMPARE(record.value(u"title"_qs).toString(), u"How I edit my shorts in CapCut #shorts"_qs);
        QCOMPARE(record.value(u"author"_qs).toString(), u"Film Booth"_qs);
        QCOMPARE(record.value(u"thumbnailUrl"_qs).toString(), u"https://i.ytimg.com/vi/Xy3bV7kQp2M/hqdefault.jpg"_qs);
        // 0.5625 is 9/16, a portrait frame; the duration is in seconds.
        QCOMPARE(record.value(u"aspectRatio"_qs).toDouble(), 0.5625);
        QCOMPARE(record.value(u"duration"_qs).toDouble(), 42.0);
        QCOMPARE(record.value(u"publishedAt"_qs).toString(), u"2024-03-18T12:00:12.000Z"_qs);
        QVERIFY(record.value(u"resolvedUrl"_qs).isNull());
    }

    // The videos the web says are gone, in the library's order; no answer is no verdict.
    void checkLinksNamesTheGone()
    {
        QTemporaryDir dir;
        const QString library = dir.filePath(u"library.json"_qs);
        // The library is filled first through add, and check-links then reads these four links
        // from it.
        QCOMPARE(kavrelctl({u"add"_qs, u"--library"_qs, library, u"https://vimeo.com/76979871"_qs,
                     u"https://www.youtube.com/watch?v=dQw4w9WgXcQ"_qs, u"https://example.com/clips/1"_qs,
                     u"https://example.org/busy"_qs})
                     .status,
            0);
        FixtureServer server;
        server.route("www.youtube.com", "/oembed",
            FixtureServer::file(u"metadata/youtube-oembed-video.json"_qs, "application/json"));
        // Replies: YouTube's oEmbed answers normally, example.com answers 410 and Vimeo's oEmbed
        // answers 404, and both of those count as gone; the 503 from example.org gives no verdict.
        FixtureServer::Reply gone;
        gone.status = 410;
        server.route("example.com", "/clips/1", gone);
        FixtureServer::Reply busy;
        busy.status = 503;
        server.route("example.org", "/busy", busy);
        FixtureServer::Reply vimeoGone = FixtureServer::file(u"linkcheck/vimeo-oembed-gone.txt"_qs, "text/plain");
        vimeoGone.status = 404;
        server.route("vimeo.com", "/api/oembed.json", vimeoGone);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"KAVREL_TEST_NETWORK"_qs, u"127.0.0.1:"_qs + QString::number(server.port()));
        // In text mode, one line is printed per gone link, ending with a tab and its address.
        Run run = kavrelctl({u"check-links"_qs, u"--library"_qs, library}, environment);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.lines.size(), 2);
        // Newest first, as the library keeps them: the page was added after the Vimeo video.
        QVERIFY2(run.lines[0].endsWith(u"\thttps://example.com/clips/1"_qs), qPrintable(run.lines[0]));
        QVERIFY2(run.lines[1].endsWith(u"\thttps://vimeo.com/76979871"_qs), qPrintable(run.lines[1]));

        run = kavrelctl({u"check-links"_qs, u"--library"_qs, library, u"--json"_qs}, environment);
        QCOMPARE(run.status, 0);
        // JSON output may span several lines, so they are joined before parsing; checked is 3
        // because four links were stored and one got no verdict.
        const QJsonObject summary = QJsonDocument::fromJson(run.lines.join(u'\n').toUtf8()).object();
        QCOMPARE(summary.value(u"checked"_qs).toInt(), 3);
        QCOMPARE(summary.value(u"notChecked"_qs).toInt(), 1);
        QCOMPARE(summary.value(u"gone"_qs).toArray().size(), 2);
        // Both check-links runs asked example.org, so it must have seen at least two requests.
        QVERIFY(server.requestsTo("example.org").size() >= 2);

        // A test network anywhere but this machine is refused outright.
        environment.insert(u"KAVREL_TEST_NETWORK"_qs, u"192.0.2.1:80"_qs);
        QCOMPARE(kavrelctl({u"check-links"_qs, u"--library"_qs, library}, environment).status, 2);
    }

    void fetchRefusesWhatIsNoLink()
    {
        // Port 9 goes to --via, but the input is refused as no link: the record printed is JSON
        // null and the status is 1.
        const Run run = kavrelctl({u"fetch"_qs, u"--via"_qs, u"127.0.0.1:9"_qs, u"not a link"_qs});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.lines, QStringList{u"null"_qs});
    }

    void classify_data()
    {
        // Each row gives the classify arguments and the expected line: category, a tab, then
        // confidence.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("line");
        QTest::addRow("title") << QStringList{u"--title"_qs, u"Как сделать плавный переход в CapCut"_qs}
                               << u"editing\t0.3333333333333333"_qs;
        QTest::addRow("tags and note") << QStringList{u"--title"_qs, u"Монтаж"_qs, u"--tag"_qs, u"кот"_qs, u"--tag"_qs,
            u"котик"_qs, u"--note"_qs, u"собака"_qs}
                                       << u"animals\t0.6190476190476191"_qs; // 6.5 / (6.5 + 2 + 2)
        QTest::addRow("music link") << QStringList{u"--url"_qs, u"https://soundcloud.com/artist/track"_qs}
                                    << u"sound\t0.75"_qs;
        // A description alone, with no title, tag, note or link, must give other at 0.2.
        QTest::addRow("nothing") << QStringList{u"--description"_qs, u"монтаж"_qs} << u"other\t0.2"_qs;
    }
    void classify()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, line);
        // The row's arguments follow the subcommand, and exactly one output line is expected.
        const Run run = kavrelctl(QStringList{u"classify"_qs} + arguments);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.lines, QStringList{line});
    }
};

QTEST_GUILESS_MAIN(TestKavrelctlMeta)
#include "tst_ctl_meta.moc"
