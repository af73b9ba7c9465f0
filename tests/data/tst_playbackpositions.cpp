/*
 * Tests PlaybackPositions, which remembers where each video stopped, and PositionsFile, which
 * turns those positions into JSON text and back. verdict decides from the seconds and the length
 * whether a report is ignored, kept, or clears the entry; note applies that verdict, recent lists
 * ids newest first, and the changed and listChanged signals report updates. After open, positions
 * are read from a file and written back at most once per write interval, or at once on flush.
 * Damaged input is skipped entry by entry or refused whole, and only the newest kMaxEntries
 * survive.
 */
#include "data/PlaybackPositions.h"
#include "data/PositionsFile.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {

using Verdict = PlaybackPositions::Verdict;
using namespace std::chrono_literals;

// Returns empty bytes when the file cannot be opened, for example before anything has been
// written.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray entry(const QString &id, int seconds, const QString &at)
{
    // Builds one entry in the file's shape: entry("A", 70, t) gives
    // {"id":"A","seconds":70,"at":t}.
    return QStringLiteral(R"({"id":"%1","seconds":%2,"at":"%3"})").arg(id).arg(seconds).arg(at).toUtf8();
}

} // namespace

// Where the user stopped: the rules for what is kept, the file beside the library (its round trip,
// damage, its cap) and how seldom it is written.
class TestPlaybackPositions : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("kavrel-positions.json")); }

private Q_SLOTS:
    // Removed before each test because all tests share the temporary directory.
    void init() { QFile::remove(path()); }

    void verdicts_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("duration"); // 0: not known
        QTest::addColumn<Verdict>("expected");
        // The rows trace the rule: up to 30 s in is nothing new, from 30 s before the end it
        // clears, and anything between is kept; 45 s of a 70 s video is past 30 s but only 25 s
        // from the end, so it clears.
        QTest::addRow("the first 30 s") << 12.0 << 600.0 << Verdict::nothingNew;
        QTest::addRow("exactly 30 s in") << 30.0 << 600.0 << Verdict::nothingNew;
        QTest::addRow("just past 30 s") << 30.5 << 600.0 << Verdict::keep;
        QTest::addRow("1:10 of 10 min") << 70.0 << 600.0 << Verdict::keep;
        QTest::addRow("31 s before the end") << 569.0 << 600.0 << Verdict::keep;
        QTest::addRow("exactly 30 s before the end") << 570.0 << 600.0 << Verdict::clear;
        QTest::addRow("at the end") << 600.0 << 600.0 << Verdict::clear;
        QTest::addRow("a short video is never kept") << 45.0 << 70.0 << Verdict::clear;
        // With no known length, only the lower bound applies.
        QTest::addRow("length not known: kept") << 4000.0 << 0.0 << Verdict::keep;
        QTest::addRow("not a number") << double(NAN) << 600.0 << Verdict::nothingNew;
    }

    void verdicts()
    {
        QFETCH(double, seconds);
        QFETCH(double, duration);
        QFETCH(Verdict, expected);
        // A duration of 0 or less is passed as nullopt.
        QCOMPARE(PlaybackPositions::verdict(seconds, duration > 0 ? std::optional(duration) : std::nullopt), expected);
    }

    void playingFollowsTheRules()
    {
        PlaybackPositions positions;
        QSignalSpy changed(&positions, &PlaybackPositions::changed);
        const QString id = QStringLiteral("A");
        // At 10 s the position is within the first 30 s, so nothing is stored.
        positions.note(id, 10, 600.0);
        QVERIFY(!positions.contains(id));
        positions.note(id, 70.4, 600.0);
        // Stored in whole seconds: 70.4 becomes 70, and progress is 70/600.
        QCOMPARE(positions.position(id), 70);
        QCOMPARE(positions.progress(id, 600.0), 70.0 / 600);
        // Without a length, progress is 0.
        QCOMPARE(positions.progress(id, std::nullopt), 0.0);
        // A report within the same second is no change worth telling.
        positions.note(id, 70.9, 600.0);
        QCOMPARE(changed.count(), 1);
        // Starting over from the beginning and stopping early keeps where the user was.
        positions.note(id, 5, 600.0);
        QCOMPARE(positions.position(id), 70);
        // The last 30 s clear it, as the end does.
        positions.note(id, 580, 600.0);
        QVERIFY(!positions.contains(id));
        positions.note(id, 200, 600.0);
        positions.finish(id);
        QVERIFY(!positions.contains(id));
        // The four changes: 70 kept, 580 clearing it, 200 kept again, and finish clearing it.
        QCOMPARE(changed.count(), 4);
    }

    void mostRecentFirstAndForgotten()
    {
        PlaybackPositions positions;
        QSignalSpy list(&positions, &PlaybackPositions::listChanged);
        positions.note(QStringLiteral("A"), 100, 600.0);
        // The waits make the stored times differ, so recent can order by them.
        QTest::qWait(2);
        positions.note(QStringLiteral("B"), 100, 600.0);
        QTest::qWait(2);
        QCOMPARE(positions.recent(), (QStringList{"B", "A"}));
        positions.note(QStringLiteral("A"), 130, 600.0);
        QCOMPARE(positions.recent(), (QStringList{"A", "B"}));
        // listChanged fires three times: A added, B added, and A moved to the front.
        QCOMPARE(list.count(), 3);
        // The unknown id C is ignored; the forget gives one more listChanged.
        positions.forget({QStringLiteral("A"), QStringLiteral("C")});
        QCOMPARE(positions.recent(), QStringList{"B"});
        QCOMPARE(list.count(), 4);
    }

    void fileRoundTrip()
    {
        {
            PlaybackPositions positions;
            positions.open(path());
            positions.note(QStringLiteral("A"), 70, 600.0);
            QTest::qWait(2);
            positions.note(QStringLiteral("Б"), 3000, std::nullopt);
            // flush writes now instead of waiting for the interval.
            positions.flush();
        }
        // No .tmp file may be left beside the file after writing.
        QVERIFY(!QFile::exists(path() + QStringLiteral(".tmp")));
        PlaybackPositions read;
        read.open(path());
        QCOMPARE(read.recent(), (QStringList{"Б", "A"}));
        QCOMPARE(read.position(QStringLiteral("A")), 70);
        QCOMPARE(read.position(QStringLiteral("Б")), 3000);
        // And the same text is written again.
        const QByteArray first = readAll(path());
        read.note(QStringLiteral("A"), 70, 600.0);
        // Decoding the file and encoding it again gives back the same bytes.
        QCOMPARE(PositionsFile::encode(PositionsFile::decode(first)), first);
    }

    void damagedFilesAreIgnored_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("kept");
        const QByteArray good = entry("A", 70, "2026-01-02T10:00:00Z");
        // These first rows are refused as a whole, so nothing is kept and a warning is expected.
        QTest::addRow("not JSON") << QByteArray("{\"positions\":[") << QStringList();
        QTest::addRow("a list at the top") << QByteArray("[]") << QStringList();
        QTest::addRow("positions not a list") << QByteArray(R"({"positions":{"A":70}})") << QStringList();
        QTest::addRow("binary") << QByteArray("\xff\xfe\x00\x01", 4) << QStringList();
        QTest::addRow("too deep") << QByteArray(100000, '[') << QStringList();
        // One good entry, but the whole text exceeds kMaxBytes, so the file is refused entirely.
        QTest::addRow("too large")
            << (QByteArray(R"({"positions":[)") + good + QByteArray(R"(],"pad":")")
                   + QByteArray(PositionsFile::kMaxBytes, 'x') + "\"}")
            << QStringList();
        // Each bad entry is skipped on its own: negative seconds, an unreadable time, a number as
        // id, seconds as text, an overlong id, a huge number, null and a bare number; F is newer
        // than A, so it lists first.
        QTest::addRow("bad entries among good ones")
            << (QByteArray(R"({"positions":[)") + good + ","
                   + entry("B", -5, "2026-01-02T10:00:00Z") + "," + entry("C", 80, "yesterday") + ","
                   + R"({"id":7,"seconds":80,"at":"2026-01-02T10:00:00Z"},)"
                   + R"({"id":"D","seconds":"80","at":"2026-01-02T10:00:00Z"},)"
                   + entry(QString(PositionsFile::kMaxIdLength + 1, u'x'), 80, "2026-01-02T10:00:00Z") + ","
                   + R"({"id":"E","seconds":1e300,"at":"2026-01-02T10:00:00Z"},null,3,)"
                   + entry("F", 90, "2026-01-03T10:00:00Z") + "]}")
            << QStringList{"F", "A"};
        // An unpaired surrogate escape in an id spoils only that entry.
        QTest::addRow("half a character in an id")
            << (QByteArray(R"({"positions":[)") + good + "," + entry("B\\udfffC", 80, "2026-01-03T10:00:00Z") + "]}")
            << QStringList{"A"};
        // Of two entries for one video, the one with the later time wins.
        QTest::addRow("a video twice: its latest")
            << (QByteArray(R"({"positions":[)") + good + "," + entry("A", 95, "2026-01-05T10:00:00Z") + "]}")
            << QStringList{"A"};
    }

    void damagedFilesAreIgnored()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, kept);
        writeAll(path(), bytes);
        PlaybackPositions positions;
        // Only files refused as a whole log the warning, and the pattern pins its start.
        if (kept.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Kavrel: playback positions could not be read: "));
        positions.open(path());
        QCOMPARE(positions.recent(), kept);
        if (QTest::currentDataTag() == QByteArrayLiteral("a video twice: its latest"))
            QCOMPARE(positions.position(QStringLiteral("A")), 95);
        // The next kept position writes a sound file over the broken one.
        positions.note(QStringLiteral("N"), 40, 600.0);
        positions.flush();
        QString fault;
        // The rewritten file decodes to entries without any fault.
        QVERIFY(!PositionsFile::decode(readAll(path()), &fault).empty());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void theMostRecentAreKept()
    {
        // A file of more entries than kept: the most recent ones.
        QByteArray bytes = R"({"positions":[)";
        // Entries are one minute apart, so V0 is the oldest.
        for (int i = 0; i < PositionsFile::kMaxEntries + 20; ++i) {
            const QString at = QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(i * 60).toString(Qt::ISODate);
            bytes += (i ? "," : "") + entry(QStringLiteral("V%1").arg(i), 100, at);
        }
        bytes += "]}";
        const auto read = PositionsFile::decode(bytes);
        QCOMPARE(int(read.size()), PositionsFile::kMaxEntries);
        QCOMPARE(read.front().videoId, QStringLiteral("V%1").arg(PositionsFile::kMaxEntries + 19));
        // The 20 oldest, V0 to V19, are dropped, and the rest are listed newest first.
        QCOMPARE(read.back().videoId, QStringLiteral("V20"));

        // One more watched makes the oldest give way.
        PlaybackPositions positions;
        for (int i = 0; i < PositionsFile::kMaxEntries; ++i) {
            positions.note(QStringLiteral("V%1").arg(i), 100, 600.0);
            // A pause after V0 makes it strictly the oldest, so it is the one that gives way.
            if (i == 0)
                QTest::qWait(2);
        }
        QSignalSpy changed(&positions, &PlaybackPositions::changed);
        QTest::qWait(2);
        positions.note(QStringLiteral("new"), 100, 600.0);
        QCOMPARE(positions.count(), PositionsFile::kMaxEntries);
        QVERIFY(!positions.contains(QStringLiteral("V0")));
        QVERIFY(positions.contains(QStringLiteral("new")));
        // One note at the cap yields two changed signals.
        QCOMPARE(changed.count(), 2);
    }

    void writtenAtMostEveryInterval()
    {
        PlaybackPositions positions;
        positions.setWriteInterval(1s);
        positions.open(path());
        QSignalSpy written(&positions, &PlaybackPositions::written);
        // A video playing reports twice a second: one write for the whole stretch, not one each.
        for (int s = 40; s < 44; ++s) {
            positions.note(QStringLiteral("A"), s, 600.0);
            QTest::qWait(50);
        }
        // No write happens while reports keep arriving within the interval.
        QVERIFY(!QFile::exists(path()));
        QVERIFY(written.wait(3000));
        QTest::qWait(1200);
        // One write comes, and no second follows within another 1.2 s.
        QCOMPARE(written.count(), 1);
        // The file holds the last reported second.
        QCOMPARE(PositionsFile::decode(readAll(path())).front().seconds, 43);
        // Nothing new kept, nothing written.
        positions.note(QStringLiteral("A"), 10, 600.0);
        QTest::qWait(1200);
        QCOMPARE(written.count(), 1);
    }

    void noFileKeepsForTheRun()
    {
        // Without open, positions live in memory only, and flush writes no file.
        PlaybackPositions positions;
        positions.note(QStringLiteral("A"), 70, 600.0);
        positions.flush();
        QCOMPARE(positions.position(QStringLiteral("A")), 70);
        QVERIFY(!QFile::exists(path()));
    }
};

QTEST_GUILESS_MAIN(TestPlaybackPositions)
#include "tst_playbackpositions.moc"
