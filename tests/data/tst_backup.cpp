/*
 * Tests Backup's export and import against libraries kept in a temporary directory. Export writes
 * a JSON document with a fixed header. Import reads that document, plain text with links, or a
 * browser's bookmark file into a target library, merges into videos already there and reports its
 * counts in an ImportResult. Refused input is checked through the message of a BackupException.
 * Each test builds its own libraries through makeLibrary, so the only state shared between tests
 * is the language that initTestCase sets. The last test drives every Video field from
 * videoFieldCases through an export and an import.
 */
#include "core/L10n.h"
#include "core/Link.h"
#include "data/Backup.h"
#include "data/Library.h"
#include "support/TestPaths.h"
#include "support/VideoFieldCases.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

Link link(const QString &text) { return *Link::parse(text); }

// Returns an empty string when the fixture cannot be opened, so a missing file shows up as failed
// counts and not as a crash.
QString fixture(const QString &name)
{
    QFile file(fixturePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A video as the library file writes it.
QJsonObject libraryForm(const Video &video)
{
    // Serialises with the library's own writer and parses the result back, so callers can compare
    // a video key by key as QJsonObject values.
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    video.toJson(w);
    return QJsonDocument::fromJson(QByteArray(buffer.GetString(), qsizetype(buffer.GetSize()))).object();
}

// JSON written with single quotes, so the documents stay readable.
QString J(const char *text) { return QString::fromUtf8(text).replace(u'\'', u'"'); }

} // namespace

// Each slot makes fresh libraries, so no test depends on what an earlier one imported.
class TestBackup : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counts the libraries made so far, so that each one gets its own file: lib1.json, lib2.json
    // and so on.
    int m_files = 0;

    std::unique_ptr<Library> makeLibrary()
    {
        auto library = std::make_unique<Library>(m_dir.filePath(QStringLiteral("lib%1.json").arg(++m_files)));
        // An hour-long save delay keeps writes to the file deferred for the length of any test.
        library->setSaveDelay(std::chrono::hours(1));
        return library;
    }

    // A small library with folders, tags, notes, marks and categories.
    std::unique_ptr<Library> populated()
    {
        auto library = makeLibrary();
        Folder *reels = library->createFolder(QStringLiteral("Reels"), QStringLiteral("film"));
        library->createFolder(QStringLiteral("Empty"));
        // The travel category comes in through add's options, and the round trip checks that it
        // comes back as categoryName.
        Video *a = library->add(link(QStringLiteral("https://vimeo.com/100")), {.category = "travel"}).video;
        a->title = QStringLiteral("Море");
        a->note = QStringLiteral("0:42 склейка");
        a->tags = {QStringLiteral("sea")};
        a->isWatched = true;
        a->duration = 125.5;
        // The microseconds are there on purpose: export writes this date as whole seconds
        // (10:00:00Z), and the round trip reads it back as .000Z.
        a->createdAt = *parseIsoDate(u"2023-05-01T10:00:00.123456Z");
        a->publishedAt = *parseIsoDate(u"2023-04-01T00:00:00Z");
        // Only a is in Reels; Empty holds no video, which is why a selective export leaves it out.
        library->toggleFolder(a->id, reels->id);
        // A category with the custom: prefix is exported as customCategory "Свадьбы" and comes
        // back with categoryName "other".
        Video *b = library->add(link(QStringLiteral("https://youtu.be/dQw4w9WgXcQ")),
                                {.category = "custom:Свадьбы", .favorite = true})
                       .video;
        // b is given the newer date, so it sorts first in videos(), which is newest first; the
        // tests below rely on that order.
        b->createdAt = *parseIsoDate(u"2024-01-01T00:00:00Z");
        library->changed(b);
        return library;
    }

private Q_SLOTS:
    // Summary and error texts are compared in Russian; summaries switches to English for a moment
    // and then back.
    void initTestCase() { L10n::resolve(QStringLiteral("ru")); }

    void exportForm()
    {
        auto library = populated();
        const QString text = QString::fromUtf8(Backup::exportLibrary(*library));
        // The header's order and its two-space indentation are part of the format: app, then
        // version 1, then exportedAt.
        QVERIFY(text.startsWith(QStringLiteral("{\n  \"app\": \"Kavrel\",\n  \"version\": 1,\n  \"exportedAt\": \"")));
        // exportedAt is written in UTC to whole seconds, with no fraction.
        QVERIFY(QRegularExpression(QStringLiteral("\"exportedAt\": \"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ\""))
                    .match(text)
                    .hasMatch());
        QVERIFY(text.contains(QStringLiteral("\"createdAt\": \"2023-05-01T10:00:00Z\"")));
        QVERIFY(text.contains(QStringLiteral("\"duration\": 125.5")));
        // Absent values are left out; ids, thumbnails and fetch state are not carried.
        QVERIFY(!text.contains(QStringLiteral("authorURL")));
        QVERIFY(!text.contains(QStringLiteral("thumbnailURL")));
        QVERIFY(!text.contains(QStringLiteral("metadataState")));
        QVERIFY(text.contains(QStringLiteral("\"customCategory\": \"Свадьбы\"")));

        // back() is a, the older of the two videos, because the list is newest first.
        const Video *a = library->videos().back().get();
        const QList<const Video *> only{a};
        // A selection exports only the listed videos and only the folders they are in, so Reels is
        // kept while Empty and b's link are gone.
        const QString selection = QString::fromUtf8(Backup::exportLibrary(*library, &only));
        QVERIFY(selection.contains(QStringLiteral("Reels")));
        QVERIFY(!selection.contains(QStringLiteral("Empty")));
        QVERIFY(!selection.contains(QStringLiteral("dQw4w9WgXcQ")));
    }

    void roundTripIntoEmptyLibrary()
    {
        auto source = populated();
        auto target = makeLibrary();
        const ImportResult result = Backup::import(QString::fromUtf8(Backup::exportLibrary(*source)), *target);
        QCOMPARE(result.added, 2);
        // Both folders are created, Empty included, because a full export carries every folder.
        QCOMPARE(result.foldersCreated, 2);
        QCOMPARE(result.summary(), QStringLiteral("Добавлено 2 видео"));

        QCOMPARE(target->videos().size(), size_t(2));
        // Index 0 is b because its createdAt in 2024 is newer than a's in 2023.
        const Video *b = target->videos()[0].get();
        const Video *a = target->videos()[1].get();
        QCOMPARE(a->title, QStringLiteral("Море"));
        QCOMPARE(a->note, QStringLiteral("0:42 склейка"));
        QCOMPARE(a->tags, QStringList{QStringLiteral("sea")});
        QVERIFY(a->isWatched);
        QCOMPARE(a->duration, std::optional<double>(125.5));
        // The microseconds were cut off at export, so only the whole seconds survive.
        QCOMPARE(formatIsoDate(a->createdAt), QStringLiteral("2023-05-01T10:00:00.000Z"));
        QCOMPARE(a->categoryName, QStringLiteral("travel"));
        // The backup carries no fetch state, so the import decides it again for each video: a
        // comes back ready and b pending.
        QCOMPARE(a->metadataState, MetadataState::ready);
        // Folder ids survive the trip, so a's folderIds match the source's ids without any
        // remapping.
        QCOMPARE(a->folderIds, source->videos().back()->folderIds);
        QCOMPARE(target->folders()[0]->id, source->folders()[0]->id);
        QVERIFY(b->isFavorite);
        QCOMPARE(b->customCategory, QStringLiteral("Свадьбы"));
        QCOMPARE(b->categoryName, QStringLiteral("other"));
        QCOMPARE(b->metadataState, MetadataState::pending);
        // An import sets no highlight.
        QVERIFY(!target->highlightId);
    }

    void importIntoTheSameLibraryAddsNothing()
    {
        auto library = populated();
        // The three spies together show that importing a library's own export emits nothing at
        // all, not even for folders whose names already exist.
        QSignalSpy inserted(library.get(), &Library::videosInserted);
        QSignalSpy changed(library.get(), &Library::videosChanged);
        QSignalSpy folders(library.get(), &Library::foldersChanged);
        const ImportResult result = Backup::import(QString::fromUtf8(Backup::exportLibrary(*library)), *library);
        QCOMPARE(result.added, 0);
        QCOMPARE(result.merged, 0);
        QCOMPARE(result.summary(), QStringLiteral("Новых видео нет — всё уже в Kavrel"));
        QCOMPARE(inserted.count() + changed.count() + folders.count(), 0);
    }

    void mergeRules()
    {
        auto library = makeLibrary();
        Folder *local = library->createFolder(QStringLiteral("reels"));
        Video *existing = library->add(link(QStringLiteral("https://vimeo.com/5"))).video;
        existing->title = QStringLiteral("kept");
        existing->tags = {QStringLiteral("a")};
        // A case-different app name is accepted. " Reels " matches the local "reels" once trimmed
        // and compared without case. The utm_source link matches the existing video. "A"
        // duplicates "a" and "#b" becomes "b". REMOTE maps to the local folder and UNKNOWN is
        // dropped. The title and the favourite flag of an existing video stay as they were.
        const ImportResult result = Backup::import(
            J("{'app':'KAVREL','folders':[{'id':'REMOTE','name':' Reels ','sortIndex':0}],"
              "'videos':[{'url':'https://vimeo.com/5?utm_source=x','title':'other','note':'new note',"
              "'tags':['A','#b'],'folderIDs':['REMOTE','UNKNOWN'],'isFavorite':true}]}"),
            *library);
        QCOMPARE(result.foldersCreated, 0);
        QCOMPARE(result.merged, 1);
        QCOMPARE(result.summary(), QStringLiteral("Новых видео нет, дополнено 1"));
        QCOMPARE(library->folders().size(), size_t(1));
        QCOMPARE(existing->folderIds, QStringList{local->id});
        QCOMPARE(existing->tags, QStringList({"a", "b"}));
        QCOMPARE(existing->note, QStringLiteral("new note"));
        QCOMPARE(existing->title, QStringLiteral("kept"));
        QVERIFY(!existing->isFavorite);

        // An existing note is never replaced.
        const ImportResult again = Backup::import(
            J("{'videos':[{'url':'https://vimeo.com/5','note':'newer'},{'url':''},{'title':'no link'}]}"), *library);
        // Three skips: the known link whose note is already set, the empty url, and the entry with
        // no url at all.
        QCOMPARE(again.skipped, 3);
        QCOMPARE(existing->note, QStringLiteral("new note"));
    }

    void plainTextAndBookmarks()
    {
        auto library = makeLibrary();
        library->add(link(QStringLiteral("https://vimeo.com/1")));
        // Links are picked out of running text. vimeo.com/1 is already in the library and is
        // skipped; the other two are added.
        const ImportResult result = Backup::import(
            QStringLiteral("смотри https://vimeo.com/1 и https://vimeo.com/2, а ещё https://youtu.be/dQw4w9WgXcQ"),
            *library);
        QCOMPARE(result.added, 2);
        QCOMPARE(result.skipped, 1);
        QCOMPARE(result.summary(), QStringLiteral("Добавлено 2 видео, пропущено 1"));
        QVERIFY(!library->highlightId);

        // A browser's exported bookmarks bring their video links and the folder holding them; the
        // video bookmarked twice is skipped the second time.
        auto fresh = makeLibrary();
        const ImportResult bookmarks = Backup::import(fixture(QStringLiteral("backup/bookmarks.html")), *fresh);
        QCOMPARE(bookmarks.added, 3);
        QCOMPARE(bookmarks.skipped, 1);
        QCOMPARE(bookmarks.foldersCreated, 1);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString notBackup = QStringLiteral("Это не резервная копия Kavrel");
        // Text without a single link is not a backup.
        QTest::addRow("no links") << "просто текст" << notBackup;
        // A document from another app is refused even though it has a videos list.
        QTest::addRow("other app") << J("{'app':'Other','videos':[]}") << notBackup;
        QTest::addRow("no videos") << J("{'app':'Kavrel'}") << notBackup;
        // A million open brackets end in the same refusal message rather than in a failure caused
        // by the depth.
        QTest::addRow("a million levels") << QString(1'000'000, u'[') << notBackup;
        // Object, videos array and video object make 3 levels, and 62 more arrays make 65, one
        // past the 64 that the row's name gives; with no link read, the input counts as no backup.
        QTest::addRow("a backup past 64 levels, no link")
            << J("{'app':'Kavrel','videos':[{'title':") + QString(62, u'[') + QString(62, u']') + QStringLiteral("}]}")
            << notBackup;
        // A version newer than 1 is refused with its own message, even when the video inside is
        // valid.
        QTest::addRow("too new") << J("{'app':'Kavrel','version':2,'videos':[{'url':'https://vimeo.com/9'}]}")
                                 << "Копия сделана в более новой версии Kavrel — обновите приложение";
    }

    void refused()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        auto library = makeLibrary();
        try {
            Backup::import(text, *library);
            QFAIL("imported");
        } catch (const BackupException &error) {
            QCOMPARE(error.message(), message);
        }
        // A refused import adds nothing to the library.
        QVERIFY(library->videos().empty());
    }

    void wrongTypeStopsAndKeepsWhatCameBefore()
    {
        auto library = makeLibrary();
        try {
            // The second video's title is a number. The import stops there with a message that
            // names "video 2" and "title"; the first video stays added and the third is never
            // read.
            Backup::import(J("{'videos':[{'url':'https://vimeo.com/1','title':'one'},"
                             "{'url':'https://vimeo.com/2','title':7},{'url':'https://vimeo.com/3'}]}"),
                           *library);
            QFAIL("imported");
        } catch (const BackupException &error) {
            QVERIFY2(error.message().contains(QStringLiteral("video 2")) && error.message().contains(QStringLiteral("title")),
                     qPrintable(error.message()));
        }
        QCOMPARE(library->videos().size(), size_t(1));
        QCOMPARE(library->videos().front()->title, QStringLiteral("one"));
    }

    void lenientDates()
    {
        auto library = makeLibrary();
        // A numeric createdAt is read as seconds since the epoch, fraction included. The third
        // video has no date and gets the time of the import, which makes it the newest. Its
        // negative aspectRatio is not kept.
        Backup::import(J("{'videos':[{'url':'https://vimeo.com/1','createdAt':1700000000.5},"
                         "{'url':'https://vimeo.com/2','createdAt':'2024-01-01T00:00:00.250Z'},"
                         "{'url':'https://vimeo.com/3','aspectRatio':-1}]}"),
                       *library);
        QCOMPARE(library->videos().size(), size_t(3));
        // Newest first: the one without a date was created at import time.
        QCOMPARE(formatIsoDate(library->videos()[1]->createdAt), QStringLiteral("2024-01-01T00:00:00.250Z"));
        // 1700000000.5 seconds comes out as 2023-11-14T22:13:20.500Z, with the half second kept as
        // milliseconds.
        QCOMPARE(formatIsoDate(library->videos()[2]->createdAt), QStringLiteral("2023-11-14T22:13:20.500Z"));
        QCOMPARE(library->videos()[0]->aspectRatio, 1.7777777777777777);
    }

    // A creation or publication time that is no date at all is not known: the video is imported
    // with the time of the import, where any other field of the wrong type stops the import.
    void datesOfAnyOtherType()
    {
        auto library = makeLibrary();
        // Taken before the import, so dates given the import's time can be checked to be no
        // earlier than this.
        const DateTime before = nowUtc();
        // true, [1] and {'at':1} are no dates and are dropped without an error; the second video's
        // title is a string of the right type, so nothing stops the import.
        Backup::import(J("{'videos':[{'url':'https://vimeo.com/1','createdAt':true,'publishedAt':[1]},"
                         "{'url':'https://vimeo.com/2','createdAt':{'at':1},'title':'two'}]}"),
                       *library);
        QCOMPARE(library->videos().size(), size_t(2));
        for (const auto &video : library->videos()) {
            QVERIFY(video->createdAt >= before);
            QVERIFY(!video->publishedAt);
        }
    }

    void summaries_data()
    {
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<int>("merged");
        QTest::addColumn<QString>("en");
        // All counts zero reads as a file with no videos in it.
        QTest::addRow("empty") << 0 << 0 << 0 << "There are no videos in the file";
        QTest::addRow("added") << 1 << 0 << 0 << "Added 1 video";
        QTest::addRow("added and skipped") << 5 << 2 << 0 << "Added 5 videos, skipped 2";
        // Skips with nothing added mean that everything was already present.
        QTest::addRow("nothing new") << 0 << 3 << 0 << "No new videos — everything is already in Kavrel";
        // When some were merged, the merged count is reported in place of the skipped one.
        QTest::addRow("merged") << 0 << 1 << 2 << "No new videos, 2 updated";
    }

    void summaries()
    {
        QFETCH(int, added);
        QFETCH(int, skipped);
        QFETCH(int, merged);
        QFETCH(QString, en);
        L10n::resolve(QStringLiteral("en"));
        // Built straight from counts, so the summary text is tested without running an import.
        const ImportResult result{added, skipped, merged, 0};
        const QString text = result.summary();
        // The language is restored before the comparison, because a failed QCOMPARE returns at
        // once and would otherwise leave English in place for the tests that follow.
        L10n::resolve(QStringLiteral("ru"));
        QCOMPARE(text, en);
    }

    void fileName()
    {
        const QString name = Backup::fileName();
        // A day, a month word, a four-digit year and .json, in the Russian set up by initTestCase.
        QVERIFY2(QRegularExpression(QStringLiteral("^Kavrel — \\d{1,2} \\S+ \\d{4}\\.json$")).match(name).hasMatch(),
                 qPrintable(name));
    }

    // What a backup carries of a video and what it leaves out on purpose: the receiving library
    // works out the link's key, source and picture again and fetches what the web says, and when a
    // video was opened, classified or changed is this library's own. Each field is in one list; a
    // carried field must be written and come back as it was, a left-out one must not be written.
    void everyFieldIsCarriedOrLeftOut_data()
    {
        QTest::addColumn<int>("field");
        const auto cases = videoFieldCases();
        // One row per case, indexed so the test can look the case up again.
        for (int i = 0; i < cases.size(); ++i)
            QTest::addRow("%s", cases[i].name) << i;
    }

    void everyFieldIsCarriedOrLeftOut()
    {
        // Fields a backup writes and an import must restore.
        static const QSet<QString> carried{"url", "title", "isTitleCustom", "author", "authorUrl", "summary", "note",
            "tags", "aspectRatio", "duration", "isFavorite", "isWatched", "createdAt", "publishedAt", "categoryName",
            "customCategory", "isCategoryManual", "folderIds"};
        // Fields that are never written, so changing one of them must not change the backup.
        static const QSet<QString> leftOut{"id", "canonicalKey", "source", "thumbnailUrl", "aiSummary", "suggestedTags",
            "lastOpenedAt", "updatedAt", "metadataState", "fetchAttempts", "classifiedAt"};
        const auto cases = videoFieldCases();
        // The number of cases is tied to the number of Video's initialised fields, so a field
        // added without a case fails here.
        QCOMPARE(int(cases.size()), videoInitFieldCount() + 2);
        QFETCH(int, field);
        const VideoFieldCase &c = cases[field];
        const QString name = QString::fromLatin1(c.name);
        // The expression is true only when the field is in exactly one of the two lists.
        QVERIFY2(carried.contains(name) != leftOut.contains(name), "the field is in exactly one list");

        // The folders the videos are in exist, as they do in a real library.
        auto source = makeLibrary();
        source->createFolder(
            QStringLiteral("Первая"), QStringLiteral("folder"), u"F0000000-0000-4000-8000-000000000001"_qs);
        source->createFolder(
            QStringLiteral("Вторая"), QStringLiteral("folder"), u"F0000000-0000-4000-8000-0000000000ff"_qs);
        // Exports one video and drops exportedAt, which differs from one export to the next and
        // would make every two backups unequal.
        const auto backupOf = [&](const Video &video) {
            const QList<const Video *> only{&video};
            QJsonObject document = QJsonDocument::fromJson(Backup::exportLibrary(*source, &only)).object();
            document.remove(QStringLiteral("exportedAt"));
            return document;
        };
        // base has every field set; changed differs from it in this case's field alone.
        const Video base = everyFieldSet();
        Video changed = base;
        c.change(changed);
        // For a field left out, the two backups must be identical.
        if (leftOut.contains(name)) {
            QCOMPARE(backupOf(changed), backupOf(base));
            return;
        }
        const QJsonObject backup = backupOf(changed);
        QVERIFY2(backup != backupOf(base), "the field is not written");

        auto target = makeLibrary();
        // Imported into a fresh library, so that no existing video gets merged into.
        Backup::import(QString::fromUtf8(QJsonDocument(backup).toJson()), *target);
        QCOMPARE(target->videos().size(), size_t(1));
        const QJsonObject before = libraryForm(base);
        const QJsonObject was = libraryForm(changed);
        const QJsonObject back = libraryForm(*target->videos().front());
        // Only keys whose value the change altered are compared; the other keys are worked out
        // again by the receiving library and may differ from the source.
        for (auto it = was.begin(); it != was.end(); ++it)
            if (it.value() != before.value(it.key()))
                QCOMPARE(back.value(it.key()), it.value());
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
