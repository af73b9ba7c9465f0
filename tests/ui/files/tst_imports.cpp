#include "core/L10n.h"
#include "core/Link.h"
#include "data/Backup.h"
#include "data/Library.h"
#include "files/FileIO.h"
#include "files/Imports.h"
#include "core/ReadTextFile.h"

#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

// Dialogs that answer what the test says, as a user would.
class ScriptedDialogs : public FileDialogs
{
public:
    std::optional<QString> answer;
    std::optional<FileRequest> askedOpen;
    std::optional<FileRequest> askedSave;

    QCoro::Task<std::optional<QString>> chooseOpen(FileRequest request) override
    {
        askedOpen = request;
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> chooseSave(FileRequest request) override
    {
        askedSave = request;
        co_return answer;
    }
};

} // namespace

class TestImports : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The same few videos and a folder in every library the sliced and the whole import start from.
    std::unique_ptr<Library> seeded(const QString &name)
    {
        auto library = std::make_unique<Library>(m_dir.filePath(name));
        library->setSaveDelay(std::chrono::hours(1));
        library->setSaveCeiling(std::chrono::hours(1));
        library->createFolder(QStringLiteral("Reels"), QStringLiteral("film"), QStringLiteral("LOCAL-REELS"));
        for (int i = 0; i < 50; ++i) {
            VideoInit init;
            init.id = QStringLiteral("SEED-%1").arg(i);
            init.createdAt = *parseIsoDate(QStringLiteral("2020-01-01T00:00:00Z")) + std::chrono::hours(i);
            init.tags = {QStringLiteral("old")};
            init.note = i % 2 ? QStringLiteral("kept") : QString();
            library->insertByCreation(
                std::make_unique<Video>(QStringLiteral("https://vimeo.com/%1").arg(i), std::nullopt, std::move(init)));
        }
        return library;
    }

    // New videos, videos the seed holds (with notes, tags and folders to merge), records without a
    // link, a file entry, a folder matched by name and a new one.
    static QString largeBackup(int count)
    {
        QString videos;
        for (int i = 0; i < count; ++i) {
            if (i)
                videos += u',';
            if (i % 97 == 5) {
                videos += QStringLiteral("{'title':'no link %1'}").arg(i);
            } else if (i % 211 == 7) {
                videos += QStringLiteral("{'url':'','file':{'id':'f%1','name':'clip.mp4','size':1}}").arg(i);
            } else {
                const int n = i % 10 == 0 ? (i / 10) % 50 : 1000 + i;
                videos += QStringLiteral("{'url':'https://vimeo.com/%1?utm_source=x','title':'Видео %2',"
                                         "'note':'note %2','tags':['#Tag%3','old'],'folderIDs':['REELS','NEW'],"
                                         "'createdAt':'2024-01-%4T10:00:00Z','category':'travel','isFavorite':%5}")
                              .arg(n)
                              .arg(i)
                              .arg(i % 7)
                              .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                              .arg(i % 3 ? QStringLiteral("false") : QStringLiteral("true"));
            }
        }
        // Written with single quotes, so the records stay readable.
        const QString text
            = QStringLiteral("{'app':'Kavrel','version':1,'folders':[{'id':'REELS','name':'reels','sortIndex':0},"
                             "{'id':'NEW','name':'Новая','symbol':'star','sortIndex':1}],'videos':[")
            + videos + QStringLiteral("]}");
        return QString(text).replace(u'\'', u'"');
    }

    static QByteArray withoutExportTime(const Library &library)
    {
        QByteArray text = Backup::exportLibrary(library);
        const qsizetype at = text.indexOf("\"exportedAt\"");
        return text.remove(at, text.indexOf('\n', at) - at);
    }

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }

private Q_SLOTS:
    void initTestCase() { L10n::resolve(QStringLiteral("ru")); }

    void openReadsLenientlyAndCancelGivesNothing()
    {
        ScriptedDialogs dialogs;
        FileIO files(dialogs);
        dialogs.answer = write(QStringLiteral("bad.txt"), QByteArray("ok \xff end"));
        const auto text = QCoro::waitFor(files.open());
        QCOMPARE(dialogs.askedOpen->title, QStringLiteral("Kavrel"));
        QCOMPARE(text, std::optional<QString>(QStringLiteral("ok \uFFFD end")));
        dialogs.answer.reset();
        QVERIFY(!QCoro::waitFor(files.open()));
    }

    // Both backup dialogs start in the documents folder and list backups first, then any file, in
    // the interface's language.
    void backupDialogsStartInDocuments_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("filters");
        QTest::addRow("ru") << u"ru"_qs
                            << QStringList{u"Резервные копии Kavrel (*.json *.kavrel)"_qs, u"Все файлы (*)"_qs};
        QTest::addRow("en") << u"en"_qs << QStringList{u"Kavrel backups (*.json *.kavrel)"_qs, u"All files (*)"_qs};
        QTest::addRow("uk") << u"uk"_qs
                            << QStringList{u"Резервні копії Kavrel (*.json *.kavrel)"_qs, u"Усі файли (*)"_qs};
    }
    void backupDialogsStartInDocuments()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, filters);
        L10n::resolve(language);
        const auto restore = qScopeGuard([] { L10n::resolve(QStringLiteral("ru")); });
        ScriptedDialogs dialogs;
        FileIO files(dialogs);
        QCoro::waitFor(files.open());
        QCoro::waitFor(files.saveTextFile(u"Kavrel.json"_qs, u"{}"_qs));
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(!documents.isEmpty());
        for (const auto &asked : {dialogs.askedOpen, dialogs.askedSave}) {
            QVERIFY(asked.has_value());
            QCOMPARE(asked->folder, documents);
            QCOMPARE(asked->filters, filters);
        }
        QCOMPARE(dialogs.askedSave->suggestedName, u"Kavrel.json"_qs);
    }

    void saveWritesUtf8ReplacingTheFile()
    {
        ScriptedDialogs dialogs;
        FileIO files(dialogs);
        const QString path = write(QStringLiteral("out.json"), "old and longer content");
        dialogs.answer = path;
        QVERIFY(
            QCoro::waitFor(files.saveTextFile(QStringLiteral("Kavrel — 5 марта 2025.json"), QStringLiteral("Привет"))));
        QCOMPARE(dialogs.askedSave->suggestedName, QStringLiteral("Kavrel — 5 марта 2025.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QStringLiteral("Привет").toUtf8());
        dialogs.answer.reset();
        QVERIFY(!QCoro::waitFor(files.saveTextFile(QStringLiteral("x.json"), QStringLiteral("y"))));
    }

    void importFromFileTellsTheOutcome()
    {
        Library library(m_dir.filePath(QStringLiteral("lib.json")));
        library.setSaveDelay(std::chrono::hours(1));
        ScriptedDialogs dialogs;
        Imports imports;
        imports.setLibrary(&library);
        imports.setDialogs(&dialogs);
        QSignalSpy notices(&imports, &Imports::notice);

        dialogs.answer = write(QStringLiteral("links.txt"), "https://vimeo.com/1 https://vimeo.com/2");
        QCoro::waitFor(imports.importFromFileTask());
        QTRY_COMPARE(notices.count(), 1);
        QCOMPARE(notices[0][0].toString(), QStringLiteral("Добавлено 2 видео"));
        QCOMPARE(notices[0][1].toString(), QStringLiteral("arrow_down_doc"));

        dialogs.answer = write(QStringLiteral("other.json"), "{\"app\":\"Other\",\"videos\":[]}");
        QCoro::waitFor(imports.importFromFileTask());
        QTRY_COMPARE(notices.count(), 2);
        QCOMPARE(notices[1][0].toString(), QStringLiteral("Это не резервная копия Kavrel"));
        QCOMPARE(notices[1][1].toString(), QStringLiteral("exclamationmark_circle"));

        QTRY_VERIFY(!imports.busy());

        // Cancelled: nothing happens, nothing is said.
        dialogs.answer.reset();
        QCoro::waitFor(imports.importFromFileTask());
        QVERIFY(!imports.busy());
        QTest::qWait(50);
        QCOMPARE(notices.count(), 2);
    }

    // A file larger than any backup (grown sparse: nothing is written to the disk) is turned away
    // unread, and a document nested past any backup's depth is no backup either.
    void importFromFileRefusesWhatIsNoBackup_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("size");
        QTest::addRow("larger than any backup") << QByteArray("https://vimeo.com/1") << kMaxTextFileBytes + 1;
        QTest::addRow("a million levels") << QByteArray(1'000'000, '[') << qint64(1'000'000);
    }

    void importFromFileRefusesWhatIsNoBackup()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        Library library(m_dir.filePath(QStringLiteral("refusing.json")));
        library.setSaveDelay(std::chrono::hours(1));
        ScriptedDialogs dialogs;
        Imports imports;
        imports.setLibrary(&library);
        imports.setDialogs(&dialogs);
        QSignalSpy notices(&imports, &Imports::notice);
        dialogs.answer = write(QStringLiteral("refused.kavrel"), bytes);
        QVERIFY(QFile::resize(*dialogs.answer, size));
        if (size > bytes.size())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Kavrel: file is too large")));
        QCoro::waitFor(imports.importFromFileTask());
        QTRY_COMPARE(notices.count(), 1);
        QCOMPARE(notices[0][0].toString(), QStringLiteral("Это не резервная копия Kavrel"));
        QCOMPARE(notices[0][1].toString(), QStringLiteral("exclamationmark_circle"));
        QVERIFY(library.videos().empty());
        QFile::remove(*dialogs.answer);
    }

    // Merged a slice at a time, a large backup ends in the same library and the same outcome as
    // the import all at once; the event loop runs between the slices, and the window is told of
    // the videos as they arrive.
    void slicedImportMatchesTheWholeOne()
    {
        const QString text = largeBackup(3000);
        auto whole = seeded(QStringLiteral("whole.json"));
        const ImportResult expected = Backup::import(text, *whole);
        QVERIFY(expected.added > 2000 && expected.merged > 0 && expected.skipped > 0 && expected.foldersCreated == 1);

        auto sliced = seeded(QStringLiteral("sliced.json"));
        Imports imports;
        imports.setLibrary(sliced.get());
        imports.setSliceTime(1ms);
        QSignalSpy notices(&imports, &Imports::notice);
        QSignalSpy inserted(sliced.get(), &Library::videosInserted);
        const size_t before = sliced->videos().size();
        // Ticks of a zero-interval timer while part of the videos are in.
        int ticksMidway = 0;
        QTimer ticker;
        ticker.setInterval(0);
        connect(&ticker, &QTimer::timeout, this, [&] {
            const size_t in = sliced->videos().size() - before;
            if (in > 0 && in < size_t(expected.added))
                ++ticksMidway;
        });
        ticker.start();
        imports.importText(text);
        QVERIFY(imports.busy());
        QTRY_COMPARE_WITH_TIMEOUT(notices.count(), 1, 60000);
        ticker.stop();
        QVERIFY(!imports.busy());
        QCOMPARE(notices[0][0].toString(), expected.summary());
        QCOMPARE(notices[0][1].toString(), QStringLiteral("arrow_down_doc"));
        QCOMPARE(withoutExportTime(*sliced), withoutExportTime(*whole));
        QVERIFY2(ticksMidway >= 3, qPrintable(QString::number(ticksMidway)));
        QVERIFY(inserted.count() >= 3);
        QCOMPARE(imports.done(), imports.total());
        QCOMPARE(imports.progress(), 1.0);
    }

    // The program has to end (quit, the session's end) while it imports: the running import and
    // the queued ones go into the library at once and the library is written, whether the text
    // was still being read or part of its videos were in.
    void finishNowMergesWhatWasTakenIn_data()
    {
        QTest::addColumn<bool>("midway");
        QTest::addRow("while the text is read") << false;
        QTest::addRow("between two slices") << true;
    }
    void finishNowMergesWhatWasTakenIn()
    {
        QFETCH(bool, midway);
        const QString text = largeBackup(3000);
        // Queued behind it: a record of a video the library holds, merged the same way each time.
        const QString later = largeBackup(1);
        auto whole = seeded(QStringLiteral("whole.json"));
        Backup::import(text, *whole);
        Backup::import(later, *whole);

        const QString name = QStringLiteral("finished-%1.json").arg(midway);
        auto sliced = seeded(name);
        const size_t before = sliced->videos().size();
        Imports imports;
        imports.setLibrary(sliced.get());
        imports.setSliceTime(1ms);
        QSignalSpy notices(&imports, &Imports::notice);
        imports.importText(text);
        imports.importText(later);
        // Between two slices, as the end of the program would come: from the event loop.
        size_t inWhenFinished = 0;
        QTimer ticker;
        ticker.setInterval(0);
        connect(&ticker, &QTimer::timeout, this, [&] {
            if (sliced->videos().size() == before)
                return;
            ticker.stop();
            inWhenFinished = sliced->videos().size();
            imports.finishNow();
        });
        if (midway) {
            ticker.start();
            QTRY_VERIFY(!ticker.isActive());
        } else {
            inWhenFinished = sliced->videos().size();
            imports.finishNow();
        }
        QVERIFY(inWhenFinished < whole->videos().size());
        QCOMPARE(inWhenFinished > before, midway);
        QCOMPARE(withoutExportTime(*sliced), withoutExportTime(*whole));
        Library onDisk(m_dir.filePath(name));
        QCoro::waitFor(onDisk.load());
        QCOMPARE(withoutExportTime(onDisk), withoutExportTime(*whole));

        // The import that was waiting for its turn stops there; a later one runs as usual.
        QTRY_VERIFY(!imports.busy());
        QCOMPARE(withoutExportTime(*sliced), withoutExportTime(*whole));
        imports.importText(QStringLiteral("https://vimeo.com/999998"));
        QTRY_VERIFY(sliced->matching(*Link::parse(QStringLiteral("https://vimeo.com/999998"))));
        QTRY_VERIFY(!imports.busy());
    }

    // A second import waits for the first: its videos come only after the first one's notice.
    void importsWaitTheirTurn()
    {
        auto library = seeded(QStringLiteral("turns.json"));
        Imports imports;
        imports.setLibrary(library.get());
        imports.setSliceTime(1ms);
        QStringList order;
        connect(&imports, &Imports::notice, this, [&](const QString &text) {
            const bool secondIn = library->matching(*Link::parse(QStringLiteral("https://vimeo.com/999999")));
            order << text + (secondIn ? QStringLiteral(" +second") : QString());
        });
        imports.importText(largeBackup(1500));
        imports.importText(QStringLiteral("https://vimeo.com/999999"));
        QVERIFY(imports.busy());
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 2, 60000);
        QVERIFY(!order[0].endsWith(QStringLiteral("+second")));
        QCOMPARE(order[1], QStringLiteral("Добавлено 1 видео +second"));
        QVERIFY(!imports.busy());
    }

    // A record of the wrong shape part-way: what came before it stays, the error is the notice,
    // and the queue goes idle.
    void badBackupEndsWithTheError()
    {
        Library library(m_dir.filePath(QStringLiteral("bad.json")));
        library.setSaveDelay(std::chrono::hours(1));
        Imports imports;
        imports.setLibrary(&library);
        QSignalSpy notices(&imports, &Imports::notice);
        QSignalSpy busy(&imports, &Imports::busyChanged);
        imports.importText(QStringLiteral("{'videos':[{'url':'https://vimeo.com/1'},{'url':'https://vimeo.com/"
                                          "2','title':7},{'url':'https://vimeo.com/3'}]}")
                               .replace(u'\'', u'"'));
        QTRY_COMPARE(notices.count(), 1);
        QVERIFY2(notices[0][0].toString().startsWith(QStringLiteral("Это не резервная копия Kavrel (video 2")),
            qPrintable(notices[0][0].toString()));
        QCOMPARE(notices[0][1].toString(), QStringLiteral("exclamationmark_circle"));
        QVERIFY(!imports.busy());
        QCOMPARE(busy.count(), 2);
        QCOMPARE(library.videos().size(), size_t(1));
    }
};

QTEST_MAIN(TestImports)
#include "tst_imports.moc"
