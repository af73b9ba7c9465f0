/*
 * Tests the library screen's models while the library file loads. Each test writes a file of
 * records into a temporary directory, builds the prefs, library, navigation, services and screen
 * models over it, and awaits Library::load. A one-shot slot on videosInserted captures what the
 * screen shows after the early batch, and signal spies then prove that the rest arrived as one
 * more insert after those rows, without a reset. A second test writes the records out of order and
 * checks the final card order.
 */
#include "app/AppServices.h"
#include "app/Nav.h"
#include "core/Fmt.h"
#include "data/Library.h"
#include "data/LibraryReader.h"
#include "library/CategoryChipsModel.h"
#include "library/LibraryScreenModel.h"
#include "library/VideoListModel.h"
#include "shell/SidebarModel.h"
#include "support/LibraryFileText.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace LibraryFileText;

namespace {

// Every file here is a multiple of this size, so there is always more than the early batch to
// load.
constexpr int kEarly = int(LibraryReader::kEarlyVideos);

// Skips rows whose count is negative, so an empty list means no row gave a count of zero or more.
QList<int> countsOf(const QAbstractItemModel &model, int role)
{
    QList<int> out;
    for (int row = 0; row < model.rowCount(); ++row)
        if (const int count = model.index(row, 0).data(role).toInt(); count >= 0)
            out << count;
    return out;
}

} // namespace

// The library screen while the file is still read: the first records given early are its cards,
// no count is shown as if it were the library's, and the whole library then takes over by adding
// the rest after those cards, never by replacing them.
class TestFirstScreen : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The models below point at the earlier objects, so cleanup resets them in reverse order.
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<Library> m_library;
    std::unique_ptr<Nav> m_nav;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<VideoListModel> m_videos;
    std::unique_ptr<LibraryScreenModel> m_screen;
    std::unique_ptr<CategoryChipsModel> m_chips;
    std::unique_ptr<SidebarModel> m_sidebar;

    void open(const Layout &layout)
    {
        const QString path = m_dir.filePath(QStringLiteral("kavrel-library.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(libraryText(layout));
        file.close();
        // Settings live in the same temporary directory, so no real settings are read.
        m_prefs.reset(Prefs::load(m_dir.filePath(QStringLiteral("settings.ini"))));
        m_library = std::make_unique<Library>(path);
        m_nav = std::make_unique<Nav>();
        m_services = std::make_unique<AppServices>(m_prefs.get(), m_library.get(), m_nav.get());
        m_videos = std::make_unique<VideoListModel>();
        m_videos->setLibrary(m_library.get());
        m_videos->setNav(m_nav.get());
        m_screen = std::make_unique<LibraryScreenModel>();
        m_screen->setServices(m_services.get());
        m_screen->setVideos(m_videos.get());
        m_chips = std::make_unique<CategoryChipsModel>();
        m_chips->setServices(m_services.get());
        m_sidebar = std::make_unique<SidebarModel>();
        m_sidebar->setServices(m_services.get());
    }

private Q_SLOTS:
    // Test mode moves the standard locations away from the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Runs in reverse of construction, so each model is gone before the services, library and nav
    // it points to.
    void cleanup()
    {
        m_sidebar.reset();
        m_chips.reset();
        m_screen.reset();
        m_videos.reset();
        m_services.reset();
        m_nav.reset();
        m_library.reset();
        m_prefs.reset();
    }

    void firstRecordsThenTheRest()
    {
        // Three early batches: the first insert covers kEarly rows and the second the remaining
        // 2·kEarly.
        const int n = kEarly * 3;
        open({newestFirst(n)});
        QAbstractItemModelTester tester(m_videos.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Before load the screen has no body to show.
        QCOMPARE(m_screen->body(), QStringLiteral("none"));

        struct Early
        {
            int rows = -1;
            QStringList ids;
            QString body, summary;
            bool hasVideos = false;
            QList<int> chipCounts, sidebarCounts;
        } early;
        // Told after the screen's own models, which were connected first.
        connect(
            m_library.get(), &Library::videosInserted, this,
            [&] {
                early.rows = m_videos->count();
                early.ids = m_videos->ids();
                early.body = m_screen->body();
                early.summary = m_screen->summary();
                early.hasVideos = m_screen->hasVideos();
                early.chipCounts = countsOf(*m_chips, CategoryChipsModel::CountRole);
                early.sidebarCounts = countsOf(*m_sidebar, SidebarModel::CountRole);
            },
            Qt::SingleShotConnection);
        QSignalSpy resets(m_videos.get(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(m_videos.get(), &QAbstractItemModel::rowsInserted);
        // waitFor spins an event loop until the load finishes, so every signal above is delivered
        // before the checks.
        QCoro::waitFor(m_library->load());

        // The first screen: the newest cards, no count anywhere.
        QCOMPARE(early.rows, kEarly);
        QCOMPARE(early.ids.front(), QStringLiteral("id0"));
        QCOMPARE(early.body, QStringLiteral("list"));
        QCOMPARE(early.summary, QString());
        QVERIFY(early.hasVideos);
        QCOMPARE(early.chipCounts, QList<int>());
        QCOMPARE(early.sidebarCounts, QList<int>());

        // The whole library: the same rows first, the rest told as added after them.
        QCOMPARE(resets.count(), 0);
        // One insert for the early batch and one for the rest.
        QCOMPARE(inserted.count(), 2);
        // rowsInserted carries parent, first and last: the second insert starts right after the
        // early rows and ends at n − 1.
        QCOMPARE(inserted.at(1).at(1).toInt(), kEarly);
        QCOMPARE(inserted.at(1).at(2).toInt(), n - 1);
        QCOMPARE(m_videos->count(), n);
        // The early rows kept their places.
        QCOMPARE(m_videos->ids().mid(0, kEarly), early.ids);
        QCOMPARE(m_screen->summary(), Fmt::items(n));
        QCOMPARE(m_screen->body(), QStringLiteral("list"));
        // The first chip and the first sidebar entry carry the full count n.
        QCOMPARE(m_chips->index(0, 0).data(CategoryChipsModel::CountRole).toInt(), n);
        QCOMPARE(m_sidebar->index(0, 0).data(SidebarModel::CountRole).toInt(), n);
    }

    // A file out of order shows what it gives early in the list's order; the end puts every card
    // where the whole library has it.
    void fileOutOfOrderEndsExact()
    {
        const int n = kEarly * 2;
        // Dropping the first entry and appending 0 makes the file list its records in a different
        // order than newestFirst(n).
        QList<int> minutes = newestFirst(n);
        minutes.removeFirst();
        minutes.append(0);
        open({minutes});
        QAbstractItemModelTester tester(m_videos.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCoro::waitFor(m_library->load());
        QStringList expected;
        for (const int i : newestFirst(n))
            expected << QStringLiteral("id%1").arg(i);
        // After the load the ids follow newestFirst(n) exactly, whatever order the early batch
        // showed.
        QCOMPARE(m_videos->ids(), expected);
    }
};

QTEST_MAIN(TestFirstScreen)
#include "tst_firstscreen.moc"
