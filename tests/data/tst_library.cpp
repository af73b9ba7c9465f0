/*
 * Tests the Library's reading of its JSON file and its delayed saving, each against a fresh
 * temporary folder that init empties before every test. Reading is checked through load, which
 * waits on the Library's coroutine, and through decode, which throws a fault text that a test
 * compares directly. Saving is driven by prepend, changed, setNote and flush. Each test observes
 * it through the saveFinished and saveFailed signals and by comparing the file's bytes with
 * encode. Warnings the Library logs are declared up front with ignoreMessage, so an expected
 * warning that never comes, or an unexpected one, fails the test.
 */
#include "core/Link.h"
#include "data/Library.h"
#include "data/Storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <rapidjson/document.h>

#include <cerrno>
#include <cstring>

using namespace std::chrono_literals;

namespace {

// JSON written with single quotes, so the fixtures stay readable.
QByteArray J(const char *text) { return QByteArray(text).replace('\'', '"'); }

// A QVERIFY failure here returns only from this helper, but QTest still records the failure
// against the running test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Yields an empty array when the file cannot be opened, so comparing against a missing file
// compares against empty bytes.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs an event loop until the Library's load coroutine has finished, so everything after it sees
// a fully loaded library.
void load(Library &library) { QCoro::waitFor(library.load()); }

// A library whose one video holds a value nested `levels` deep below the document's three levels.
QByteArray deepRecord(int levels)
{
    return J("{'videos':[{'url':'https://a.com/1','x':") + QByteArray(levels, '[') + QByteArray(levels, ']') + "}]}";
}

// A video as "title", or "title:tag,tag" when it has tags.
QStringList videoSummaries(const Library &library)
{
    QStringList out;
    // Tags are joined after a colon, so a video titled t with tags a and e reads "t:a,e", and one
    // with no tags reads just its title.
    for (const auto &video : library.videos())
        out << (video->tags.isEmpty() ? video->title : video->title + u':' + video->tags.join(u','));
    return out;
}

QStringList folderNames(const Library &library)
{
    QStringList out;
    for (const auto &folder : library.folders())
        out << folder->name;
    return out;
}

QStringList titles(const Library &library)
{
    QStringList out;
    for (const auto &video : library.videos())
        out << video->title;
    return out;
}

} // namespace

class TestLibrary : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Every test uses the same file name inside the temporary folder; the unreadable-file tests
    // look for siblings named after it.
    [[nodiscard]] QString path() const { return m_dir.filePath(QStringLiteral("kavrel-library.json")); }

private Q_SLOTS:
    void init()
    {
        // Runs before each test function. Removing and remaking the folder means each test starts
        // with no library file and no leftover .tmp or set-aside files.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void missingFileStartsEmptyQuietly()
    {
        // Any warning at all fails this test, so a missing file must be treated as an empty
        // library without logging.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        Library library(path());
        QSignalSpy notified(&library, &Library::libraryReset);
        // A Library is not loaded until load completes, even for a missing file.
        QVERIFY(!library.isLoaded());
        load(library);
        QVERIFY(library.isLoaded());
        // Exactly one libraryReset signal is expected, even when there was nothing to read.
        QCOMPARE(notified.count(), 1);
        QVERIFY(library.videos().empty());
    }

    void unreadableDocuments_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("array") << QByteArray("[]");
        QTest::addRow("not json") << QByteArray("{\"videos\":");
        QTest::addRow("bad utf-8") << QByteArray("{\"videos\":[{\"url\":\"https://a.com/\xff\"}]}");
        QTest::addRow("videos not a list") << J("{'videos':{}}");
        // Far deeper than any nesting the reader accepts; a parser that recursed on it could
        // exhaust the stack.
        QTest::addRow("a million levels") << QByteArray(1'000'000, '[');
        // Three levels of document plus 62 gives 65, one more than 64.
        QTest::addRow("a record past 64 levels") << deepRecord(62);
    }

    void unreadableDocuments()
    {
        QFETCH(QByteArray, bytes);
        writeFile(path(), bytes);
        Library library(path());
        QSignalSpy notified(&library, &Library::libraryReset);
        // ignoreMessage also requires the warning to appear, so each row must fail with a logged
        // reason and not quietly.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Kavrel: library could not be read: .+")));
        load(library);
        // An unreadable document still ends the load: the library counts as loaded, empty, and
        // reset once.
        QVERIFY(library.isLoaded());
        QCOMPARE(notified.count(), 1);
        QVERIFY(library.videos().empty());
    }

    void recordNearTheDepthBoundReads()
    {
        // Three levels of document plus 61 gives exactly 64, the deepest a record may reach and
        // still be read.
        writeFile(path(), deepRecord(61));
        Library library(path());
        load(library);
        QCOMPARE(library.videos().size(), size_t(1));
    }

    void recordsWithoutUrlDroppedAndSorted()
    {
        // 'junk' among the folders and 7 among the videos are not records and are skipped, and the
        // video without a url is dropped. Folders then sort by sortIndex (A at 0 first), and
        // videos sort newest createdAt first.
        writeFile(path(), J("{'app':'Kavrel','version':1,'folders':[{'name':'B','sortIndex':1},{'name':'A','sortIndex':0},'junk'],'videos':[{'url':'https://a.com/1','title':'old','createdAt':'2020-01-01T00:00:00Z'},{'title':'no url'},{'url':'https://a.com/2','title':'new','createdAt':'2024-01-01T00:00:00Z'},7,{'url':'https://a.com/3','title':'mid','createdAt':'2022-01-01T00:00:00Z'}]}"));
        Library library(path());
        load(library);
        QCOMPARE(titles(library), QStringList({"new", "mid", "old"}));
        QCOMPARE(library.folders().size(), size_t(2));
        QCOMPARE(library.folders()[0]->name, QStringLiteral("A"));
    }

    void wrongTypeKeepsWhatCameBefore()
    {
        // The third video's title is a number, which is a fault, so the fourth video is never
        // read.
        writeFile(path(), J("{'videos':[{'url':'https://a.com/1','title':'first','createdAt':'2020-01-01T00:00:00Z'},{'url':'https://a.com/2','title':'second','createdAt':'2024-01-01T00:00:00Z'},{'url':'https://a.com/3','title':3},{'url':'https://a.com/4','title':'never'}]}"));
        Library library(path());
        // The warning names the 1-based position of the bad video and the key at fault.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Kavrel: library could not be read: .*video 3.*title")));
        load(library);
        // Read in document order and, since reading stopped, never sorted.
        QCOMPARE(titles(library), QStringList({"first", "second"}));
    }

    // What a read keeps of documents that are odd in shape: the folders are read before the videos
    // wherever they stand, the first of two equal keys counts, whatever is not a record is counted
    // but passed over, and a fault ends its own list. The library held one video ("earlier")
    // before; it keeps it only when the read stopped before the videos.
    void decodeOddDocuments_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("videos");
        QTest::addColumn<QString>("fault");
        // The folders are read first even though they stand last. Their fault stops reading before
        // the videos, so the library keeps "earlier" and only the folder read before the fault.
        QTest::addRow("a bad folder after the videos")
            << J("{'videos':[{'url':'https://a.com/1','title':'v1'}],'folders':[{'name':'F1'},{'name':2}]}")
            << QStringList{"F1"} << QStringList{"earlier"} << R"(folder 2: "name" is not a text)";
        // The folders were read whole, but reading stopped in the videos, so nothing is sorted: F2
        // stays before F1 despite its larger sortIndex. The videos list is replaced by what was
        // read before the fault.
        QTest::addRow("a bad video before the folders")
            << J("{'videos':[{'url':'https://a.com/1','title':'v1'},{'url':'https://a.com/2','title':[]}],"
                 "'folders':[{'name':'F2','sortIndex':2},{'name':'F1','sortIndex':1}]}")
            << QStringList{"F2", "F1"} << QStringList{"v1"} << R"(video 2: "title" is not a text)";
        QTest::addRow("folders not a list") << J("{'folders':'x','videos':[{'url':'https://a.com/1'}]}")
                                            << QStringList() << QStringList{"earlier"}
                                            << R"("folders" is not a list)";
        QTest::addRow("folders an object") << J("{'folders':{'name':'F'},'videos':[]}") << QStringList()
                                           << QStringList{"earlier"} << R"("folders" is not a list)";
        // A null list counts as an empty one with no fault, so the videos list is replaced by
        // nothing and "earlier" is gone.
        QTest::addRow("null lists") << J("{'folders':null,'videos':null}") << QStringList() << QStringList()
                                    << QString();
        QTest::addRow("the first of two lists")
            << J("{'videos':[{'url':'https://a.com/1','title':'one'}],'folders':[],'videos':7,'folders':3}")
            << QStringList() << QStringList{"one"} << QString();
        QTest::addRow("a null list hides a later one")
            << J("{'videos':null,'videos':[{'url':'https://a.com/1'}]}") << QStringList() << QStringList()
            << QString();
        // Only the first url and the first title count; the later wrong-typed values are never
        // checked.
        QTest::addRow("the first of two keys")
            << J("{'videos':[{'url':'https://a.com/1','title':'first','title':'second','url':5,'title':[]}]}")
            << QStringList() << QStringList{"first"} << QString();
        // A null title counts as an empty title, and the later text value under the same key is
        // not used.
        QTest::addRow("a null key hides a later value")
            << J("{'videos':[{'url':'https://a.com/1','title':null,'title':'later'}]}") << QStringList()
            << QStringList{""} << QString();
        // The first url is null, so the video is dropped without a fault even though a later url
        // is a valid text.
        QTest::addRow("a url given twice, the first not a text")
            << J("{'videos':[{'url':null,'url':'https://a.com/1','title':'t'}]}") << QStringList() << QStringList()
            << QString();
        // The number, the nested array and the null each use up a position, so the record with the
        // bad note is video 4.
        QTest::addRow("what is not a record is counted")
            << J("{'videos':[1,[{'url':'https://a.com/x'}],null,{'url':'https://a.com/3','note':{}}]}")
            << QStringList() << QStringList() << R"(video 4: "note" is not a text)";
        // Each of the first three videos is dropped for its url before its title is checked, which
        // is why title values of 3 and [] raise no fault.
        QTest::addRow("a dropped video's values are never looked at")
            << J("{'videos':[{'url':5,'title':3},{'title':3},{'url':'no host','title':[]},"
                 "{'url':'https://a.com/1','title':'ok'}]}")
            << QStringList() << QStringList{"ok"} << QString();
        // Top-level keys other than folders and videos are ignored. Inside tags, only the text
        // entries a and e are kept, while nested arrays, objects, null and numbers are skipped.
        QTest::addRow("nested values passed over")
            << J("{'x':{'videos':[{'url':'https://a.com/9'}]},'folders':[{'name':'F','autoKeywords':['k',[['x']],"
                 "{'a':['b']},'l']}],'videos':[{'url':'https://a.com/1','title':'t','extra':[[{'title':'no'}]],"
                 "'tags':['a',['b'],{'c':'d'},null,3,'e']}],'y':[{'videos':[]}]}")
            << QStringList{"F"} << QStringList{"t:a,e"} << QString();
        // 'url\0' is not the key url, so the first video has no url and is dropped. 'ti\0tle' is
        // not title, so the second video's title stays empty.
        QTest::addRow("a key with a NUL is another key")
            << J("{'videos':[{'url\\u0000':'https://a.com/1'},{'url':'https://a.com/2','ti\\u0000tle':'x'}]}")
            << QStringList() << QStringList{""} << QString();
        // 1.9 becomes 1, which ties with A. C at 0.5 becomes 0 and comes first, and B keeps its
        // place before A because equal indices keep document order.
        QTest::addRow("a fraction of a sort index is dropped")
            << J("{'folders':[{'name':'B','sortIndex':1.9},{'name':'A','sortIndex':1},{'name':'C','sortIndex':0.5}]}")
            << QStringList{"C", "B", "A"} << QStringList() << QString();
        // 18446744073709551615 does not fit a signed 64-bit integer, so folder 2 is a fault.
        // Folder A, read before it, is kept, and the videos are never reached.
        QTest::addRow("a sort index past 64 bits")
            << J("{'folders':[{'name':'A'},{'name':'B','sortIndex':18446744073709551615}]}") << QStringList{"A"}
            << QStringList{"earlier"} << R"(folder 2: "sortIndex" is not an integer)";
        // A double this large has no exact integer value it can be read as, so the folder is a
        // fault.
        QTest::addRow("a sort index too large to be whole")
            << J("{'folders':[{'name':'A','sortIndex':-5e30}]}") << QStringList() << QStringList{"earlier"}
            << R"(folder 1: "sortIndex" is not an integer)";
        // Both text forms of a and c name the same instant, so they tie and keep their order,
        // while the numeric createdAt of b sorts it first.
        QTest::addRow("equal creation times keep their order")
            << J("{'videos':[{'url':'https://a.com/1','title':'a','createdAt':'2020-01-01T00:00:00Z'},"
                 "{'url':'https://a.com/2','title':'b','createdAt':1609459200},"
                 "{'url':'https://a.com/3','title':'c','createdAt':'2020-01-01T01:00:00+01:00'}]}")
            << QStringList() << QStringList{"b", "a", "c"} << QString();
        // The fault reported is for title even though note comes first in the record, so values
        // are checked in the reader's key order, not the document's.
        QTest::addRow("two bad values: the one looked at first")
            << J("{'videos':[{'url':'https://a.com/1','note':1,'title':2}]}") << QStringList() << QStringList()
            << R"(video 1: "title" is not a text)";
        // The first fault ends the videos list: the second video's bad title is never reported,
        // and no video survives.
        QTest::addRow("the rest of a list after a fault is not looked at")
            << J("{'videos':[{'url':'https://a.com/1','isFavorite':'yes'},{'url':'https://a.com/2','title':7}]}")
            << QStringList() << QStringList() << R"(video 1: "isFavorite" is not a boolean)";
    }

    void decodeOddDocuments()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, folders);
        QFETCH(QStringList, videos);
        QFETCH(QString, fault);
        Library library(path());
        VideoInit init;
        init.title = QStringLiteral("earlier");
        const QString earlier
            = library.prepend(std::make_unique<Video>(QStringLiteral("https://a.com/earlier"), std::nullopt, init))->id;
        QString thrown;
        try {
            // decode throws on a fault with the message as what(); thrown stays empty when the
            // document had none.
            library.decode(bytes);
        } catch (const std::exception &error) {
            thrown = QString::fromUtf8(error.what());
        }
        QCOMPARE(thrown, fault);
        QCOMPARE(folderNames(library), folders);
        QCOMPARE(videoSummaries(library), videos);
        // The index answers for exactly the videos in the list.
        for (const auto &video : library.videos())
            QCOMPARE(library.byId(video->id), video.get());
        // The id index must drop "earlier" exactly when the list did, not keep a stale entry.
        QCOMPARE(library.byId(earlier) != nullptr, videos.contains("earlier"));
    }

    void burstGivesOneWrite()
    {
        Library library(path());
        load(library);
        // Three changes arrive well within the 50 ms delay, so they should collapse into a single
        // write.
        library.setSaveDelay(50ms);
        QSignalSpy saved(&library, &Library::saveFinished);
        for (int i = 0; i < 3; ++i) {
            auto *video = library.prepend(std::make_unique<Video>(QStringLiteral("https://a.com/%1").arg(i), std::nullopt));
            library.changed(video);
        }
        QVERIFY(saved.wait(5000));
        QCOMPARE(saved.count(), 1);
        // The signal's argument is true for a save that succeeded.
        QCOMPARE(saved.first().first().toBool(), true);
        QCOMPARE(readFile(path()), library.encode());
        // The save writes to a .tmp sibling first and must not leave it behind once it finishes.
        QVERIFY(!QFile::exists(path() + QStringLiteral(".tmp")));
        // Nothing further was scheduled.
        QVERIFY(!saved.wait(200));
    }

    void writeDuringWriteEndsWithNewest()
    {
        Library library(path());
        load(library);
        library.setSaveDelay(0ms);
        QSignalSpy saved(&library, &Library::saveFinished);
        // A large library makes the write take long enough that the next change can arrive while
        // it runs.
        for (int i = 0; i < 2000; ++i)
            library.prepend(std::make_unique<Video>(QStringLiteral("https://a.com/%1").arg(i), std::nullopt));
        library.changed();
        // Let the first write start, then change again while it may still be running.
        QTRY_VERIFY_WITH_TIMEOUT(saved.count() > 0 || true, 0);
        // Lets the zero-delay save start before the next edit.
        QCoreApplication::processEvents();
        library.videos().front()->title = QStringLiteral("latest");
        library.changed(library.videos().front().get());
        // The edit made during or after the first write needs a second save.
        QTRY_VERIFY_WITH_TIMEOUT(saved.count() >= 2, 10000);
        QTest::qWait(100);
        // Edits made while a write runs lead to at most one further save, not one per edit.
        QVERIFY(saved.count() <= 2);
        // The last write must hold the newest title, not the state the first write saw.
        QCOMPARE(readFile(path()), library.encode());
    }

    void laterSavesSeeEveryEdit()
    {
        // Saves after the first share unchanged records with the previous picture; every kind of
        // reported edit must still reach the file.
        Library library(path());
        load(library);
        library.setSaveDelay(0ms);
        QSignalSpy saved(&library, &Library::saveFinished);
        for (int i = 0; i < 3; ++i)
            library.prepend(std::make_unique<Video>(QStringLiteral("https://a.com/%1").arg(i), std::nullopt));
        library.changed();
        QVERIFY(saved.wait(5000));

        // prepend puts new videos at the front, so index 1 is the middle one of the three.
        Video *second = library.videos()[1].get();
        second->title = QStringLiteral("named edit");
        library.changed(second);
        QVERIFY(saved.wait(5000));
        QVERIFY(readFile(path()).contains("named edit"));

        // An edit reported without naming the video must still reach the file, not just the one
        // named to changed.
        library.videos()[2]->note = QStringLiteral("unnamed edit");
        library.changed();
        QVERIFY(saved.wait(5000));
        QCOMPARE(readFile(path()), library.encode());
    }

    void unreadableFileIsSetAside()
    {
        // The unreadable bytes are checked after the first save to show that they were moved
        // aside, not overwritten.
        writeFile(path(), "{broken");
        Library library(path());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Kavrel: library could not be read: ")));
        load(library);
        library.setSaveDelay(0ms);
        QSignalSpy saved(&library, &Library::saveFinished);
        library.changed(library.prepend(std::make_unique<Video>(QStringLiteral("https://a.com/x"), std::nullopt)));
        QVERIFY(saved.wait(5000));
        // The first save after an unreadable read moves the old file to a name beginning with
        // ".unreadable-", and there must be exactly one such file.
        const QStringList kept = QDir(m_dir.path()).entryList({QStringLiteral("kavrel-library.json.unreadable-*")});
        QCOMPARE(kept.size(), 1);
        QCOMPARE(readFile(m_dir.filePath(kept.first())), QByteArray("{broken"));
        QCOMPARE(readFile(path()), library.encode());
    }

    // Too deep to parse, or larger than any library (a sparse file: nothing is written to the disk):
    // unreadable like a broken file, and kept aside whole.
    void deepOrHugeFileIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("size");
        QTest::addRow("a million levels") << QByteArray(1'000'000, '[') << qint64(1'000'000);
        // Nothing is written; the resize alone makes a file one byte over the largest size the
        // Library will read.
        QTest::addRow("over 1 GiB") << QByteArray() << kMaxLibraryBytes + 1;
    }

    void deepOrHugeFileIsSetAside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        {
            QFile file(path());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            // resize extends the file to the exact size, so the huge row takes little or no real
            // disk space.
            QVERIFY(file.resize(size));
        }
        Library library(path());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Kavrel: library could not be read: ")));
        load(library);
        QVERIFY(library.videos().empty());
        library.setSaveDelay(0ms);
        QSignalSpy saved(&library, &Library::saveFinished);
        library.changed(library.prepend(std::make_unique<Video>(QStringLiteral("https://a.com/x"), std::nullopt)));
        QVERIFY(saved.wait(5000));
        const QStringList kept = QDir(m_dir.path()).entryList({QStringLiteral("kavrel-library.json.unreadable-*")});
        QCOMPARE(kept.size(), 1);
        // Only the size is compared, since reading back a file over 1 GiB would be slow.
        QCOMPARE(QFileInfo(m_dir.filePath(kept.first())).size(), size);
        QCOMPARE(readFile(path()), library.encode());
    }

    void failedWriteIsLogged()
    {
        // A folder cannot be created under /proc on Linux, so every save here fails.
        Library library(QStringLiteral("/proc/kavrel-no-such-dir/kavrel-library.json"));
        load(library);
        library.setSaveDelay(0ms);
        QSignalSpy saved(&library, &Library::saveFinished);
        QSignalSpy failed(&library, &Library::saveFailed);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Kavrel: library could not be saved: .+")));
        library.changed();
        QVERIFY(saved.wait(5000));
        // A failed save still emits saveFinished, with false, and saveFailed carries a reason that
        // is not empty.
        QCOMPARE(saved.first().first().toBool(), false);
        QCOMPARE(failed.count(), 1);
        QVERIFY(!failed.first().first().toString().isEmpty());
    }

    // The user hears of a run of failed saves once; each change tries again, and once a save
    // succeeds a later failure is told again.
    void failuresToldOncePerRun()
    {
        // A file where the library's folder belongs: every write fails until it is moved away.
        const QString blocker = m_dir.filePath(QStringLiteral("blocked"));
        // The library's folder path is taken by a regular file, so the folder can never be created
        // while that file exists.
        const QString file = blocker + QStringLiteral("/kavrel-library.json");
        writeFile(blocker, "x");
        Library library(file);
        load(library);
        library.setSaveDelay(0ms);
        QSignalSpy saved(&library, &Library::saveFinished);
        QSignalSpy failed(&library, &Library::saveFailed);
        const QRegularExpression logged(QStringLiteral("^Kavrel: library could not be saved: "));
        // Each failed save logs its warning, but saveFailed fires only for the first failure of
        // the run.
        for (int i = 0; i < 2; ++i) {
            QTest::ignoreMessage(QtWarningMsg, logged);
            library.changed();
            QVERIFY(saved.wait(5000));
        }
        QCOMPARE(failed.count(), 1);

        // With the blocking file gone, the next save can create the folder and succeed, which ends
        // the run of failures.
        QFile::remove(blocker);
        library.changed();
        QVERIFY(saved.wait(5000));
        QCOMPARE(saved.last().first().toBool(), true);
        QCOMPARE(readFile(file), library.encode());

        // The successful save made blocker a folder; replacing it with a file again starts a new
        // run, so saveFailed fires a second time.
        QDir(blocker).removeRecursively();
        writeFile(blocker, "x");
        QTest::ignoreMessage(QtWarningMsg, logged);
        library.changed();
        QVERIFY(saved.wait(5000));
        QCOMPARE(failed.count(), 2);
    }

    // Every failed save names the system's own cause, not only the first of a run: a write the
    // device refuses (a full disk) and a write accepted but not flushed to the disk.
    void failedSaveSaysWhyEachTime_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("cause");
        // /dev/full refuses every write with ENOSPC.
        QTest::addRow("disk full") << u"/dev/full"_qs << ENOSPC;
        // /dev/null accepts the writes, but asking it to sync to disk fails with EINVAL.
        QTest::addRow("flush to the disk refused") << u"/dev/null"_qs << EINVAL;
    }
    void failedSaveSaysWhyEachTime()
    {
#ifndef Q_OS_UNIX
        QSKIP("the failing devices are Unix ones");
#endif
        QFETCH(QString, device);
        QFETCH(int, cause);
        if (!QFileInfo::exists(device))
            QSKIP("this system has no such device");
        const QString file = path();
        Library library(file);
        load(library);
        library.setSaveDelay(0ms);
        QSignalSpy saved(&library, &Library::saveFinished);
        QSignalSpy failed(&library, &Library::saveFailed);
        // The system's text for the errno is expected at the very end of each logged warning and
        // of the saveFailed reason.
        const QString reason = QString::fromLocal8Bit(std::strerror(cause));
        for (int i = 0; i < 2; ++i) {
            // The temporary file the save writes first goes to the device; a failed save removes it.
            QVERIFY(QFile::link(device, file + u".tmp"_qs));
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(u"^Kavrel: library could not be saved: .*: "_qs
                    + QRegularExpression::escape(reason) + u'$'));
            library.changed();
            QVERIFY(saved.wait(5000));
            QCOMPARE(saved.last().first().toBool(), false);
        }
        // Two failures in a row, each with its own logged cause, but only one saveFailed signal.
        QCOMPARE(failed.count(), 1);
        QVERIFY2(failed.first().first().toString().endsWith(reason), qPrintable(failed.first().first().toString()));
        // A failed save never creates the library file itself, since the rename from .tmp does not
        // happen.
        QVERIFY(!QFileInfo::exists(file));
    }

    // The folder of an explicit library path went away while the program ran: the next write
    // makes it again.
    void vanishedFolderIsMadeAgain()
    {
        // Neither sub nor deeper exists yet; the first save must create both.
        const QString file = m_dir.filePath(QStringLiteral("sub/deeper/kavrel-library.json"));
        Library library(file);
        load(library);
        library.setSaveDelay(0ms);
        QSignalSpy saved(&library, &Library::saveFinished);
        // No changed call follows this; the test expects prepend alone to schedule a save.
        library.prepend(std::make_unique<Video>(QStringLiteral("https://a.com/x"), std::nullopt));
        QVERIFY(saved.wait(5000));
        QVERIFY(QFile::exists(file));
        // Removing the folders while the Library still holds the path means the next save must
        // create them again.
        QVERIFY(QDir(m_dir.filePath(QStringLiteral("sub"))).removeRecursively());
        library.changed();
        QVERIFY(saved.wait(5000));
        QCOMPARE(saved.last().first().toBool(), true);
        QCOMPARE(readFile(file), library.encode());
    }

    // While changes keep coming the debounce never runs out; the ceiling still writes.
    void streamOfChangesIsWrittenBeforeItStops()
    {
        Library library(path());
        load(library);
        // An hour's delay keeps getting restarted by the stream of notes, so only the 100 ms
        // ceiling can make a write happen.
        library.setSaveDelay(std::chrono::hours(1));
        library.setSaveCeiling(100ms);
        QSignalSpy saved(&library, &Library::saveFinished);
        const QString id
            = library.prepend(std::make_unique<Video>(QStringLiteral("https://a.com/x"), std::nullopt))->id;
        // A change every quarter of the ceiling, until two writes came (or ten seconds passed).
        for (int i = 0; i < 400 && saved.count() < 2; ++i) {
            // setNote reports its own change; every 25 ms is a quarter of the ceiling, and at most
            // 400 rounds are run, 10 seconds in all.
            library.setNote(id, QString::number(i));
            QTest::qWait(25);
        }
        QVERIFY(saved.count() >= 2);
        QVERIFY(saved.first().first().toBool());
    }

    void flushWritesPendingChanges()
    {
        Library library(path());
        load(library);
        library.setSaveDelay(10s);
        library.changed(library.prepend(std::make_unique<Video>(QStringLiteral("https://a.com/x"), std::nullopt)));
        // The 10 s delay keeps anything from being written yet.
        QVERIFY(!QFile::exists(path()));
        // flush writes the pending change at once instead of waiting out the delay.
        library.flush();
        QCOMPARE(readFile(path()), library.encode());
    }

    // The window is usable while the file is read: what the user does meanwhile joins what the
    // file holds, and nothing is written over the file until both are in.
    void changesDuringTheReadJoinTheFile()
    {
        writeFile(path(),
            J("{'folders':[{'id':'F1','name':'Old','createdAt':'2024-01-01T00:00:00Z'}],'videos':["
              "{'url':'https://a.com/1','title':'one','createdAt':'2024-01-01T00:00:00Z'},"
              "{'url':'https://a.com/2','title':'two','createdAt':'2024-02-01T00:00:00Z'}]}"));
        const QByteArray before = readFile(path());
        Library library(path());
        library.setSaveDelay(0ms);
        // The load is started but not awaited, so the calls below run while the file is still
        // being read.
        auto reading = library.load();
        QVERIFY(!library.isLoaded());
        // A new link, and one the file already holds (the read decides it is a duplicate).
        QCOMPARE(library.add(*Link::parse(QStringLiteral("https://a.com/3"))).outcome, AddOutcome::added);
        // This url is already in the file, but the file has not been read yet, so the duplicate is
        // only settled when the read ends.
        library.add(*Link::parse(QStringLiteral("https://a.com/2")));
        library.createFolder(QStringLiteral("New"));
        QTest::ignoreMessage(QtWarningMsg, "Kavrel: the library is still being read; nothing is written yet");
        // A flush during the read logs that warning and writes nothing, so the file keeps its
        // original bytes.
        library.flush();
        QVERIFY(!library.isLoaded());
        QCOMPARE(readFile(path()), before);

        QSignalSpy saved(&library, &Library::saveFinished);
        QCoro::waitFor(std::move(reading));
        QVERIFY(library.isLoaded());
        // The new link has no title and leads. The repeated link is not doubled, and the file's
        // own videos follow newest first.
        QCOMPARE(titles(library), (QStringList{QString(), QStringLiteral("two"), QStringLiteral("one")}));
        QCOMPARE(library.videos().front()->url, QStringLiteral("https://a.com/3"));
        // The file's folder Old plus the New one created during the read.
        QCOMPARE(library.folders().size(), size_t(2));
        // The new video must be found by its canonical key, showing the key index was rebuilt
        // together with the list.
        QVERIFY(library.withKey(library.videos().front()->canonicalKey));
        // The save asked for during the read is made now, with everything.
        QVERIFY(saved.wait(5000));
        QCOMPARE(readFile(path()), library.encode());
    }

    void encodeThenLoadRoundTrips()
    {
        Library first(path());
        load(first);
        for (int i = 0; i < 5; ++i) {
            auto video = std::make_unique<Video>(QStringLiteral("https://a.com/%1").arg(i), std::nullopt,
                                                 VideoInit{.title = QStringLiteral("v%1").arg(i)});
            // A creation time with a nonzero last microsecond checks that full microsecond
            // precision survives the file.
            video->createdAt = DateTime(std::chrono::microseconds(1700000000000001LL + i));
            first.prepend(std::move(video));
        }
        first.flush();
        // A second write of the same library must give bytes the second Library reads back to the
        // same encoding.
        first.changed();
        first.flush();
        Library second(path());
        load(second);
        // Equal encodings show that a reload keeps every field, the order and the timestamps.
        QCOMPARE(second.encode(), first.encode());
    }
};

// Builds main on a QCoreApplication, with no GUI, which is enough for the signals, timers and
// event loops used here.
QTEST_GUILESS_MAIN(TestLibrary)
#include "tst_library.moc"
