/*
 * Checks that the library's filter menu and list, the sidebar, the folders overview and
 * CollectionRef all agree with SmartCollections::table(). init builds fresh prefs, a library, Nav
 * and services for each test. It fills the library with eight videos that cover every favourite,
 * watched and age combination, then notes two playback positions. picked() is the reference
 * answer: the rule's matches in library order, or positions' recent list for byPosition
 * collections. cleanup frees everything in reverse order of creation.
 */
#include "app/AppServices.h"
#include "core/Fmt.h"
#include "core/L10n.h"
#include "data/SmartCollection.h"
#include "folders/CollectionRef.h"
#include "folders/OverviewModel.h"
#include "library/LibraryScreenModel.h"
#include "library/VideoListModel.h"
#include "shell/SidebarModel.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// Every screen that offers smart collections takes them from the one table, in its order, with its
// titles, glyphs and rules: the library's filter menu and list, the sidebar, the folders overview
// and a collection's page.
class TestSmartCollectionViews : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<Library> m_library;
    std::unique_ptr<Nav> m_nav;
    std::unique_ptr<AppServices> m_services;
    // Gives each test its own library file; init increments it before use, so the first file is
    // library-1.json.
    int m_run = 0;

    // The ids of the library's videos the collection's rule picks, newest first; those with a kept
    // position the most recently watched first.
    QStringList picked(const SmartCollectionInfo &info) const
    {
        // A byPosition collection ignores matches() and takes the recent list as is, in its own
        // order.
        if (info.byPosition)
            return m_services->positions()->recent();
        // One timestamp for the whole pass, so every video is judged against the same moment.
        const DateTime now = nowUtc();
        QStringList out;
        for (const auto &video : m_library->videos())
            if (info.matches(*video, now))
                out.append(video->id);
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Set once, before any model builds its titles or counts.
        L10n::resolve(QStringLiteral("ru"));
    }

    void init()
    {
        // Prefs::load hands back a raw pointer; the unique_ptr takes ownership of it.
        m_prefs.reset(Prefs::load(m_dir.filePath(QStringLiteral("settings.ini"))));
        m_library = std::make_unique<Library>(m_dir.filePath(QStringLiteral("library-%1.json").arg(++m_run)));
        m_library->setSaveDelay(std::chrono::hours(1));
        QCoro::waitFor(m_library->load());
        m_nav = std::make_unique<Nav>();
        m_services = std::make_unique<AppServices>(m_prefs.get(), m_library.get(), m_nav.get());
        // Every mix of marks, some old and some new.
        for (int i = 0; i < 8; ++i) {
            // Bit 1 of i marks a favourite, bit 2 marks watched, and bit 4 makes the video 30 days
            // old instead of 1 hour. For example, i=5 gives a favourite that is unwatched and 30
            // days plus 5 minutes old.
            const auto link = Link::parse(QStringLiteral("https://example.org/clip/%1").arg(i));
            auto prepared = Library::prepareAdd(*link, AddOptions{.favorite = bool(i & 1), .select = false});
            prepared.video->title = QStringLiteral("Видео %1").arg(i);
            prepared.video->isWatched = i & 2;
            // Subtracting i minutes makes every creation time distinct, so the library's order is
            // fully determined.
            prepared.video->createdAt = nowUtc() - ((i & 4) ? 24h * 30 : 1h) - std::chrono::minutes(i);
            m_library->insertByCreation(std::move(prepared.video));
        }
        // Two started and not finished, the older one watched last.
        const auto &videos = m_library->videos();
        m_services->positions()->note(videos[1]->id, 200, std::nullopt);
        // A 2 ms pause gives the second note a later time than the first, so recent() orders the
        // two deterministically.
        QTest::qWait(2);
        m_services->positions()->note(videos[6]->id, 90, std::nullopt);
    }

    void cleanup()
    {
        // Services go first, because they hold pointers to the nav, library and prefs freed after
        // them.
        m_services.reset();
        m_nav.reset();
        m_library.reset();
        m_prefs.reset();
    }

    void libraryMenuAndListFollowTheTable()
    {
        VideoListModel videos;
        videos.setLibrary(m_library.get());
        videos.setNav(m_nav.get());
        videos.setPositions(m_services->positions());
        LibraryScreenModel screen;
        screen.setServices(m_services.get());
        screen.setVideos(&videos);
        const QVariantList menu = screen.filterMenu();
        // The menu can hold more entries than the table. Smart entries are indexed by
        // int(info.value), so each value must equal its position in the menu.
        QVERIFY(menu.size() >= SmartCollections::count);
        for (const SmartCollectionInfo &info : SmartCollections::table()) {
            const QVariantMap entry = menu[int(info.value)].toMap();
            QCOMPARE(entry.value(QStringLiteral("title")).toString(), info.title());
            // Triggering an entry by its id must set Nav's smart collection, filter the list to
            // exactly picked() in the same order, and check that entry.
            screen.trigger(entry.value(QStringLiteral("id")).toString());
            QCOMPARE(m_nav->smart(), info.value);
            QCOMPARE(videos.ids(), picked(info));
            QVERIFY(screen.filterMenu()[int(info.value)].toMap().value(QStringLiteral("checked")).toBool());
        }
    }

    void sidebarRowsFollowTheTable()
    {
        SidebarModel sidebar;
        sidebar.setServices(m_services.get());
        QList<SmartCollection> offered;
        for (const SmartCollectionInfo &info : SmartCollections::table())
            if (info.inSidebar)
                offered.append(info.value);
        QList<SmartCollection> shown;
        for (int row = 0; row < sidebar.rows().size(); ++row) {
            // Only smart rows are compared; other row kinds are skipped.
            if (sidebar.rows()[row].target != SidebarModel::Target::smart)
                continue;
            const auto smart = SmartCollections::fromKey(sidebar.rows()[row].key);
            QVERIFY(smart);
            const SmartCollectionInfo &info = SmartCollections::of(*smart);
            QCOMPARE(sidebar.rows()[row].label, info.title());
            QCOMPARE(sidebar.rows()[row].icon, QString::fromLatin1(info.icon));
            // Moves to the search tab first, so landing on the library tab proves that activation
            // switched tabs.
            m_nav->go(AppTab::search);
            sidebar.activate(row);
            QCOMPARE(m_nav->smart(), info.value);
            QCOMPARE(m_nav->tab(), AppTab::library);
            QVERIFY(sidebar.rows()[row].selected);
            shown.append(*smart);
        }
        // An ordered compare: the sidebar must show exactly the table's sidebar entries, in table
        // order.
        QCOMPARE(shown, offered);
    }

    void overviewRowsAndPagesFollowTheTable()
    {
        OverviewModel overview;
        overview.setServices(m_services.get());
        QList<SmartCollection> offered;
        for (const SmartCollectionInfo &info : SmartCollections::table())
            if (info.onOverview)
                offered.append(info.value);
        QList<SmartCollection> shown;
        for (const auto &entry : overview.rows()->entries()) {
            if (entry.ref.kind() != CollectionRef::Kind::smart)
                continue;
            const SmartCollectionInfo &info = SmartCollections::of(*entry.ref.smart());
            QCOMPARE(entry.title, info.title());
            QCOMPARE(entry.icon, QString::fromLatin1(info.icon));
            // The subtitle is Fmt::videos applied to the number of videos the rule picks.
            QCOMPARE(entry.subtitle, Fmt::videos(picked(info).size()));
            shown.append(info.value);
        }
        QCOMPARE(shown, offered);

        // A collection's page, whether the overview offers it or not.
        for (const SmartCollectionInfo &info : SmartCollections::table()) {
            const CollectionRef ref = CollectionRef::ofSmart(info.value);
            QCOMPARE(ref.title(*m_library), info.title());
            QCOMPARE(ref.icon(*m_library), QString::fromLatin1(info.icon));
            QStringList ids;
            for (const Video *video : ref.videos(*m_library, m_services->positions()))
                ids.append(video->id);
            QStringList expected = picked(info);
            // In the library's order here; the page's own order is the list's.
            if (info.byPosition) {
                ids.sort();
                expected.sort();
            }
            QCOMPARE(ids, expected);
        }
    }
};

QTEST_MAIN(TestSmartCollectionViews)
#include "tst_smartcollectionviews.moc"
