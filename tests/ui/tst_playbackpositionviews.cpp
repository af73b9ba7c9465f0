#include "app/AppServices.h"
#include "core/L10n.h"
#include "detail/DetailPageModel.h"
#include "folders/CollectionRef.h"
#include "folders/CollectionViewModel.h"
#include "folders/OverviewModel.h"
#include "library/VideoListModel.h"
#include "player/PlaybackKeeper.h"
#include "player/PlayerController.h"
#include "support/ServicesFixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

// What the screens make of where the user stopped watching: the pill on the detail page, the
// progress line of a row, the "Продолжить просмотр" collection (its page, the library filtered to
// it, its row on the overview), each at the grain of a position kept or cleared; and the keeper
// that takes a player's reports to the positions.
class TestPlaybackPositionViews : public QObject, public ServicesFixture
{
    Q_OBJECT

    QStringList m_ids; // "A", "B", "C" in that order of adding, so C is the newest

    PlaybackPositions &positions() { return *m_services->positions(); }
    const QString &id(char letter) const { return m_ids[letter - 'A']; }
    QString letters(const QStringList &ids) const
    {
        QString out;
        for (const QString &id : ids)
            out += QChar(char16_t(u'A' + m_ids.indexOf(id)));
        return out;
    }
    // Kept one after another, so each is watched later than the one before.
    void watch(char letter, double seconds)
    {
        QTest::qWait(2);
        positions().note(id(letter), seconds, 600.0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        L10n::resolve(QStringLiteral("ru"));
    }

    void init()
    {
        openServices();
        L10n::resolve(QStringLiteral("ru"));
        m_ids.clear();
        for (const char *vid : {"aaaaaaaaaaa", "bbbbbbbbbbb", "ccccccccccc"}) {
            const QString id = add(QStringLiteral("https://www.youtube.com/watch?v=%1").arg(QLatin1String(vid)));
            m_library->edit(id, VideoField::shape, [](Video &v) { v.duration = 600; });
            m_ids << id;
        }
    }

    void cleanup() { closeServices(); }

    void detailPillPlaysOnFromTheKeptSecond()
    {
        DetailPageModel page;
        page.setServices(m_services.get());
        page.setVideoId(id('A'));
        QCOMPARE(page.resumeAt(), -1);
        QCOMPARE(page.resumeText(), QString());
        QSignalSpy told(&page, &DetailPageModel::resumeChanged);
        watch('B', 500);
        QCOMPARE(told.count(), 0);
        watch('A', 70);
        QCOMPARE(page.resumeAt(), 70);
        QCOMPARE(page.resumeText(), QStringLiteral("Продолжить с 1:10"));
        L10n::resolve(QStringLiteral("en"));
        QCOMPARE(page.resumeText(), QStringLiteral("Continue from 1:10"));
        L10n::resolve(QStringLiteral("ru"));
        positions().finish(id('A'));
        QCOMPARE(page.resumeAt(), -1);
        QCOMPARE(page.resumeText(), QString());
    }

    void keeperTakesThePlayersReports()
    {
        PlayerController player;
        PlaybackKeeper keeper;
        keeper.setServices(m_services.get());
        keeper.setController(&player);
        keeper.setVideoId(id('A'));
        player.handle(QStringLiteral(R"({"state":1,"time":12})"));
        QVERIFY(!positions().contains(id('A')));
        player.handle(QStringLiteral(R"({"time":70.6})"));
        QCOMPARE(positions().position(id('A')), 70);
        // Within the last 30 s of the library's length: gone.
        player.handle(QStringLiteral(R"({"time":575})"));
        QVERIFY(!positions().contains(id('A')));
        player.handle(QStringLiteral(R"({"time":300})"));
        QCOMPARE(positions().position(id('A')), 300);
        player.handle(QStringLiteral(R"({"state":0})"));
        QVERIFY(!positions().contains(id('A')));
        // A video deleted takes its position along.
        player.handle(QStringLiteral(R"({"state":1,"time":100})"));
        QVERIFY(positions().contains(id('A')));
        m_library->deleteVideos({id('A')});
        QVERIFY(!positions().contains(id('A')));
    }

    void rowsShowHowFarIn()
    {
        VideoListModel list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setLibrary(m_library.get());
        list.setNav(m_nav.get());
        watch('B', 150);
        list.setPositions(&positions());
        const auto progress = [&](char letter) {
            return list.index(list.rowOf(id(letter))).data(VideoListModel::ProgressRole).toDouble();
        };
        QCOMPARE(progress('B'), 0.25);
        QCOMPARE(progress('A'), 0.0);
        QSignalSpy changes(&list, &QAbstractItemModel::dataChanged);
        QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
        watch('A', 300);
        QCOMPARE(progress('A'), 0.5);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes[0][0].toModelIndex().row(), list.rowOf(id('A')));
        QCOMPARE(changes[0][2].value<QList<int>>(), QList<int>{VideoListModel::ProgressRole});
        // A length learnt later draws the line anew too.
        m_library->edit(id('B'), VideoField::shape, [](Video &v) { v.duration = 300; });
        QCOMPARE(progress('B'), 0.5);
        QCOMPARE(resets.count(), 0);
    }

    void collectionListsTheLatestFirst_data()
    {
        QTest::addColumn<bool>("page"); // the collection's own page, or the library filtered to it
        QTest::addRow("page") << true;
        QTest::addRow("library") << false;
    }

    void collectionListsTheLatestFirst()
    {
        QFETCH(bool, page);
        // The user's order is the oldest first; this list keeps its own.
        m_prefs->setSort(LibrarySort::oldest);
        watch('C', 100);
        watch('A', 100);
        CollectionViewModel collection;
        VideoListModel library;
        VideoListModel *list = page ? collection.videos() : &library;
        if (page) {
            collection.setServices(m_services.get());
            collection.setRef(CollectionRef::ofSmart(SmartCollection::resume));
            QCOMPARE(collection.title(), QStringLiteral("Продолжить просмотр"));
        } else {
            m_nav->filter(SmartCollection::resume);
            library.setSort(LibrarySort::oldest);
            library.setLibrary(m_library.get());
            library.setNav(m_nav.get());
            library.setPositions(&positions());
        }
        QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(letters(list->ids()), QStringLiteral("AC"));
        QSignalSpy resets(list, &QAbstractItemModel::modelReset);
        QSignalSpy moves(list, &QAbstractItemModel::rowsMoved);
        watch('B', 100);
        QCOMPARE(letters(list->ids()), QStringLiteral("BAC"));
        watch('C', 200);
        QCOMPARE(letters(list->ids()), QStringLiteral("CBA"));
        QCOMPARE(moves.count(), 1);
        // Watched to the end: it leaves the list.
        positions().finish(id('B'));
        QCOMPARE(letters(list->ids()), QStringLiteral("CA"));
        // A change of the record itself moves nothing here.
        m_library->setTitle(id('A'), QStringLiteral("Аа"));
        QCOMPARE(letters(list->ids()), QStringLiteral("CA"));
        QCOMPARE(resets.count(), 0);
        if (page)
            QCOMPARE(collection.summary(), QStringLiteral("2 материала · 20 мин"));
    }

    void overviewRowCountsAndShowsTheLatest()
    {
        OverviewModel overview;
        overview.setServices(m_services.get());
        const auto row = [&] {
            for (const auto &entry : overview.rows()->entries())
                if (entry.ref == CollectionRef::ofSmart(SmartCollection::resume))
                    return entry;
            return OverviewList::Entry{};
        };
        QCOMPARE(row().title, QStringLiteral("Продолжить просмотр"));
        QCOMPARE(row().subtitle, QStringLiteral("0 видео"));
        watch('A', 100);
        watch('B', 100);
        QTRY_COMPARE(row().subtitle, QStringLiteral("2 видео"));
        QCOMPARE(row().sample.size(), 2);
        positions().finish(id('A'));
        QTRY_COMPARE(row().subtitle, QStringLiteral("1 видео"));
    }
};

QTEST_MAIN(TestPlaybackPositionViews)
#include "tst_playbackpositionviews.moc"
