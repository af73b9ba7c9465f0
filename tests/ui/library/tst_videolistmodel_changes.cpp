/*
 * Drives a library through random sequences of adds, imports, deletes, category and folder edits,
 * favourites and navigation. After each step it checks that a long-lived VideoListModel and
 * SidebarModel list the same as models built afresh from the same library and nav. Each test
 * builds its own Prefs, Library, Nav and AppServices in init and releases them in cleanup in
 * reverse order. Spies and QAbstractItemModelTester watch the models, so the test can count
 * resets, insertions and removals and fail on any breach of the model contract. Smaller tests
 * cover which rows and roles an edit, an open or a selection reports, and that a large scattered
 * import arrives as one reset.
 */
#include "app/AppServices.h"
#include "data/Backup.h"
#include "library/CategoryOrder.h"
#include "library/VideoListModel.h"
#include "shell/SidebarModel.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <random>

namespace {

// Dereferences Link::parse's result unchecked, so callers must pass only texts that parse; every
// URL given here follows one fixed pattern.
Link link(const QString &text) { return *Link::parse(text); }

// One spy per reset, data, insert and remove signal of a model, so a test can count all four kinds
// together.
struct Spies
{
    explicit Spies(QAbstractItemModel *model) :
        resets(model, &QAbstractItemModel::modelReset), changes(model, &QAbstractItemModel::dataChanged),
        inserts(model, &QAbstractItemModel::rowsInserted), removes(model, &QAbstractItemModel::rowsRemoved)
    {
    }
    // Empties all four spies together, so counts read afterwards cover only the actions that
    // follow.
    void clear()
    {
        resets.clear();
        changes.clear();
        inserts.clear();
        removes.clear();
    }
    QSignalSpy resets, changes, inserts, removes;
};

} // namespace

// The list of videos and the sidebar follow the library at the grain of its changes: after any
// sequence of changes they show what building them afresh shows, without resetting for a few rows.
class TestLibraryModels : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Rebuilt for every test by init; AppServices receives raw pointers to the other three, which
    // is why cleanup releases it first.
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<Library> m_library;
    std::unique_ptr<Nav> m_nav;
    std::unique_ptr<AppServices> m_services;

    // Ids in the library's own order; an unfiltered list is expected to match it exactly.
    QStringList libraryOrder() const
    {
        QStringList ids;
        for (const auto &video : m_library->videos())
            ids.append(video->id);
        return ids;
    }

    // A backup of n videos created at moments spread over the past, so they land between the
    // videos already there.
    static QString backup(std::mt19937 &random, int n, int &serial)
    {
        // Each age is a random count of seconds below 3600*24*400 = 34,560,000, up to 400 days
        // back, so imported videos land between existing ones rather than only at one end.
        QJsonArray videos;
        for (int i = 0; i < n; ++i) {
            const qint64 ageSeconds = qint64(random() % (3600 * 24 * 400));
            videos.append(QJsonObject{
                {QStringLiteral("url"), QStringLiteral("https://example.com/watch/%1").arg(++serial)},
                {QStringLiteral("title"), QStringLiteral("Imported %1").arg(serial)},
                {QStringLiteral("createdAt"),
                 QDateTime::currentDateTimeUtc().addSecs(-ageSeconds).toString(Qt::ISODateWithMs)},
            });
        }
        // Wraps the videos in the top-level object with the app name and version 1, the shape
        // handed to Backup::import here.
        return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("app"), QStringLiteral("Kavrel")},
                                                           {QStringLiteral("version"), 1},
                                                           {QStringLiteral("videos"), videos}})
                                     .toJson());
    }

private Q_SLOTS:
    // Files live in the test's temporary directory; the one-hour save delay keeps any pending save
    // from coming due while a test runs.
    void init()
    {
        m_prefs.reset(Prefs::load(m_dir.filePath(QStringLiteral("settings.ini"))));
        m_library = std::make_unique<Library>(m_dir.filePath(QStringLiteral("kavrel-library.json")));
        m_library->setSaveDelay(std::chrono::hours(1));
        m_nav = std::make_unique<Nav>();
        m_services = std::make_unique<AppServices>(m_prefs.get(), m_library.get(), m_nav.get());
    }

    // Reverse order of init: the services go before the nav, library and prefs they point to.
    void cleanup()
    {
        m_services.reset();
        m_nav.reset();
        m_library.reset();
        m_prefs.reset();
    }

    // Eight seeds, each giving a different but repeatable run of 120 steps.
    void anySequenceOfChangesKeepsTheModelsTrue_data()
    {
        QTest::addColumn<int>("seed");
        for (int seed = 1; seed <= 8; ++seed)
            QTest::addRow("seed %d", seed) << seed;
    }

    void anySequenceOfChangesKeepsTheModelsTrue()
    {
        QFETCH(int, seed);
        // Seeding from the row's value makes a failing row replay the same steps.
        std::mt19937 random{uint(seed)};
        VideoListModel videos;
        videos.setLibrary(m_library.get());
        videos.setNav(m_nav.get());
        SidebarModel sidebar;
        sidebar.setServices(m_services.get());
        // The testers check every signal the models emit against the item-model contract and
        // report breaches as test failures.
        QAbstractItemModelTester videosTester(&videos, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester sidebarTester(&sidebar, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Spies videoSpies(&videos);
        Spies sidebarSpies(&sidebar);
        // Counted because each filter change is allowed to reset the video list once.
        QSignalSpy filterChanges(m_nav.get(), &Nav::filterChanged);

        // The empty key means no category when adding. A custom: key is split below into a custom
        // name and the category other. The navigate step picks only from the first four keys.
        const QStringList categories{QStringLiteral("sound"), QStringLiteral("travel"), QStringLiteral("cooking"),
                                     QStringLiteral("custom:Свадьбы"), QString()};
        int serial = 0;
        for (int step = 0; step < 120; ++step) {
            // Re-read each step because adds and deletes change the library. any() picks a random
            // existing id, or an empty string when the library is empty, which the edit cases
            // skip.
            const auto &all = m_library->videos();
            const auto any = [&]() -> QString {
                return all.empty() ? QString() : all[random() % all.size()]->id;
            };
            // Nine outcomes, two of them add, so adds come twice as often as any other change and
            // keep the library growing against deletes.
            const int op = int(random() % 9);
            QString what;
            switch (op) {
            case 0:
            case 1:
                what = QStringLiteral("add");
                m_library->add(link(QStringLiteral("https://example.org/clip/%1").arg(++serial)),
                               AddOptions{.category = categories[qsizetype(random() % categories.size())]});
                break;
            case 2: {
                what = QStringLiteral("import");
                // One to six new videos; serial keeps their URLs unused, and the check requires
                // that at least one was added.
                const auto result = Backup::import(backup(random, 1 + int(random() % 6), serial), *m_library);
                QVERIFY(result.added > 0);
                break;
            }
            case 3: {
                what = QStringLiteral("delete");
                QSet<QString> ids;
                // i runs from 0, 1 or 2 down to 0, so one to three picks; repeated picks collapse
                // in the set.
                for (int i = int(random() % 3); i >= 0; --i)
                    ids.insert(any());
                m_library->deleteVideos(ids);
                break;
            }
            case 4:
                what = QStringLiteral("category");
                if (const QString id = any(); !id.isEmpty())
                    m_library->edit(id, VideoField::category, [&](Video &v) {
                        const QString key = categories[random() % categories.size()];
                        // For custom:Свадьбы the custom name becomes the text after the
                        // seven-character prefix and the category other; any other key, empty
                        // included, clears the custom name.
                        v.customCategory = key.startsWith(u"custom:") ? key.mid(7) : QString();
                        v.categoryName = key.startsWith(u"custom:") ? QStringLiteral("other") : key;
                    });
                break;
            case 5:
                what = QStringLiteral("folder");
                // Creates a folder when there is none, and one time in four otherwise; else
                // toggles a random video's membership in a random folder.
                if (m_library->folders().empty() || random() % 4 == 0) {
                    m_library->createFolder(QStringLiteral("Folder %1").arg(++serial));
                } else if (const QString id = any(); !id.isEmpty()) {
                    const QString folder = m_library->folders()[random() % m_library->folders().size()]->id;
                    m_library->toggleFolder(id, folder);
                }
                break;
            case 6:
                what = QStringLiteral("delete folder");
                // Deletes a folder only one time in three, so folders build up enough to be
                // filtered on and toggled.
                if (!m_library->folders().empty() && random() % 3 == 0)
                    m_library->deleteFolder(m_library->folders()[random() % m_library->folders().size()]->id);
                break;
            case 7:
                what = QStringLiteral("favourite");
                if (const QString id = any(); !id.isEmpty())
                    m_library->setFavorite(id, random() % 2 == 0);
                break;
            default:
                what = QStringLiteral("navigate");
                // Half the time filters all videos by a category; otherwise favourites within a
                // random folder when folders exist, or clears the filter.
                if (random() % 2)
                    m_nav->filter(SmartCollection::all, categories[random() % 4]);
                else if (random() % 2 && !m_library->folders().empty())
                    m_nav->filter(SmartCollection::favorites, std::nullopt,
                        m_library->folders()[random() % m_library->folders().size()]->id);
                else
                    m_nav->filter();
                break;
            }
            // Every failure message names the step and the kind of change, so a failing seed shows
            // where the incremental update diverged.
            const QByteArray where = QStringLiteral("step %1 (%2)").arg(step).arg(what).toUtf8();

            // A model built now from the same library and nav is the reference the long-lived
            // model must match after its row-by-row updates.
            VideoListModel freshVideos;
            freshVideos.setLibrary(m_library.get());
            freshVideos.setNav(m_nav.get());
            QVERIFY2(videos.ids() == freshVideos.ids(), where.constData());
            // With no category, no folder and the all collection, the list must be the library's
            // order itself, not merely equal to a fresh model.
            if (!m_nav->category() && !m_nav->folderId() && m_nav->smart() == SmartCollection::all)
                QVERIFY2(videos.ids() == libraryOrder(), where.constData());
            // Sidebar counts are checked against counts computed straight from the library, per
            // category, in total and per folder.
            QVERIFY2(m_services->counts()->categories() == CategoryOrder::counts(*m_library), where.constData());
            QVERIFY2(m_services->counts()->total() == int(m_library->videos().size()), where.constData());
            for (const auto &folder : m_library->folders())
                QVERIFY2(m_services->counts()->folder(folder->id) == int(m_library->videosIn(folder.get()).size()),
                         where.constData());
            SidebarModel fresh;
            fresh.setServices(m_services.get());
            // The live sidebar must hold the same rows as one built from the same services now.
            QVERIFY2(sidebar.rows() == fresh.rows(), where.constData());
        }
        // Small changes never reset a model; only a new filter starts the list over.
        QCOMPARE(videoSpies.resets.count(), filterChanges.count());
        QCOMPARE(sidebarSpies.resets.count(), 0);
        // Ensures the random run actually exercised both insertion and removal.
        QVERIFY(videoSpies.inserts.count() > 0 && videoSpies.removes.count() > 0);
    }

    // One edited video is one row's change, limited to what the edit touched.
    void anEditTellsItsRowAndRoles()
    {
        for (int i = 0; i < 50; ++i)
            m_library->add(link(QStringLiteral("https://example.org/clip/%1").arg(i)), AddOptions{.select = false});
        VideoListModel videos;
        videos.setLibrary(m_library.get());
        videos.setNav(m_nav.get());
        Spies spies(&videos);
        // Row 17 of 50 is an interior row, so a change reported over a wider range would fail the
        // row checks below.
        const QString id = videos.idAt(17);

        QVERIFY(m_library->setFavorite(id, true));
        // Exactly one dataChanged, from row 17 to row 17, carrying only the roles rolesFor gives
        // for the marks field.
        QCOMPARE(spies.changes.count(), 1);
        const auto args = spies.changes.takeFirst();
        QCOMPARE(args[0].toModelIndex().row(), 17);
        QCOMPARE(args[1].toModelIndex().row(), 17);
        QCOMPARE(args[2].value<QList<int>>(), VideoListModel::rolesFor(VideoField::marks));
        QVERIFY(videos.data(videos.index(17), VideoListModel::FavoriteRole).toBool());

        // The same value again changes nothing and tells nothing.
        m_library->setFavorite(id, true);
        // An unchanged favourite emits neither a data change nor any structural signal.
        QCOMPARE(spies.changes.count(), 0);
        QCOMPARE(spies.resets.count() + spies.inserts.count() + spies.removes.count(), 0);
    }

    // Opening a video and selecting tell only the rows whose state changed; switching selection
    // mode on or off tells every row.
    void paneAndSelectionTellTheirRows()
    {
        for (int i = 0; i < 20; ++i)
            m_library->add(link(QStringLiteral("https://example.org/clip/%1").arg(i)), AddOptions{.select = false});
        VideoListModel videos;
        videos.setLibrary(m_library.get());
        videos.setNav(m_nav.get());
        Spies spies(&videos);
        // Expands each dataChanged range into its rows, clears the spy and sorts, giving the rows
        // reported since the last call.
        const auto rowsTold = [&] {
            QList<int> rows;
            for (const auto &args : std::as_const(spies.changes))
                for (int r = args[0].toModelIndex().row(); r <= args[1].toModelIndex().row(); ++r)
                    rows.append(r);
            spies.changes.clear();
            std::sort(rows.begin(), rows.end());
            return rows;
        };

        videos.open(3);
        QCOMPARE(rowsTold(), QList<int>{3});
        QVERIFY(videos.data(videos.index(3), VideoListModel::CurrentRole).toBool());
        videos.open(8);
        // Opening row 8 reports row 3, which stops being current, and row 8, which becomes
        // current.
        QCOMPARE(rowsTold(), (QList<int>{3, 8}));
        // Opening hands the list's ids to the nav as the pane's queue.
        QCOMPARE(m_nav->paneQueue(), videos.ids());

        m_nav->startSelection(videos.idAt(5));
        // Starting selection mode reports all 20 rows.
        QCOMPARE(rowsTold().size(), 20);
        videos.open(6); // selecting: a tap toggles
        QCOMPARE(rowsTold(), QList<int>{6});
        QVERIFY(videos.data(videos.index(6), VideoListModel::SelectedRole).toBool());
        // The pane still holds row 8's video: in selection mode the tap on row 6 toggled it
        // instead of opening it.
        QCOMPARE(m_nav->paneId(), videos.idAt(8));
    }

    // A large import whose dates interleave with the library is one reset, not thousands of
    // insertions; the rows still come out in library order.
    void aLargeScatteredImportIsOneReset()
    {
        std::mt19937 random{7};
        int serial = 0;
        // 200 videos first, so the next 300, dated across the same span, interleave with existing
        // rows.
        Backup::import(backup(random, 200, serial), *m_library);
        VideoListModel videos;
        videos.setLibrary(m_library.get());
        QAbstractItemModelTester tester(&videos, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Spies spies(&videos);
        Backup::import(backup(random, 300, serial), *m_library);
        // The 300 scattered arrivals are reported as a single reset with no insertions, and the
        // rows still follow the library.
        QCOMPARE(spies.resets.count(), 1);
        QCOMPARE(spies.inserts.count(), 0);
        QCOMPARE(videos.ids(), libraryOrder());
    }
};

QTEST_MAIN(TestLibraryModels)
#include "tst_videolistmodel_changes.moc"
