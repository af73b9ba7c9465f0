/*
 * Drives Sorter end to end against a local FixtureServer, reached through a RerouteNetwork pointed
 * at the server's port. Each test adds links to a Library, waits for the sorter to go idle, and
 * checks the fetched fields, the category, folder placement and suggested tags. startProgram and
 * quitProgram model separate runs over the same library file, so state kept between runs, such as
 * fetch attempts and leftover fetch states, can be tested. The last test runs a change-driven
 * sorter and a full-scan sorter side by side through random edits and requires their queues to
 * match after every step.
 */
#include "core/LinkParser.h"
#include "data/Library.h"
#include "data/Prefs.h"
#include "services/metadata/MetadataService.h"
#include "services/web/RerouteNetwork.h"
#include "services/sorting/Sorter.h"
#include "support/FixtureServer.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <qcorotask.h>

using namespace std::chrono_literals;

namespace {

// Wraps the given head markup in a minimal HTML page served as UTF-8 text/html.
FixtureServer::Reply page(const QByteArray &head)
{
    FixtureServer::Reply reply;
    reply.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html; charset=utf-8")));
    reply.body = "<html><head>" + head + "</head><body></body></html>";
    return reply;
}

// Content goes in without escaping, so callers pass text with no quotes.
QByteArray meta(const char *name, const QByteArray &content)
{
    return "<meta property=\"" + QByteArray(name) + "\" content=\"" + content + "\">";
}

// Dereferences the parse result, so every URL given here must parse.
Link link(const QString &text)
{
    return *Link::parse(text);
}

} // namespace

class TestSorter : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Declared in the order init creates them; cleanup resets them in reverse, so each object goes
    // before those it was given.
    std::unique_ptr<FixtureServer> server;
    std::unique_ptr<RerouteNetwork> network;
    std::unique_ptr<MetadataService> metadata;
    std::unique_ptr<Prefs> prefs;
    std::unique_ptr<Library> library;
    std::unique_ptr<Sorter> sorter;

    QString libraryPath() const { return dir->filePath(u"kavrel-library.json"_qs); }

    // A run of the program: the library read from its file, a new sorter started on it.
    void startProgram()
    {
        // The old sorter was given the old library's pointer, so it goes first.
        sorter.reset();
        library = std::make_unique<Library>(libraryPath());
        // Saves happen only when a run ends (flush), so no background write races the test.
        library->setSaveDelay(std::chrono::hours(1));
        // waitFor blocks until the file has been read, so the sorter starts on the loaded videos.
        QCoro::waitFor(library->load());
        sorter = std::make_unique<Sorter>(library.get(), prefs.get(), metadata.get());
        sorter->start();
    }

    void quitProgram()
    {
        // Waits for the queue to drain before flushing, so the saved file holds the latest
        // results; the sorter then goes before the library it points at.
        waitIdle();
        library->flush();
        sorter.reset();
        library.reset();
    }

    // Polls for up to 10 seconds while events are processed, so fetches and their replies can
    // complete.
    void waitIdle() { QTRY_VERIFY_WITH_TIMEOUT(!sorter->isRunning(), 10000); }

    Video *addAndSort(const QString &url, const AddOptions &options = {})
    {
        // Returns the video only once the sorter has gone idle, after any fetch and
        // classification.
        const AddResult result = library->add(link(url), options);
        waitIdle();
        return result.video;
    }

private Q_SLOTS:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        server = std::make_unique<FixtureServer>();
        network = std::make_unique<RerouteNetwork>(u"127.0.0.1"_qs, server->port());
        metadata = std::make_unique<MetadataService>(network.get(), MetadataService::Limits{2000ms, 6, 600000});
        prefs = std::make_unique<Prefs>(dir->filePath(u"settings.ini"_qs));
        // Each test begins with a running sorter over an empty library in a fresh directory.
        startProgram();
    }

    void cleanup()
    {
        sorter.reset();
        library.reset();
        prefs.reset();
        metadata.reset();
        network.reset();
        server.reset();
        dir.reset();
    }

    void newYouTubeVideo()
    {
        server->route("www.youtube.com", "/oembed",
            FixtureServer::file(u"metadata/youtube-oembed-video.json"_qs, "application/json"));
        server->route("www.youtube.com", "/watch?v=Xy3bV7kQp2M&hl=en",
            FixtureServer::file(u"metadata/youtube-watch-short.html"_qs, "text/html; charset=utf-8"));
        Folder *folder = library->createFolder(u"Монтаж"_qs);
        folder->autoCategories = QStringList{u"editing"_qs};

        int changes = 0;
        QList<MetadataState> states;
        // Records the metadata state of the first named video on each insert or change
        // notification.
        const auto told = [&](const QStringList &ids) {
            ++changes;
            states.append(library->byId(ids.value(0))->metadataState);
        };
        connect(library.get(), &Library::videosInserted, this, told);
        connect(library.get(), &Library::videosChanged, this, told);
        Video *video = addAndSort(u"https://youtu.be/Xy3bV7kQp2M"_qs);

        QCOMPARE(changes, 4); // the add, then loading, ready and classified
        QCOMPARE(states,
            (QList<MetadataState>{
                MetadataState::pending, MetadataState::loading, MetadataState::ready, MetadataState::ready}));
        QCOMPARE(video->metadataState, MetadataState::ready);
        QCOMPARE(video->fetchAttempts, 1);
        QCOMPARE(video->title, u"How I edit my shorts in CapCut"_qs);
        QCOMPARE(video->author, u"Film Booth"_qs);
        QCOMPARE(video->thumbnailUrl, u"https://i.ytimg.com/vi/Xy3bV7kQp2M/hqdefault.jpg"_qs);
        QCOMPARE(video->duration, 42.0);
        QCOMPARE(video->aspectRatio, 1.7777777777777777);
        QCOMPARE(video->categoryName, u"editing"_qs);
        QVERIFY(video->classifiedAt);
        QCOMPARE(video->folderIds, QStringList{folder->id});
        QCOMPARE(video->suggestedTags, (QStringList{u"capcut"_qs, u"editing"_qs}));
    }

    void failedFetchIsRetriedOnceInALaterRun()
    {
        // The server answers 404, so the fetch fails.
        server->route("example.com", "/gone", FixtureServer::Reply{404, {}, "Not found", 0ms, -1, 0ms});
        const QString url = u"https://example.com/gone"_qs;
        Video *video = addAndSort(url);
        QCOMPARE(video->metadataState, MetadataState::failed);
        QCOMPARE(video->fetchAttempts, 1);
        QVERIFY(video->classifiedAt); // classified from what it has

        library->changed(); // more notifications in this run fetch nothing
        waitIdle();
        QCOMPARE(server->requestsTo("example.com").size(), 1);

        // A later run retries the failed video once, giving a second request and fetchAttempts 2.
        quitProgram();
        startProgram();
        waitIdle();
        QCOMPARE(server->requestsTo("example.com").size(), 2);
        QCOMPARE(library->matching(link(url))->fetchAttempts, 2);
        QCOMPARE(library->matching(link(url))->metadataState, MetadataState::failed);

        quitProgram();
        startProgram();
        waitIdle();
        QCOMPARE(server->requestsTo("example.com").size(), 2); // never a third time
    }

    void interruptedFetchCountsAsPending()
    {
        server->route("example.com", "/v", page(meta("og:title", "Back again")));
        const QString url = u"https://example.com/v"_qs;
        // Paused so the state can be set to loading before any fetch starts.
        sorter->setPaused(true);
        Video *video = library->add(link(url)).video;
        video->metadataState = MetadataState::loading; // as a run that ended mid-fetch left it
        quitProgram();
        // The new run treats the leftover loading state as pending and fetches the video.
        startProgram();
        waitIdle();
        QCOMPARE(library->matching(link(url))->title, u"Back again"_qs);
    }

    // Its record is gone; nothing may be written into it when the answer comes.
    void videoDeletedDuringItsFetchIsLeftAlone()
    {
        // The 300 ms delay keeps this fetch in flight long enough for the video to be deleted.
        FixtureServer::Reply slow = page(meta("og:title", "Late"));
        slow.delay = 300ms;
        server->route("example.com", "/slow", slow);
        server->route("example.com", "/next", page(meta("og:title", "Next")));
        Video *next = library->add(link(u"https://example.com/next"_qs)).video;
        // Only the id is kept, and the video is looked up again at the end.
        const QString nextId = next->id;
        Video *video = library->add(link(u"https://example.com/slow"_qs)).video;
        QTRY_COMPARE(video->metadataState, MetadataState::loading);
        library->deleteVideos({video->id});
        waitIdle();
        QVERIFY(!library->matching(link(u"https://example.com/slow"_qs)));
        // The other video still gets its title, so dropping the late answer stops nothing else.
        QCOMPARE(library->byId(nextId)->title, u"Next"_qs);
    }

    void customTitleIsKept()
    {
        server->route("example.com", "/v", page(meta("og:title", "Fetched title")));
        // Paused so the custom title is in place before any fetch; the change call then sets the
        // sorter going.
        sorter->setPaused(true);
        Video *video = library->add(link(u"https://example.com/v"_qs)).video;
        video->title = u"Mine"_qs;
        video->isTitleCustom = true;
        sorter->setPaused(false);
        library->changed(video);
        waitIdle();
        QCOMPARE(video->title, u"Mine"_qs);
        // The fetch still completes and marks the video ready; only the title stays as set.
        QCOMPARE(video->metadataState, MetadataState::ready);
    }

    void fetchedAspect_data()
    {
        QTest::addColumn<QByteArray>("width");
        QTest::addColumn<QByteArray>("height");
        QTest::addColumn<QString>("author");
        QTest::addColumn<double>("aspect");
        QTest::addColumn<QString>("category");
        const double wide = 1.7777777777777777;
        // Proportions out of range fall back to the wide ratio, and 405 / 720 gives 0.5625. A
        // music author then sorts a vertical clip into musicVideos and a wide one into sound.
        QTest::addRow("too wide") << QByteArray("500") << QByteArray("100") << QString() << wide << u"other"_qs;
        QTest::addRow("too tall") << QByteArray("100") << QByteArray("500") << QString() << wide << u"other"_qs;
        QTest::addRow("vertical") << QByteArray("405") << QByteArray("720") << QString() << 0.5625 << u"other"_qs;
        QTest::addRow("vertical music") << QByteArray("405") << QByteArray("720") << u"Artist - Topic"_qs << 0.5625
                                        << u"musicVideos"_qs;
        QTest::addRow("wide music") << QByteArray("1280") << QByteArray("720") << u"Artist - Topic"_qs << wide
                                    << u"sound"_qs;
    }
    void fetchedAspect()
    {
        QFETCH(QByteArray, width);
        QFETCH(QByteArray, height);
        QFETCH(QString, author);
        QFETCH(double, aspect);
        QFETCH(QString, category);
        server->route("example.com", "/clip",
            page(meta("og:title", "Clip") + meta("og:image", "https://example.com/c.jpg")
                + meta("og:image:width", width) + meta("og:image:height", height) + "<meta name=\"author\" content=\""
                + author.toUtf8() + "\">"));
        Video *video = addAndSort(u"https://example.com/clip"_qs);
        QCOMPARE(video->aspectRatio, aspect);
        QCOMPARE(video->categoryName, category);
    }

    void manualCategoryIsLeftAlone()
    {
        server->route("example.com", "/v", page(meta("og:title", "Монтаж в CapCut #capcut")));
        Folder *folder = library->createFolder(u"Монтаж"_qs);
        folder->autoCategories = QStringList{u"editing"_qs};
        AddOptions options;
        options.category = u"travel"_qs;
        Video *video = addAndSort(u"https://example.com/v"_qs, options);
        QCOMPARE(video->metadataState, MetadataState::ready);
        QCOMPARE(video->categoryName, u"travel"_qs);
        QVERIFY(video->isCategoryManual);
        QCOMPARE(video->suggestedTags, QStringList());
        // A category given at add time stays and is marked manual, and then no tags are suggested
        // and no folder rule applies.
        QCOMPARE(video->folderIds, QStringList());
    }

    void suggestedTagsFromHashtags()
    {
        server->route("example.com", "/v",
            page(meta("og:title", "Day one #alpha #Beta #gamma")
                + meta("og:description", "More: #delta #beta #epsilon #zeta #eta")));
        AddOptions options;
        options.tags = QStringList{u"beta"_qs};
        Video *video = addAndSort(u"https://example.com/v"_qs, options);
        // Hashtags come from the title, then the description, each once. Beta and beta match the
        // tag the video already has and are left out, and eta is not included, the list ending at
        // five.
        QCOMPARE(video->suggestedTags, (QStringList{u"alpha"_qs, u"gamma"_qs, u"delta"_qs, u"epsilon"_qs, u"zeta"_qs}));
    }

    void shortLinkMovesTheVideo()
    {
        server->route("vm.tiktok.com", "/ZMabc/",
            FixtureServer::redirect(301, "https://www.tiktok.com/@scout2015/video/6718335390845095173"));
        server->route(
            "www.tiktok.com", "/oembed", FixtureServer::file(u"metadata/tiktok-oembed.json"_qs, "application/json"));
        Video *video = addAndSort(u"https://vm.tiktok.com/ZMabc/"_qs);
        QCOMPARE(video->url, u"https://www.tiktok.com/@scout2015/video/6718335390845095173"_qs);
        QCOMPARE(video->source, Source::tiktok);
        QCOMPARE(video->canonicalKey, LinkParser::canonicalKey(link(video->url)));
        QCOMPARE(video->aspectRatio, 0.5625);
        // The video now carries the final URL, its source and canonical key, and is found by the
        // new link.
        QCOMPARE(library->matching(link(video->url)), video);
    }

    void autoSortOff()
    {
        server->route("example.com", "/v", page(meta("og:title", "Монтаж в CapCut")));
        prefs->setAutoSort(false);
        Video *video = addAndSort(u"https://example.com/v"_qs);
        QCOMPARE(video->metadataState, MetadataState::ready);
        QCOMPARE(video->categoryName, QString());
        QVERIFY(!video->classifiedAt);

        // With auto-sort off even resortAll classifies nothing.
        sorter->resortAll();
        waitIdle();
        QCOMPARE(video->categoryName, QString());

        prefs->setAutoSort(true); // by itself this sorts nothing
        QVERIFY(!sorter->isRunning());
        QCOMPARE(video->categoryName, QString());
        library->changed();
        waitIdle();
        QCOMPARE(video->categoryName, u"editing"_qs);
    }

    void resortAllSortsAgain()
    {
        server->route("example.com", "/v", page(meta("og:title", "Монтаж в CapCut")));
        Video *video = addAndSort(u"https://example.com/v"_qs);
        QCOMPARE(video->categoryName, u"editing"_qs);
        video->title = u"Котик спит"_qs; // a title the user edited later
        library->changed(video);
        waitIdle();
        QCOMPARE(video->categoryName, u"editing"_qs); // classified once until asked again
        sorter->resortAll();
        waitIdle();
        QCOMPARE(video->categoryName, u"animals"_qs);
        QCOMPARE(server->requests().size(), 1); // sorting again fetches nothing
    }

    // The scan that looks only at the video a notification names must queue exactly what a pass
    // over the whole library would, whatever happens to the library and the settings.
    void changeDrivenScanEqualsFullPass()
    {
        // The reference sorter scans the whole library. Both sorters are paused, so they only
        // queue and never fetch, which keeps their queues comparable.
        Sorter full(library.get(), prefs.get(), metadata.get());
        full.setFullScans(true);
        full.setPaused(true);
        // The program's own sorter is destroyed, so only these two react to the library.
        sorter.reset();
        Sorter driven(library.get(), prefs.get(), metadata.get());
        driven.setPaused(true);
        full.start();
        driven.start();

        QRandomGenerator random(4242);
        QList<Video *> videos;
        // 600 random steps of adds, state edits, manual-category flips, classification stamps,
        // auto-sort toggles, rare deletions and rare resorts.
        for (int step = 0; step < 600; ++step) {
            Video *some = videos.isEmpty() ? nullptr : videos.at(int(random.bounded(videos.size())));
            switch (random.bounded(8)) {
            case 0:
            case 1:
                videos.append(library->add(link(u"https://example.com/v/"_qs + QString::number(step))).video);
                break;
            case 2:
                if (some) {
                    // Picks a state among the first four MetadataState values and 0 to 2 attempts.
                    some->metadataState = MetadataState(random.bounded(4));
                    some->fetchAttempts = int(random.bounded(3));
                    library->changed(some);
                }
                break;
            case 3:
                if (some) {
                    some->isCategoryManual = !some->isCategoryManual;
                    library->changed(some);
                }
                break;
            case 4:
                if (some) {
                    some->classifiedAt = random.bounded(2) ? std::optional<DateTime>(nowUtc()) : std::nullopt;
                    library->changed(some);
                }
                break;
            case 5: prefs->setAutoSort(!prefs->autoSort()); break;
            case 6:
                // Deletes on only one in four of these steps, so the library keeps growing.
                if (some && random.bounded(4) == 0) {
                    library->deleteVideos({some->id});
                    videos.removeAll(some);
                }
                break;
            case 7:
                // One time in ten both sorters are asked to resort everything; otherwise a plain
                // change notification is sent.
                if (random.bounded(10) == 0)
                    full.resortAll(), driven.resortAll();
                else if (some)
                    library->changed(some);
                break;
            }
            QCOMPARE(driven.queuedIds(), full.queuedIds());
        }
        // Rules out a pass that is empty, where both queues stay almost bare.
        QVERIFY(driven.queuedIds().size() > 10);
    }
};

QTEST_GUILESS_MAIN(TestSorter)
#include "tst_sorter.moc"
