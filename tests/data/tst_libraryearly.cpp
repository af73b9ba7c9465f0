#include "core/Link.h"
#include "data/Library.h"
#include "data/LibraryReader.h"
#include "support/LibraryFileText.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

using namespace LibraryFileText;

namespace {

constexpr int kEarly = int(LibraryReader::kEarlyVideos);

QStringList titles(const Library &library)
{
    QStringList out;
    for (const auto &video : library.videos())
        out << video->title;
    return out;
}

QStringList titlesOf(const QList<int> &numbers)
{
    QStringList out;
    for (const int n : numbers)
        out << QStringLiteral("v%1").arg(n);
    return out;
}

QStringList folderNames(const Library &library)
{
    QStringList out;
    for (const auto &folder : library.folders())
        out << folder->name;
    return out;
}

} // namespace

Q_DECLARE_METATYPE(LibraryFileText::Layout)

// The first screen's worth of a large library, handed over while the rest of the file is read:
// which files give it, what the library holds meanwhile, and that what the user does with those
// records meanwhile is in the library the whole read ends with.
class TestLibraryEarly : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    [[nodiscard]] QString path() const { return m_dir.filePath(QStringLiteral("kavrel-library.json")); }

    void write(const Layout &layout)
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(libraryText(layout));
    }

private Q_SLOTS:
    // A file as the program writes it: its folders and newest videos are records of the library
    // before the read ends, told as insertions; the end of the read keeps those very records
    // at the head and writes nothing.
    void firstRecordsComeBeforeTheEnd()
    {
        write({newestFirst(kEarly * 3)});
        Library library(path());
        library.setSaveDelay(0ms);
        QSignalSpy reset(&library, &Library::libraryReset);
        QSignalSpy saved(&library, &Library::saveFinished);
        QStringList earlyIds;
        std::vector<const Video *> earlyRecords;
        QStringList earlyFolders;
        connect(&library, &Library::videosInserted, &library, [&](const QStringList &ids) {
            QVERIFY(!library.isLoaded());
            QCOMPARE(reset.count(), 0);
            earlyIds = ids;
            for (const auto &video : library.videos())
                earlyRecords.push_back(video.get());
            earlyFolders = folderNames(library);
        });
        QCoro::waitFor(library.load());

        QCOMPARE(earlyIds.size(), kEarly);
        QCOMPARE(earlyIds.front(), QStringLiteral("id0"));
        QCOMPARE(earlyIds.back(), QStringLiteral("id%1").arg(kEarly - 1));
        QCOMPARE(earlyFolders, (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
        QVERIFY(library.isLoaded());
        QCOMPARE(reset.count(), 1);
        QCOMPARE(titles(library), titlesOf(newestFirst(kEarly * 3)));
        for (size_t i = 0; i < earlyRecords.size(); ++i)
            QCOMPARE(library.videos()[i].get(), earlyRecords[i]);
        QCOMPARE(library.byId(QStringLiteral("id%1").arg(kEarly * 2))->title, QStringLiteral("v%1").arg(kEarly * 2));
        QTest::qWait(50);
        QCOMPARE(saved.count(), 0);
    }

    // Files that are not in the program's layout, or too small to need it, are read whole before
    // anything is told; a file that turns out broken after its first records were told leaves
    // the library as a broken file always did; and every file ends in the exact order.
    void otherFilesEndExact_data()
    {
        QTest::addColumn<Layout>("layout");
        QTest::addColumn<bool>("early");
        QTest::addColumn<QStringList>("expected");

        const int n = kEarly * 2;
        QList<int> oldestFirst = newestFirst(n);
        std::reverse(oldestFirst.begin(), oldestFirst.end());
        // Written newest first, then a newer video added by hand at the end.
        QList<int> newerAtTheEnd = newestFirst(n);
        newerAtTheEnd.removeFirst();
        newerAtTheEnd.append(0);
        QTest::newRow("newest first") << Layout{newestFirst(n)} << true << titlesOf(newestFirst(n));
        QTest::newRow("oldest first") << Layout{oldestFirst} << false << titlesOf(newestFirst(n));
        QTest::newRow("a newer video at the end") << Layout{newerAtTheEnd} << true << titlesOf(newestFirst(n));
        QTest::newRow("folders after the videos") << Layout{newestFirst(n), false} << false << titlesOf(newestFirst(n));
        QTest::newRow("fewer than a screen") << Layout{newestFirst(kEarly - 1)} << false
                                             << titlesOf(newestFirst(kEarly - 1));
        // The records before the fault are kept, in the file's order.
        QTest::newRow("wrong type after the first records")
            << Layout{newestFirst(n), true, false, kEarly + 10} << true << titlesOf(newestFirst(kEarly + 10));
        QTest::newRow("does not parse") << Layout{newestFirst(n), true, true} << true << QStringList();
    }

    void otherFilesEndExact()
    {
        QFETCH(Layout, layout);
        QFETCH(bool, early);
        QFETCH(QStringList, expected);
        write(layout);
        Library library(path());
        QSignalSpy inserted(&library, &Library::videosInserted);
        QSignalSpy folders(&library, &Library::foldersChanged);
        if (layout.truncated || layout.wrongTypeAt >= 0)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("library could not be read")));
        QCoro::waitFor(library.load());
        QCOMPARE(inserted.count(), early ? 1 : 0);
        QCOMPARE(folders.count(), early ? 1 : 0);
        QCOMPARE(titles(library), expected);
        if (layout.truncated)
            QVERIFY(library.folders().empty());
        else
            QCOMPARE(folderNames(library), (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
        for (const auto &video : library.videos())
            QCOMPARE(library.byId(video->id), video.get());
    }

    // What the user does with the first records while the rest is read is neither lost nor
    // doubled: an edit and a delete stay, a link the rest of the file holds keeps the file's
    // record, a folder deleted meanwhile leaves the videos read after it too, a new folder comes
    // after the file's, and the save asked for meanwhile writes all of it once the read is in.
    void changesToTheFirstRecordsLast()
    {
        const int n = kEarly * 3;
        write({newestFirst(n)});
        Library library(path());
        library.setSaveDelay(0ms);
        const int later = kEarly * 2;
        QString newId;
        connect(
            &library, &Library::videosInserted, &library,
            [&] {
                QVERIFY(!library.isLoaded());
                QVERIFY(library.setFavorite(QStringLiteral("id5"), true));
                QVERIFY(library.setTitle(QStringLiteral("id6"), QStringLiteral("renamed")));
                library.deleteVideos({QStringLiteral("id7")});
                QCOMPARE(library.add(*Link::parse(urlOf(0))).outcome, AddOutcome::duplicate);
                QCOMPARE(library.add(*Link::parse(urlOf(later))).outcome, AddOutcome::added);
                newId = library.add(*Link::parse(QStringLiteral("https://b.com/new"))).video->id;
                QVERIFY(library.deleteFolder(QStringLiteral("F2")));
                library.createFolder(QStringLiteral("New"));
            },
            Qt::SingleShotConnection);
        QSignalSpy saved(&library, &Library::saveFinished);
        QCoro::waitFor(library.load());
        QVERIFY(!newId.isEmpty());

        QCOMPARE(library.videos().size(), size_t(n));
        QCOMPARE(library.videos().front()->id, newId);
        QVERIFY(library.byId(QStringLiteral("id5"))->isFavorite);
        QCOMPARE(library.byId(QStringLiteral("id6"))->title, QStringLiteral("renamed"));
        QVERIFY(!library.byId(QStringLiteral("id7")));
        // The file's record of the link added again, with its own id and title, once.
        const Video *kept = library.withKey(library.byId(QStringLiteral("id%1").arg(later))->canonicalKey);
        QCOMPARE(kept->id, QStringLiteral("id%1").arg(later));
        QCOMPARE(kept->title, QStringLiteral("v%1").arg(later));
        QCOMPARE(folderNames(library), (QStringList{QStringLiteral("One"), QStringLiteral("New")}));
        for (const auto &video : library.videos())
            QVERIFY2(!video->folderIds.contains(QStringLiteral("F2")), qPrintable(video->id));
        QCOMPARE(library.byId(QStringLiteral("id%1").arg(later))->folderIds, QStringList{QStringLiteral("F1")});
        QVERIFY(saved.wait(5000));
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), library.encode());
    }

    // A link added while the file is read and before its first records come, that those records
    // hold, gives way to the file's record when they come: told as gone, never doubled.
    void linkAddedBeforeTheFirstRecordsGivesWay()
    {
        write({newestFirst(kEarly * 2)});
        Library library(path());
        auto reading = library.load();
        const QString added = library.add(*Link::parse(urlOf(3))).video->id;
        QSignalSpy removed(&library, &Library::videosRemoved);
        QSignalSpy inserted(&library, &Library::videosInserted);
        QCoro::waitFor(std::move(reading));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.front().front().toStringList(), QStringList{added});
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(titles(library), titlesOf(newestFirst(kEarly * 2)));
        QCOMPARE(library.withKey(library.byId(QStringLiteral("id3"))->canonicalKey)->id, QStringLiteral("id3"));
    }
};

QTEST_GUILESS_MAIN(TestLibraryEarly)
#include "tst_libraryearly.moc"
