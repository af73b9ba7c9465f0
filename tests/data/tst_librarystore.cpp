/*
 * Tests the library's own operations on a fresh, empty library each time: adding with options and
 * selection, turning away duplicates and invalid links, category keys, lookups by id and key as
 * records change, tag cleaning, folders and their automatic rules, and counts and totals. Each
 * test creates its videos through add and reads the generated ids back from the results. An hour's
 * save delay keeps the temporary file from being written during a test.
 */
#include "core/Link.h"
#include "data/Library.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Dereferences without a check, so callers pass only texts that parse gives a value for.
Link link(const QString &text) { return *Link::parse(text); }
} // namespace

// The library's operations: no duplicates, categories, folders and their rules.
class TestLibraryStore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Library> m_library;

private Q_SLOTS:
    void init()
    {
        m_library = std::make_unique<Library>(m_dir.filePath(QStringLiteral("kavrel-library.json")));
        m_library->setSaveDelay(std::chrono::hours(1));
    }

    void addNotifiesOnceAndSelects()
    {
        QSignalSpy notified(m_library.get(), &Library::videosInserted);
        // The two tags clean to one: "#Travel" loses its hash and its capital, and "travel " loses
        // its trailing space, leaving travel.
        const AddResult result = m_library->add(link(QStringLiteral("https://youtu.be/dQw4w9WgXcQ?si=abc")),
                                                {.favorite = true, .note = QStringLiteral("0:42"),
                                                 .tags = {QStringLiteral("#Travel"), QStringLiteral("travel ")}});
        QCOMPARE(result.outcome, AddOutcome::added);
        QCOMPARE(notified.count(), 1);
        QCOMPARE(m_library->videos().front().get(), result.video);
        QCOMPARE(m_library->highlightId, std::optional<QString>(result.video->id));
        QCOMPARE(result.video->tags, QStringList{QStringLiteral("travel")});
        QVERIFY(result.video->isFavorite);
        QCOMPARE(result.video->metadataState, MetadataState::pending);
        // The thumbnail address already carries the video id from the link while metadata is still
        // pending.
        QVERIFY(result.video->thumbnailUrl && result.video->thumbnailUrl->contains(QStringLiteral("dQw4w9WgXcQ")));
        // The si query parameter is not kept in the stored address.
        QVERIFY(!result.video->url.contains(QStringLiteral("si=")));
    }

    void duplicatesAndInvalid()
    {
        const auto first = m_library->add(link(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ")));
        const QString highlighted = *m_library->highlightId;
        QSignalSpy inserted(m_library.get(), &Library::videosInserted);
        QSignalSpy changed(m_library.get(), &Library::videosChanged);
        // The same video in another address form with an extra query parameter is a duplicate that
        // points at the first record, and its note is not applied.
        const auto again = m_library->add(link(QStringLiteral("https://youtu.be/dQw4w9WgXcQ?utm_source=x")),
                                          {.note = QStringLiteral("ignored"), .select = false});
        QCOMPARE(again.outcome, AddOutcome::duplicate);
        QCOMPARE(again.video, first.video);
        QVERIFY(again.video->note.isEmpty());
        const auto invalid = m_library->add(link(QStringLiteral("mailto:someone")));
        QCOMPARE(invalid.outcome, AddOutcome::invalid);
        QVERIFY(!invalid.video);
        // Neither the duplicate nor the invalid link sends any signal.
        QCOMPARE(inserted.count() + changed.count(), 0);
        QCOMPARE(m_library->videos().size(), size_t(1));

        // select set to false leaves the highlight on the earlier video.
        m_library->add(link(QStringLiteral("https://vimeo.com/1")), {.select = false});
        QCOMPARE(*m_library->highlightId, highlighted);
    }

    void categoryKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("categoryName");
        QTest::addColumn<QString>("customCategory");
        QTest::addRow("built-in") << "travel" << "travel" << "";
        // A custom key is stored as the built-in category other with the text after custom: kept
        // apart, and categoryKey builds the key back.
        QTest::addRow("custom") << "custom:Свадьбы" << "other" << "Свадьбы";
    }

    void categoryKeys()
    {
        QFETCH(QString, key);
        QFETCH(QString, categoryName);
        QFETCH(QString, customCategory);
        Video *added = m_library->add(link(QStringLiteral("https://vimeo.com/2")), {.category = key}).video;
        QCOMPARE(added->categoryName, categoryName);
        QCOMPARE(added->customCategory, customCategory);
        QVERIFY(added->isCategoryManual);
        QCOMPARE(added->categoryKey(), key);

        Video *other = m_library->add(link(QStringLiteral("https://vimeo.com/3"))).video;
        QVERIFY(!other->isCategoryManual);
        // Choosing a category later also marks it as manual.
        m_library->setCategory(other->id, key);
        QCOMPARE(other->categoryKey(), key);
        QVERIFY(other->isCategoryManual);
    }

    void lookupsFollowEditsAndDeletes()
    {
        Video *a = m_library->add(link(QStringLiteral("https://vimeo.com/10"))).video;
        Video *b = m_library->add(link(QStringLiteral("https://vimeo.com/11"))).video;
        QCOMPARE(m_library->byId(a->id), a);
        QCOMPARE(m_library->matching(link(QStringLiteral("https://vimeo.com/11"))), b);

        // A video moved to another link in place is found under its new key once reported.
        b->url = QStringLiteral("https://vimeo.com/12");
        // The record is edited directly, so the library's key lookup only learns of it through
        // changed(b).
        b->canonicalKey = QStringLiteral("vimeo:12");
        m_library->changed(b);
        QCOMPARE(m_library->withKey(QStringLiteral("vimeo:12")), b);
        // The old link no longer matches anything.
        QVERIFY(!m_library->matching(link(QStringLiteral("https://vimeo.com/11"))));

        // Two videos with one key: the first in library order answers.
        a->canonicalKey = QStringLiteral("vimeo:12");
        // After changed() with no video, the lookups reflect the direct edit of a as well.
        m_library->changed();
        // b was added after a, so it stands first in the newest-first list and answers for the
        // shared key.
        QCOMPARE(m_library->withKey(QStringLiteral("vimeo:12")), b);

        QSignalSpy removed(m_library.get(), &Library::videosRemoved);
        m_library->deleteVideos({b->id});
        QCOMPARE(removed.count(), 1);
        // With b deleted, the key falls to a.
        QCOMPARE(m_library->withKey(QStringLiteral("vimeo:12")), a);
        QVERIFY(!m_library->byId(QStringLiteral("gone")));
    }

    void cleanTags()
    {
        // Example: the empty tag and the 41-character one are dropped, the 40-character one is
        // kept, "#Travel" and "travel " merge into travel, and "# tag" keeps its inner space as "
        // tag".
        QCOMPARE(Library::cleanTags({"#Travel", "travel ", "", QString(41, u'x'), QString(40, u'y'), "# tag"}),
                 QStringList({"travel", QString(40, u'y'), " tag"}));
    }

    void folders()
    {
        // Names are trimmed, and the symbol defaults to folder.
        Folder *a = m_library->createFolder(QStringLiteral("  A  "));
        m_library->createFolder(QStringLiteral("B"), QStringLiteral("star"));
        Folder *c = m_library->createFolder(QStringLiteral("C"));
        QCOMPARE(a->name, QStringLiteral("A"));
        QCOMPARE(a->symbol, QStringLiteral("folder"));
        Video *video = m_library->add(link(QStringLiteral("https://vimeo.com/20"))).video;
        m_library->toggleFolder(video->id, a->id);
        m_library->toggleFolder(video->id, c->id);
        QCOMPARE(m_library->videosIn(a), QList<Video *>{video});
        // A second toggle of the same folder takes it off again.
        m_library->toggleFolder(video->id, c->id);
        QCOMPARE(video->folderIds, QStringList{a->id});

        // Deleting a folder takes it off its videos but keeps the videos.
        m_library->deleteFolder(a->id);
        QVERIFY(video->folderIds.isEmpty());
        QCOMPARE(m_library->videos().size(), size_t(1));
        // sortIndex is the count at creation and is never renumbered.
        QCOMPARE(m_library->createFolder(QStringLiteral("D"))->sortIndex, 2);
        QCOMPARE(m_library->folder(c->id), c);
    }

    void folderRules()
    {
        Folder *cats = m_library->createFolder(QStringLiteral("Кошки"));
        // Keywords are trimmed and matched regardless of case, so " КОТ " matches "котята" in the
        // summary; blank keywords match nothing.
        cats->autoKeywords = {QStringLiteral("  КОТ "), QStringLiteral("   ")};
        Folder *music = m_library->createFolder(QStringLiteral("Music"));
        music->autoCategories = {QStringLiteral("sound")};
        Folder *weddings = m_library->createFolder(QStringLiteral("Weddings"));
        weddings->autoCategories = {QStringLiteral("custom:Свадьбы")};
        Folder *blank = m_library->createFolder(QStringLiteral("Blank"));
        blank->autoKeywords = {QStringLiteral(" ")};

        Video *video = m_library->add(link(QStringLiteral("https://vimeo.com/30"))).video;
        video->summary = QStringLiteral("Смешные котята");
        video->categoryName = QStringLiteral("sound");
        video->touch();
        m_library->applyFolderRules(*video);
        // cats comes before music, and blank matches no video.
        QCOMPARE(video->folderIds, QStringList({cats->id, music->id}));
        // Rules only ever add, and never twice.
        m_library->applyFolderRules(*video);
        QCOMPARE(video->folderIds.size(), 2);

        // A rule on a custom category matches the full custom: key.
        Video *custom = m_library->add(link(QStringLiteral("https://vimeo.com/31")), {.category = "custom:Свадьбы"}).video;
        m_library->applyFolderRules(*custom);
        QCOMPARE(custom->folderIds, QStringList{weddings->id});
    }

    void countsAndTotals()
    {
        Video *a = m_library->add(link(QStringLiteral("https://vimeo.com/40")), {.category = "travel"}).video;
        Video *b = m_library->add(link(QStringLiteral("https://vimeo.com/41")), {.category = "custom:b"}).video;
        Video *c = m_library->add(link(QStringLiteral("https://vimeo.com/42")), {.category = "custom:B"}).video;
        m_library->add(link(QStringLiteral("https://vimeo.com/43")));
        Video *e = m_library->add(link(QStringLiteral("https://vimeo.com/44")), {.category = "travel"}).video;
        a->duration = 60;
        c->duration = 30.5;
        // Only videos with a category are counted, and keys that differ only in case count apart;
        // the larger count comes first, then B before b.
        const QList<std::pair<QString, int>> counts{{"travel", 2}, {"custom:B", 1}, {"custom:b", 1}};
        QCOMPARE(m_library->categoryCounts(), counts);
        QCOMPARE(m_library->customCategoryNames(), QStringList({"B", "b"}));
        // Durations that were never set count as zero: 60 + 30.5 = 90.5.
        QCOMPARE(m_library->totalDuration(), 90.5);
        // The static form sums only the videos given, and neither b nor e has a duration.
        QCOMPARE(Library::totalDuration({b, e}), 0.0);
    }
};

QTEST_GUILESS_MAIN(TestLibraryStore)
#include "tst_librarystore.moc"
