/*
 * Checks VideoListModel against a reference rule computed here: filter the library in its own
 * order, then sort with VideoSort::sortVideos. The filter uses the nav's smart collection,
 * category and folder when the model follows the nav filter, plus the model's source and an
 * optional matcher. The main test applies random imports, deletes, title and duration edits,
 * favourites and changes of sort, source, nav filter and matcher. After each step it compares the
 * model's ids with the rule and checks the header counts of total duration and present sources
 * against the library. Resets and layout changes are tallied against the steps that must cause
 * them. Further tests cover title keys prepared on a worker, a rename reported as one move, and
 * the nav filter turned off with a narrowing matcher.
 */
#include "app/AppServices.h"
#include "data/Backup.h"
#include "library/VideoListModel.h"
#include "library/VideoSort.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <random>

// The list of videos in each order, with the source filter, without the navigation's filter and
// with a matcher: after any sequence of changes it lists what the screen's rule lists (filter the
// library, then sort), told at the grain of the change; the counts behind the header keep up.
class TestVideoListOrder : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Rebuilt for every test by init; AppServices holds pointers to the other three, so cleanup
    // releases it first.
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<Library> m_library;
    std::unique_ptr<Nav> m_nav;
    std::unique_ptr<AppServices> m_services;

    // The rule itself, on the whole library: filter in library order, then sort.
    QStringList expected(const VideoListModel &model, const std::function<bool(const Video &)> &matcher = {}) const
    {
        // One moment for the whole pass, so time-based smart collections judge every video against
        // the same now.
        const DateTime now = nowUtc();
        QList<const Video *> kept;
        for (const auto &video : m_library->videos()) {
            // The nav's collection, category and folder count only while the model follows the nav
            // filter; source and matcher apply either way.
            if (model.navFilter()) {
                if (!SmartCollections::of(m_nav->smart()).matches(*video, now))
                    continue;
                if (m_nav->category() && video->categoryKey() != *m_nav->category())
                    continue;
                if (m_nav->folderId() && !video->folderIds.contains(*m_nav->folderId()))
                    continue;
            }
            if (model.source() && video->source != *model.source())
                continue;
            if (matcher && !matcher(*video))
                continue;
            kept.append(video.get());
        }
        QStringList ids;
        // Sorting runs on the kept list in the model's current sort, after all filtering.
        for (const Video *video : VideoSort::sortVideos(kept, model.sort()))
            ids.append(video->id);
        return ids;
    }

    static QString backup(std::mt19937 &random, int n, int &serial)
    {
        // Hosts are cycled by serial, so imports bring videos from several sources for the source
        // filter and counts to tell apart.
        static const QStringList hosts{QStringLiteral("https://vimeo.com/"), QStringLiteral("https://rutube.ru/video/"),
            QStringLiteral("https://example.com/watch/")};
        QJsonArray videos;
        for (int i = 0; i < n; ++i) {
            ++serial;
            QJsonObject video{
                {QStringLiteral("url"), hosts[serial % hosts.size()] + QString::number(100000 + serial)},
                {QStringLiteral("createdAt"),
                    QDateTime::currentDateTimeUtc()
                        .addSecs(-qint64(random() % (3600 * 24 * 400)))
                        .toString(Qt::ISODateWithMs)},
            };
            // Some without a title (shown by their source), some without a duration.
            if (random() % 4)
                video.insert(QStringLiteral("title"),
                    QStringLiteral("%1 clip %2").arg(QChar(u"aЯ1bЁz"[random() % 6])).arg(serial));
            // Two in three get a duration of 0, 30, 60, 90 or 120 seconds, giving equal and
            // missing durations for the duration order.
            if (random() % 3)
                video.insert(QStringLiteral("duration"), int(random() % 5) * 30);
            videos.append(video);
        }
        // The same top-level shape as a backup: app name, version 1 and the videos.
        return QString::fromUtf8(QJsonDocument(
            QJsonObject{{QStringLiteral("app"), QStringLiteral("Kavrel")}, {QStringLiteral("version"), 1},
                {QStringLiteral("videos"),
                    videos}}).toJson());
    }

private Q_SLOTS:
    void init()
    {
        // Settings and library files live in the test's temporary directory; the hour-long save
        // delay keeps any pending save from coming due during a test.
        m_prefs.reset(Prefs::load(m_dir.filePath(QStringLiteral("settings.ini"))));
        m_library = std::make_unique<Library>(m_dir.filePath(QStringLiteral("kavrel-library.json")));
        m_library->setSaveDelay(std::chrono::hours(1));
        m_nav = std::make_unique<Nav>();
        m_services = std::make_unique<AppServices>(m_prefs.get(), m_library.get(), m_nav.get());
    }

    void cleanup()
    {
        // Reverse order of init, so the services go before what they point to.
        m_services.reset();
        m_nav.reset();
        m_library.reset();
        m_prefs.reset();
    }

    // Six seeds, each a repeatable run of 150 steps.
    void anySequenceKeepsTheOrder_data()
    {
        QTest::addColumn<int>("seed");
        for (int seed = 1; seed <= 6; ++seed)
            QTest::addRow("seed %d", seed) << seed;
    }

    void anySequenceKeepsTheOrder()
    {
        QFETCH(int, seed);
        std::mt19937 random{uint(seed)};
        int serial = 0;
        // Thirty imported videos give deletes and edits rows to work on from the first step.
        Backup::import(backup(random, 30, serial), *m_library);

        VideoListModel videos;
        // The tester is attached before the library is set, so the first fill is checked as well.
        QAbstractItemModelTester tester(&videos, QAbstractItemModelTester::FailureReportingMode::QtTest);
        videos.setLibrary(m_library.get());
        videos.setNav(m_nav.get());
        const QStringList sorts{
            QStringLiteral("newest"), QStringLiteral("oldest"), QStringLiteral("title"), QStringLiteral("duration")};
        // Half the runs start in an order that edits move rows in.
        videos.setSortName(sorts[seed % sorts.size()]);
        QSignalSpy resets(&videos, &QAbstractItemModel::modelReset);
        QSignalSpy moves(&videos, &QAbstractItemModel::rowsMoved);
        QSignalSpy layouts(&videos, &QAbstractItemModel::layoutChanged);
        // Tallies of steps that must reset the list or relayout it, compared with the spies after
        // the loop.
        int newLists = 0;
        int newOrders = 0;
        // The matcher currently given to the model, kept so the reference rule filters with the
        // same one.
        std::function<bool(const Video &)> matcher;

        // The empty name means no source filter.
        const QStringList sources{QString(), QStringLiteral("vimeo"), QStringLiteral("rutube"), QStringLiteral("web")};
        for (int step = 0; step < 150; ++step) {
            const auto &all = m_library->videos();
            // Empty when the library is empty; the edit cases pass it on regardless.
            const QString any = all.empty() ? QString() : all[random() % all.size()]->id;
            QString what;
            // Ten outcomes; title edits take two, since renames are the changes most likely to
            // move rows in title order.
            switch (random() % 10) {
            case 0:
                what = QStringLiteral("import");
                Backup::import(backup(random, 1 + int(random() % 5), serial), *m_library);
                break;
            case 1:
                what = QStringLiteral("delete");
                m_library->deleteVideos({any});
                break;
            case 2:
            case 3:
                what = QStringLiteral("title");
                // Four times in five a new title led by one of five characters; otherwise the
                // title is cleared.
                m_library->setTitle(any,
                    random() % 5 ? QStringLiteral("%1 renamed %2").arg(QChar(u"Aё9cЖ"[random() % 5])).arg(step)
                                 : QString());
                break;
            case 4:
                what = QStringLiteral("duration");
                m_library->edit(any, VideoField::shape, [&](Video &v) {
                    // Three in four get a duration from 0 to 150 seconds in steps of 30; the rest
                    // lose theirs.
                    v.duration = random() % 4 ? std::optional<double>(double(random() % 6) * 30) : std::nullopt;
                });
                break;
            case 5:
                what = QStringLiteral("favourite");
                m_library->setFavorite(any, random() % 2);
                break;
            case 6: {
                what = QStringLiteral("sort");
                const QString sort = sorts[random() % sorts.size()];
                // Counts only a real change; setting the sort already in use must not relayout.
                newOrders += sort != videos.sortName();
                videos.setSortName(sort);
                break;
            }
            case 7: {
                what = QStringLiteral("source");
                const QString source = sources[random() % sources.size()];
                // Counts only a real change of source; the same source must not reset.
                newLists += source != videos.sourceName();
                videos.setSourceName(source);
                break;
            }
            case 8:
                what = QStringLiteral("navigation");
                if (random() % 2) {
                    // Switching the nav's collection resets the list only while the model follows
                    // the nav filter; toggling that filter resets every time.
                    newLists += videos.navFilter();
                    m_nav->filter(m_nav->smart() == SmartCollection::favorites ? SmartCollection::all
                                                                               : SmartCollection::favorites);
                } else {
                    newLists += 1;
                    videos.setNavFilter(!videos.navFilter());
                }
                break;
            default: {
                what = QStringLiteral("matcher");
                // A longer text narrows; any other matcher lists anew. It looks at the link, not at
                // the id the library made up, so every run of a seed takes the same steps.
                const QChar digit = QChar(u'0' + int(random() % 10));
                // Narrowing is possible only with an existing matcher; a narrowing one requires
                // the previous matcher too, so it can only drop rows.
                const bool narrowing = matcher && random() % 2;
                const auto previous = matcher;
                // A non-narrowing step clears the matcher one time in three, otherwise installs a
                // new one that drops URLs ending in the drawn digit.
                if (!narrowing && random() % 3 == 0)
                    matcher = {};
                else
                    matcher = [previous, digit, narrowing](
                                  const Video &v) { return (!narrowing || previous(v)) && !v.url.endsWith(digit); };
                // Only a non-narrowing matcher must reset; a narrowing one is expected to remove
                // rows without a reset.
                newLists += narrowing ? 0 : 1;
                videos.setMatcher(matcher, narrowing);
                break;
            }
            }
            // Failure messages name the step, the kind of change and the sort in force.
            const QByteArray where = QStringLiteral("step %1 (%2, %3)").arg(step).arg(what, videos.sortName()).toUtf8();
            QVERIFY2(videos.ids() == expected(videos, matcher), where.constData());
            QCOMPARE(videos.count(), int(videos.ids().size()));

            // The counts behind the header are those of the whole library, whatever is shown.
            const LibraryCounts &counts = *m_services->counts();
            // A tolerance, since the two totals are sums of doubles.
            QVERIFY2(qAbs(counts.totalDuration() - m_library->totalDuration()) < 1e-6, where.constData());
            // Sources present in the library, each once and sorted, the form compared with
            // counts.sources().
            QList<Source> present;
            for (const auto &video : m_library->videos())
                if (!present.contains(video->source))
                    present.append(video->source);
            std::sort(present.begin(), present.end());
            QVERIFY2(counts.sources() == present, where.constData());
        }
        // A change of one video never lists anew; only a new source, filter or matcher does. A new
        // order is a new layout of the same rows.
        QCOMPARE(resets.size(), newLists);
        // A relayout for each real change of sort.
        QCOMPARE(layouts.size(), newOrders);
        // At least one title or duration edit must have moved a row rather than reset the list.
        QVERIFY(moves.size() > 0);
    }

    // The title order's keys are made on a worker once the library is read: they then compare by
    // rank exactly as their titles compare, also beside keys made since (an edited title) that
    // have none, and the list keeps the rule's order through edits and switches.
    void titleKeysComeReadyFromAWorker()
    {
        std::mt19937 random{11};
        int serial = 0;
        Backup::import(backup(random, 80, serial), *m_library);
        VideoListModel videos;
        QAbstractItemModelTester tester(&videos, QAbstractItemModelTester::FailureReportingMode::QtTest);
        videos.setLibrary(m_library.get());
        videos.setNav(m_nav.get());
        // Waits until the worker has finished preparing title keys, then processes events so what
        // it delivered is taken in.
        QTRY_VERIFY(!VideoSort::preparingTitles());
        QCoreApplication::processEvents();

        const Video *edited = nullptr;
        for (const auto &video : m_library->videos())
            if (!video->title.isEmpty()) {
                // After preparation every titled video carries a nonzero rank; edited ends as the
                // last titled video seen.
                QVERIFY(VideoSort::keyOf(*video, LibrarySort::title).titleSorting != 0);
                edited = video.get();
            }
        QVERIFY(edited);
        m_library->setTitle(edited->id, QStringLiteral("Ёж %1").arg(serial));
        // A title set after preparation has no rank, so its key's titleSorting is 0.
        QCOMPARE(VideoSort::keyOf(*edited, LibrarySort::title).titleSorting, 0u);

        std::vector<VideoSort::Key> keys;
        for (const auto &video : m_library->videos())
            keys.push_back(VideoSort::keyOf(*video, LibrarySort::title));
        // For every pair, the comparison with ranks must agree with the comparison with ranks
        // zeroed, including pairs where only one key has a rank.
        for (const auto &a : keys)
            for (const auto &b : keys) {
                VideoSort::Key plainA = a;
                VideoSort::Key plainB = b;
                plainA.titleSorting = plainB.titleSorting = 0;
                QCOMPARE(VideoSort::before(a, b, LibrarySort::title), VideoSort::before(plainA, plainB, LibrarySort::title));
            }

        // The model's title order must match the rule after a rename and after switching to
        // duration and back.
        videos.setSort(LibrarySort::title);
        QCOMPARE(videos.ids(), expected(videos));
        m_library->setTitle(videos.idAt(3), QStringLiteral("0 first"));
        QCOMPARE(videos.ids(), expected(videos));
        videos.setSort(LibrarySort::duration);
        videos.setSort(LibrarySort::title);
        QCOMPARE(videos.ids(), expected(videos));
    }

    // A renamed video moves to its place in the title order as one move, told with its new title.
    void aRenamedVideoMoves()
    {
        // Each URL takes its number from the title's hash, so each title gets its own link.
        for (const char *title : {"delta", "alpha", "charlie", "echo", "bravo"}) {
            Video *video
                = m_library
                      ->add(*Link::parse(QStringLiteral("https://vimeo.com/%1").arg(qHash(QString::fromUtf8(title)))),
                          AddOptions{.select = false})
                      .video;
            m_library->setTitle(video->id, QString::fromUtf8(title));
        }
        VideoListModel videos;
        QAbstractItemModelTester tester(&videos, QAbstractItemModelTester::FailureReportingMode::QtTest);
        videos.setLibrary(m_library.get());
        videos.setSort(LibrarySort::title);
        const auto titles = [&] {
            QStringList out;
            for (int row = 0; row < videos.count(); ++row)
                out.append(videos.index(row).data(VideoListModel::TitleRole).toString());
            return out;
        };
        QCOMPARE(titles(), (QStringList{"alpha", "bravo", "charlie", "delta", "echo"}));

        QSignalSpy resets(&videos, &QAbstractItemModel::modelReset);
        QSignalSpy moves(&videos, &QAbstractItemModel::rowsMoved);
        QSignalSpy changes(&videos, &QAbstractItemModel::dataChanged);
        QSignalSpy inserts(&videos, &QAbstractItemModel::rowsInserted);
        // Renaming alpha at row 0 to foxtrot sends it to the end: one rowsMoved, then one
        // dataChanged at its new row 4 with the new title.
        m_library->setTitle(videos.idAt(0), QStringLiteral("foxtrot"));
        QCOMPARE(titles(), (QStringList{"bravo", "charlie", "delta", "echo", "foxtrot"}));
        QCOMPARE(moves.size(), 1);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().at(0).toModelIndex().row(), 4);
        QCOMPARE(resets.size() + inserts.size(), 0);

        // A change the order does not look at stays where it is.
        m_library->setFavorite(videos.idAt(2), true);
        // A favourite is not part of the title key, so the row stays and no move follows.
        QCOMPARE(moves.size(), 1);
    }

    // Without the navigation's filter every video is listed whatever it says; a narrowing matcher
    // only takes rows away.
    void navFilterOffAndNarrowing()
    {
        // Favourite when i is 0, 3, 6 or 9, so 4 of the 12 videos.
        for (int i = 0; i < 12; ++i)
            m_library->add(*Link::parse(QStringLiteral("https://vimeo.com/%1").arg(500 + i)),
                AddOptions{.favorite = i % 3 == 0, .select = false});
        m_nav->filter(SmartCollection::favorites);
        VideoListModel videos;
        videos.setLibrary(m_library.get());
        videos.setNav(m_nav.get());
        QCOMPARE(videos.count(), 4);
        videos.setNavFilter(false);
        // With the nav filter off all 12 are listed, and a new nav filter below changes nothing.
        QCOMPARE(videos.count(), 12);
        m_nav->filter(SmartCollection::unwatched, QStringLiteral("sport"));
        QCOMPARE(videos.count(), 12);

        QSignalSpy resets(&videos, &QAbstractItemModel::modelReset);
        QSignalSpy removes(&videos, &QAbstractItemModel::rowsRemoved);
        // URLs end in 500 to 511; ending in 1 or 0 keeps 500, 501, 510 and 511, four rows, after
        // one reset as a non-narrowing matcher.
        videos.setMatcher([](const Video &v) { return v.url.endsWith(u'1') || v.url.endsWith(u'0'); }, false);
        QCOMPARE(resets.size(), 1);
        QCOMPARE(videos.count(), 4);
        // Narrowing to the ending 1 keeps 501 and 511: the two dropped rows leave by removals,
        // with no further reset.
        videos.setMatcher([](const Video &v) { return v.url.endsWith(u'1'); }, true);
        QCOMPARE(resets.size(), 1);
        QCOMPARE(removes.size(), 2);
        QCOMPARE(videos.count(), 2);
        videos.setMatcher({}, false);
        // Clearing the matcher lists all 12 again.
        QCOMPARE(videos.count(), 12);
    }
};

QTEST_MAIN(TestVideoListOrder)
#include "tst_videolistmodel_order.moc"
