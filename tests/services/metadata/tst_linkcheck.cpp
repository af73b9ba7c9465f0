/*
 * Tests whether a saved video link is still alive, is gone, or gets no verdict. Before each test
 * function, init builds a FixtureServer and a RerouteNetwork from the server's loopback address
 * and port. A test registers canned replies keyed by the real host and target, runs LinkCheck to
 * completion through QCoro::waitFor and compares the verdict. The data-driven rows pair each link
 * with every address its platform's check asks. Other tests cover timeouts and closed ports,
 * sign-in URL detection, and a LinkCheckRun over sixteen links whose start times the server
 * records.
 */
#include "services/metadata/LinkCheck.h"
#include "services/metadata/LinkCheckRun.h"
#include "services/web/RerouteNetwork.h"
#include "support/FixtureServer.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <map>
#include <qcorotask.h>

namespace {

// One canned answer: when a request for `host` asks for `target`, the fixture server gives
// `reply`. A row lists several of these when the check asks more than one address.
struct Route
{
    QByteArray host;
    // Path plus any query, as the route is registered; the YouTube watch route, for example,
    // carries both v and hl.
    QByteArray target;
    FixtureServer::Reply reply;
};
using Routes = QList<Route>;

// A reply with only a status and an optional body; every other Reply field keeps its default, so
// no content type is set.
FixtureServer::Reply status(int code, const QByteArray &body = {})
{
    FixtureServer::Reply reply;
    reply.status = code;
    reply.body = body;
    return reply;
}

// Serves a fixture file as HTML when its name ends in ".html" and as JSON otherwise, so the ".txt"
// Vimeo fixture goes out as application/json; the status defaults to 200.
FixtureServer::Reply fixture(const char *name, int code = 200)
{
    FixtureServer::Reply reply = FixtureServer::file(QString::fromLatin1(name),
        QByteArray(name).endsWith(".html") ? "text/html; charset=utf-8" : "application/json");
    reply.status = code;
    return reply;
}

using V = LinkCheck::Verdict;

} // namespace

// Lets QTest::addColumn<Routes> and QFETCH carry a route list through QVariant.
Q_DECLARE_METATYPE(Routes)

// Whether a saved video is still there, as each platform tells it: only the platform's own "gone"
// (or a 404 or 410) marks a video; a failure to ask, a refusal that gives no reason or a way to a
// login page is no verdict. Many links are asked a few at a time and gently per host.
class TestLinkCheck : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> m_server;
    // Built on m_server's port and recreated for every test function by init, so routes and
    // recorded requests never carry over between rows.
    std::unique_ptr<RerouteNetwork> m_network;

    // Builds a checker on the current network with the given limits and blocks in QCoro::waitFor
    // until the check's task finishes. The parsed link is dereferenced unchecked, so every URL
    // passed here must parse.
    V check(const QString &url, LinkCheck::Limits limits = {})
    {
        const LinkCheck checker(m_network.get(), limits);
        return QCoro::waitFor(checker.check(*Link::parse(url)));
    }

private Q_SLOTS:
    // Runs before each test function and before each data row, so every row starts with an empty
    // server.
    void init()
    {
        m_server = std::make_unique<FixtureServer>();
        m_network = std::make_unique<RerouteNetwork>(u"127.0.0.1"_qs, m_server->port());
    }

    // Drops the network before the server whose port it was built on.
    void cleanup()
    {
        m_network.reset();
        m_server.reset();
    }

    void verdicts_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<Routes>("routes");
        QTest::addColumn<V>("verdict");
        const QString youTube = u"https://www.youtube.com/watch?v=dQw4w9WgXcQ"_qs;
        const QByteArray watch = "/watch?v=dQw4w9WgXcQ&hl=en";
        // The two-step YouTube case: oEmbed answers 401 Unauthorized, and the watch page fixture
        // decides. Rows below show that private and removed pages count as gone, while no-embed
        // and adults-only pages count as alive.
        const auto refused = [&](const char *page) {
            return Routes{{"www.youtube.com", "/oembed", status(401, "Unauthorized")},
                          {"www.youtube.com", watch, fixture(page)}};
        };
        // An oEmbed answer alone is enough for alive; no watch route is registered.
        QTest::addRow("youtube there") << youTube
            << Routes{{"www.youtube.com", "/oembed", fixture("metadata/youtube-oembed-video.json")}} << V::alive;
        // A 404 from oEmbed is gone without asking the watch page.
        QTest::addRow("youtube deleted") << youTube << Routes{{"www.youtube.com", "/oembed", status(404, "Not Found")}}
                                         << V::gone;
        QTest::addRow("youtube private") << youTube << refused("linkcheck/youtube-watch-private.html") << V::gone;
        QTest::addRow("youtube removed") << youTube << refused("linkcheck/youtube-watch-removed.html") << V::gone;
        QTest::addRow("youtube not embeddable") << youTube << refused("linkcheck/youtube-watch-no-embed.html") << V::alive;
        QTest::addRow("youtube for adults") << youTube << refused("linkcheck/youtube-watch-adults.html") << V::alive;
        // Rate limiting with 429 on both addresses is no verdict.
        QTest::addRow("youtube busy") << youTube
            << Routes{{"www.youtube.com", "/oembed", status(429)}, {"www.youtube.com", watch, status(429)}} << V::unknown;

        const QString vimeo = u"https://vimeo.com/76979871"_qs;
        QTest::addRow("vimeo there") << vimeo
            << Routes{{"vimeo.com", "/api/oembed.json", fixture("metadata/vimeo-oembed-thumbnail-sizes.json")}} << V::alive;
        // The Vimeo fixture is served with a 404, and that status gives gone.
        QTest::addRow("vimeo deleted") << vimeo
            << Routes{{"vimeo.com", "/api/oembed.json", fixture("linkcheck/vimeo-oembed-gone.txt", 404)}} << V::gone;
        // Vimeo refuses the videos whose owner keeps them off other sites alike: no verdict.
        QTest::addRow("vimeo refused") << vimeo << Routes{{"vimeo.com", "/api/oembed.json", status(403)}} << V::unknown;

        const QString rutube = u"https://rutube.ru/video/0123456789abcdef0123456789abcdef/"_qs;
        const QByteArray rutubeApi = "/api/video/0123456789abcdef0123456789abcdef/";
        QTest::addRow("rutube there") << rutube << Routes{{"rutube.ru", rutubeApi, fixture("metadata/rutube-video.json")}}
                                      << V::alive;
        // Rutube's 404 with its not-found body is gone.
        QTest::addRow("rutube not found") << rutube
            << Routes{{"rutube.ru", rutubeApi, fixture("linkcheck/rutube-not-found.json", 404)}} << V::gone;
        // This reply has status 200, yet the verdict is gone, so the JSON body and not only the
        // status decides.
        QTest::addRow("rutube deleted") << rutube
            << Routes{{"rutube.ru", rutubeApi, fixture("linkcheck/rutube-deleted.json")}} << V::gone;

        const QString dailymotion = u"https://www.dailymotion.com/video/x8abcd1"_qs;
        // A Dailymotion link is checked against api.dailymotion.com, not the www host of the link
        // itself.
        QTest::addRow("dailymotion there") << dailymotion
            << Routes{{"api.dailymotion.com", "/video/x8abcd1", fixture("linkcheck/dailymotion-alive.json")}} << V::alive;
        QTest::addRow("dailymotion deleted") << dailymotion
            << Routes{{"api.dailymotion.com", "/video/x8abcd1", fixture("linkcheck/dailymotion-deleted.json", 404)}}
            << V::gone;
        // Unlike Vimeo's bare 403, Dailymotion's 403 carrying its private body counts as gone.
        QTest::addRow("dailymotion private") << dailymotion
            << Routes{{"api.dailymotion.com", "/video/x8abcd1", fixture("linkcheck/dailymotion-private.json", 403)}}
            << V::gone;

        const QString page = u"https://example.com/clips/1"_qs;
        QTest::addRow("page there") << page << Routes{{"example.com", "/clips/1", status(200, "<html></html>")}} << V::alive;
        QTest::addRow("page gone") << page << Routes{{"example.com", "/clips/1", status(410)}} << V::gone;
        // The 301 is followed, and the 404 at the end of the chain decides.
        QTest::addRow("page moved, then gone")
            << page << Routes{{"example.com", "/clips/1", FixtureServer::redirect(301, "/clips/2")},
                              {"example.com", "/clips/2", status(404)}} << V::gone;
        // A server error is no verdict.
        QTest::addRow("page broken") << page << Routes{{"example.com", "/clips/1", status(500)}} << V::unknown;
        // The 302 leads to a login page that has no route; reaching a sign-in page is no verdict.
        QTest::addRow("sign-in first") << u"https://www.instagram.com/reel/Cabc123/"_qs
            << Routes{{"www.instagram.com", "/reel/Cabc123/",
                       FixtureServer::redirect(302, "https://www.instagram.com/accounts/login/?next=%2Freel%2FCabc123%2F")}}
            << V::unknown;
    }

    // Every route of the row is registered before the check starts, so each request the checker
    // makes finds its reply.
    void verdicts()
    {
        QFETCH(QString, url);
        QFETCH(Routes, routes);
        QFETCH(V, verdict);
        for (const Route &route : routes)
            m_server->route(route.host, route.target, route.reply);
        QCOMPARE(check(url), verdict);
    }

    // No answer is no verdict: a service that does not answer in time, or cannot be reached.
    void noAnswerIsNoVerdict()
    {
        // The reply is a 404, which would mean gone, but it arrives after 2000 ms. The limit at
        // the next call allows only 200 ms, so the timeout must win and give unknown.
        FixtureServer::Reply slow = status(404);
        slow.delay = std::chrono::milliseconds(2000);
        m_server->route("example.com", "/slow", slow);
        QCOMPARE(check(u"https://example.com/slow"_qs, {std::chrono::milliseconds(200), 6}), V::unknown);

        // Listening and then closing yields a port that nothing is listening on, so connections to
        // the rebuilt network fail.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        // Replaces the network made in init; cleanup still resets this one.
        m_network = std::make_unique<RerouteNetwork>(u"127.0.0.1"_qs, port);
        QCOMPARE(check(u"https://vimeo.com/76979871"_qs), V::unknown);
        // YouTube's oEmbed-then-watch-page path also ends in unknown when nothing answers.
        QCOMPARE(check(u"https://www.youtube.com/watch?v=dQw4w9WgXcQ"_qs), V::unknown);
    }

    // Sign-in is recognised by a login host or a login path. The last row has "logins" inside a
    // path segment and must not match, so the test is not a plain substring search.
    void signInPages_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("signIn");
        QTest::addRow("instagram") << "https://www.instagram.com/accounts/login/?next=/reel/x/" << true;
        QTest::addRow("facebook") << "https://www.facebook.com/login/?next=x" << true;
        QTest::addRow("accounts host") << "https://accounts.google.com/ServiceLogin" << true;
        QTest::addRow("vk") << "https://login.vk.com/?act=login" << true;
        QTest::addRow("a video") << "https://vk.com/video-1_2" << false;
        QTest::addRow("a word inside a name") << "https://example.com/author/logins-of-the-year" << false;
    }

    void signInPages()
    {
        QFETCH(QString, url);
        QFETCH(bool, signIn);
        // isSignIn is called statically on a QUrl, with no network involved.
        QCOMPARE(LinkVerdicts::isSignIn(QUrl(url)), signIn);
    }

    // Many links: never more than four requests at once, never more than two a second to a host,
    // every host served in turn; a cancel stops the run where it is.
    void manyLinksGently()
    {
        // The 150 ms delay keeps each request open long enough for several to overlap, so
        // mostInFlight measures real concurrency. Four hosts times four paths gives 16 items.
        FixtureServer::Reply there = status(200, "<html></html>");
        there.delay = std::chrono::milliseconds(150);
        QList<LinkCheckRun::Item> items;
        for (const char *host : {"a.example", "b.example", "c.example", "d.example"})
            for (int i = 0; i < 4; ++i) {
                const QByteArray path = "/v/" + QByteArray::number(i);
                m_server->route(host, path, there);
                // Item ids look like "a.example-0"; each item's link points at one registered
                // route.
                items.append({QStringLiteral("%1-%2").arg(QLatin1String(host)).arg(i),
                              *Link::parse(u"https://"_qs + QLatin1String(host) + QString::fromLatin1(path))});
            }
        const LinkCheck checker(m_network.get());
        LinkCheckRun run(checker, items);
        // checked is emitted once per item; its second argument carries the verdict.
        QSignalSpy checked(&run, &LinkCheckRun::checked);
        QCoro::waitFor(run.run());
        QCOMPARE(checked.size(), items.size());
        QCOMPARE(run.done(), int(items.size()));
        QVERIFY(run.mostInFlight() <= 4);
        // The upper bound is the cap; the lower bound proves the run really works in parallel
        // rather than one request at a time.
        QVERIFY(run.mostInFlight() >= 2);
        for (const QVariantList &args : checked)
            QCOMPARE(args.at(1).value<V>(), V::alive);

        // Any three requests to one host span a second at least (give or take the way there).
        std::map<QByteArray, std::vector<std::chrono::steady_clock::time_point>> starts;
        // request.at is the steady_clock time at which the server recorded each request.
        for (const FixtureServer::Request &request : m_server->requests())
            starts[request.host].push_back(request.at);
        QCOMPARE(starts.size(), size_t(4));
        for (auto &[host, times] : starts) {
            QCOMPARE(times.size(), size_t(4));
            std::sort(times.begin(), times.end());
            // A sliding window over three sorted starts. With at most two requests a second per
            // host, the first and third of any three are about a second apart; 850 ms leaves 150
            // ms of slack. For example, starts at 0, 10, 1000 and 1010 ms pass, because both
            // 0→1000 and 10→1010 are at least 850 ms.
            for (size_t i = 0; i + 2 < times.size(); ++i)
                QVERIFY2(times[i + 2] - times[i] >= std::chrono::milliseconds(850), host.constData());
        }

        // Reuses the same checker and items; the routes are still registered on the server.
        LinkCheckRun stopped(checker, items);
        QSignalSpy progress(&stopped, &LinkCheckRun::progress);
        // Cancels from inside the first checked signal. Using &stopped as the context ties the
        // connection's lifetime to the run.
        connect(&stopped, &LinkCheckRun::checked, &stopped, [&stopped] { stopped.cancel(); });
        QCoro::waitFor(stopped.run());
        QCOMPARE(progress.size(), 1);
        // After a cancel in the first result's handler, exactly one link counts as done and
        // progress was reported once.
        QCOMPARE(stopped.done(), 1);
    }
};

// Provides main and the application object whose event loop QCoro::waitFor runs.
QTEST_MAIN(TestLinkCheck)
#include "tst_linkcheck.moc"
