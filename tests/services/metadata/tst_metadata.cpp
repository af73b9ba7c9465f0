/*
 * Tests gathering a link's title, author, thumbnail, aspect ratio, duration, description and date
 * from platform APIs such as oEmbed and from the page's meta tags. Each test routes canned replies
 * on a FixtureServer reached through RerouteNetwork, calls fetch synchronously, then checks the
 * Metadata returned and the requests the server recorded: their query items, user agent and
 * accept-language. init makes any "metadata for" warning fail the test, so a case that expects a
 * failure must first name its message with ignoreMessage. Later tests cover size caps, redirect
 * limits, the HTML entity unescaper and Metadata::merge on its own.
 */
#include "core/LinkParser.h"
#include "services/metadata/MetadataParsers.h"
#include "services/metadata/MetadataService.h"
#include "services/web/RerouteNetwork.h"
#include "services/web/Http.h"
#include "support/FixtureServer.h"

#include <QRegularExpression>
#include <QTest>
#include <QUrlQuery>
#include <memory>
#include <qcorotask.h>

using namespace std::chrono_literals;

// Lets a whole Reply serve as a data column in shortLinkThatLeadsNowhere.
Q_DECLARE_METATYPE(FixtureServer::Reply)

namespace {

// QCOMPARE on doubles is fuzzy (qFuzzyCompare), so this literal and the shorter one in
// longerDescriptionWins only need to agree with the parser's result to about twelve significant
// digits.
constexpr double kWide = 1.7777777777777777;

// The query of a recorded request, decoded.
QUrlQuery queryOf(const FixtureServer::Request &request)
{
    const QByteArray target = request.target;
    const qsizetype q = target.indexOf('?');
    // Everything after the first '?'; a target without one gives an empty query.
    QString query = q < 0 ? QString() : QString::fromUtf8(target.mid(q + 1));
    // '+' is turned into a space first because QUrlQuery does not read form-style '+' as a space.
    return QUrlQuery(query.replace(u'+', u' '));
}

// Matches the exact target, query included, among the requests recorded for `host`. The tests use
// it to prove that a particular request was never made.
bool requested(const FixtureServer &server, const QByteArray &host, const QByteArray &target)
{
    for (const auto &r : server.requestsTo(host))
        if (r.target == target)
            return true;
    return false;
}

// A reply with an HTML content type and the given body; status and the other fields keep their
// defaults.
FixtureServer::Reply html(const QByteArray &body)
{
    FixtureServer::Reply reply;
    reply.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html; charset=utf-8")));
    reply.body = body;
    return reply;
}

} // namespace

class TestMetadata : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> server;
    std::unique_ptr<RerouteNetwork> network;

    // Tests that pass their own limits keep 6 and 600000 and change only the time allowed.
    Metadata fetch(const QString &url, MetadataService::Limits limits = {2000ms, 6, 600000})
    {
        MetadataService service(network.get(), limits);
        return QCoro::waitFor(service.fetch(*Link::parse(url)));
    }

private Q_SLOTS:
    void init()
    {
        server = std::make_unique<FixtureServer>();
        network = std::make_unique<RerouteNetwork>(u"127.0.0.1"_qs, server->port());
        // A warning starting with this prefix fails the test unless an ignoreMessage call has
        // already claimed it.
        QTest::failOnWarning(QRegularExpression(u"^Kavrel: metadata for "_qs));
    }

    void cleanup()
    {
        network.reset();
        server.reset();
    }

    // A short is asked through oEmbed with its shorts URL as given, not rewritten to a watch URL.
    // The watch page adds duration, description and date. No redirect happened, so resolvedUrl
    // stays empty.
    void youTubeShort()
    {
        server->route("www.youtube.com", "/oembed",
            FixtureServer::file(u"metadata/youtube-oembed-short.json"_qs, "application/json"));
        server->route("www.youtube.com", "/watch?v=Xy3bV7kQp2M&hl=en",
            FixtureServer::file(u"metadata/youtube-watch-short.html"_qs, "text/html; charset=utf-8"));

        const Metadata m = fetch(u"https://www.youtube.com/shorts/Xy3bV7kQp2M"_qs);

        QCOMPARE(m.thumbnailUrl, u"https://i.ytimg.com/vi/Xy3bV7kQp2M/hqdefault.jpg"_qs);
        QCOMPARE(m.aspectRatio, 0.5625);
        QCOMPARE(m.title, u"How I edit my shorts in CapCut #shorts"_qs);
        QCOMPARE(m.author, u"Film Booth"_qs);
        QCOMPARE(m.authorUrl, u"https://www.youtube.com/@filmbooth"_qs);
        QCOMPARE(m.duration, 42.0);
        QCOMPARE(m.description,
            u"Three cuts that make a short feel fast.\n\nPresets & LUTs: \"Booth Pack\" — link in "
            u"bio\n#capcut #editing"_qs);
        QCOMPARE(m.publishedAt, parseIsoDate(u"2024-03-18T12:00:12Z"));
        QVERIFY(!m.resolvedUrl);

        // Depends on oEmbed being the first request made to the YouTube host.
        const auto oembed = server->requestsTo("www.youtube.com").constFirst();
        QCOMPARE(queryOf(oembed).queryItemValue(u"url"_qs, QUrl::FullyDecoded),
            u"https://www.youtube.com/shorts/Xy3bV7kQp2M"_qs);
        QCOMPARE(queryOf(oembed).queryItemValue(u"format"_qs), u"json"_qs);
        for (const auto &r : server->requests()) {
            // Both requests carry the desktop agent; only the watch page asks for English.
            QCOMPARE(r.headers.value("user-agent"), MetadataService::desktopAgent.toUtf8());
            if (r.target.startsWith("/watch"))
                QCOMPARE(r.headers.value("accept-language"), "en");
        }
        QCOMPARE(server->requests().size(), 2); // everything came, so no page fallback
    }

    // The watch page takes longer than the 300 ms limit, so the whole fetch fails with "timed
    // out". Even the title and author that oEmbed did return are dropped, yet the thumbnail and
    // aspect ratio are still filled in without any answer.
    void watchPageTimeOutDropsOEmbedToo()
    {
        server->route("www.youtube.com", "/oembed",
            FixtureServer::file(u"metadata/youtube-oembed-short.json"_qs, "application/json"));
        auto slow = FixtureServer::file(u"metadata/youtube-watch-short.html"_qs, "text/html");
        slow.delay = 1500ms;
        server->route("www.youtube.com", "/watch", slow);

        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(u"^Kavrel: metadata for "
                               u"https://www\\.youtube\\.com/watch\\?v=Xy3bV7kQp2M "
                               u"failed: timed out$"_qs));
        const Metadata m = fetch(u"https://www.youtube.com/watch?v=Xy3bV7kQp2M"_qs, {300ms, 6, 600000});

        QCOMPARE(m.title, QString());
        QCOMPARE(m.author, QString());
        QCOMPARE(m.thumbnailUrl, u"https://i.ytimg.com/vi/Xy3bV7kQp2M/hqdefault.jpg"_qs);
        QCOMPARE(m.aspectRatio, kWide);
        // The watch request carries hl=en, so this exact target, which lacks it, was never asked.
        QVERIFY(!requested(*server, "www.youtube.com", "/watch?v=Xy3bV7kQp2M"));
    }

    // The short link is asked once by hand. Its Location becomes resolvedUrl with the query
    // dropped, and oEmbed is asked with that URL.
    void tikTokShortLinkResolvedByHand()
    {
        server->route("vm.tiktok.com", "/ZMhvqjqjq/",
            FixtureServer::redirect(301, "https://www.tiktok.com/@scout2015/video/6718335390845095173?_r=1&_t=8kJbYz"));
        server->route(
            "www.tiktok.com", "/oembed", FixtureServer::file(u"metadata/tiktok-oembed.json"_qs, "application/json"));

        const Metadata m = fetch(u"https://vm.tiktok.com/ZMhvqjqjq/"_qs);

        QVERIFY(m.resolvedUrl);
        QCOMPARE(m.resolvedUrl->toString(), u"https://www.tiktok.com/@scout2015/video/6718335390845095173"_qs);
        QCOMPARE(m.author, u"Scout, Suki & Stella"_qs);
        QVERIFY(m.title.startsWith(u"Scramble up ur name"));
        QCOMPARE(m.aspectRatio, 0.5625);
        // The redirect is not followed, so the short host sees exactly one request.
        const auto hops = server->requestsTo("vm.tiktok.com");
        QCOMPARE(hops.size(), 1);
        QCOMPARE(hops.first().headers.value("user-agent"), MetadataService::desktopAgent.toUtf8());
        // Neither the hop nor the oEmbed call names a language, whatever the system's locale is.
        QCOMPARE(hops.first().headers.value("accept-language"), "*");
        QCOMPARE(server->requestsTo("www.tiktok.com").constFirst().headers.value("accept-language"), "*");
        // The target already names a video: it is taken without being requested.
        QVERIFY(!requested(*server, "www.tiktok.com", "/@scout2015/video/6718335390845095173?_r=1&_t=8kJbYz"));
        const auto oembed = server->requestsTo("www.tiktok.com").constFirst();
        QCOMPARE(queryOf(oembed).queryItemValue(u"url"_qs, QUrl::FullyDecoded), m.resolvedUrl->toString());
    }

    // steps counts the by-hand requests, that is, those not carrying the page's "ru,en;q=0.8". An
    // absolute self-redirect runs six steps and the page fallback then warns; a relative one runs
    // six steps without a warning. A plain page or a 302 without Location takes one step, and none
    // of the rows gives a resolvedUrl.
    void shortLinkThatLeadsNowhere_data()
    {
        QTest::addColumn<FixtureServer::Reply>("reply");
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("pageFails"); // the page fallback runs into the same loop and says so
        QTest::addRow("redirects to itself") << FixtureServer::redirect(302, "https://pin.it/4xYzAbC") << 6 << true;
        QTest::addRow("relative self-redirect") << FixtureServer::redirect(307, "/4xYzAbC") << 6 << false;
        QTest::addRow("no redirect") << html("<html><head><title>Pinterest</title></head></html>") << 1 << false;
        // A bare 302 with no headers, so it has no Location to follow.
        QTest::addRow("redirect without location") << FixtureServer::Reply{302, {}, {}, 0ms, -1, 0ms} << 1 << false;
    }
    void shortLinkThatLeadsNowhere()
    {
        QFETCH(FixtureServer::Reply, reply);
        QFETCH(int, steps);
        QFETCH(bool, pageFails);
        server->route("pin.it", "/4xYzAbC", reply);
        if (pageFails)
            QTest::ignoreMessage(
                QtWarningMsg, QRegularExpression(u"^Kavrel: metadata for https://pin\\.it/4xYzAbC failed: "_qs));
        const Metadata m = fetch(u"https://pin.it/4xYzAbC"_qs);
        QVERIFY(!m.resolvedUrl);
        // The page request is the one that asks for Russian first.
        qsizetype byHand = 0;
        for (const auto &r : server->requestsTo("pin.it"))
            byHand += r.headers.value("accept-language") == "ru,en;q=0.8" ? 0 : 1;
        QCOMPARE(byHand, steps);
    }

    // Six redirects lead from hop0 to hop6. The resolved URL is hop6 whether the chain ends
    // because hop6 is a page or because six steps are used up.
    void redirectChainStopsAfterSixSteps()
    {
        for (int i = 0; i < 10; ++i)
            server->route("bit.ly", "/hop" + QByteArray::number(i),
                FixtureServer::redirect(302, "/hop" + QByteArray::number(i + 1)));
        server->route("bit.ly", "/hop6", html("<title>Sixth</title>"));
        const Metadata m = fetch(u"https://bit.ly/hop0"_qs);
        QVERIFY(m.resolvedUrl);
        QCOMPARE(m.resolvedUrl->toString(), u"https://bit.ly/hop6"_qs);
    }

    // This link is fetched as a page only, with a crawler user agent and the ru,en language list
    // rather than the desktop agent used elsewhere.
    void instagramPageWithCrawlerAgent()
    {
        server->route("www.instagram.com", "/reel/C4a1b2c3D4e/",
            FixtureServer::file(u"metadata/instagram-reel.html"_qs, "text/html; charset=utf-8"));

        const Metadata m = fetch(u"https://www.instagram.com/reel/C4a1b2c3D4e/"_qs);

        const auto requests = server->requests();
        QCOMPARE(requests.size(), 1); // no platform request, only the page
        QCOMPARE(requests.first().headers.value("user-agent"),
            "facebookexternalhit/1.1 (+http://www.facebook.com/externalhit_uatext.php)");
        QCOMPARE(requests.first().headers.value("accept-language"), "ru,en;q=0.8");
        QCOMPARE(m.title, u"Anna Travels on Instagram: \"Sunrise over Kazbek 🏔 #travel #mountains\""_qs);
        QCOMPARE(m.thumbnailUrl,
            u"https://scontent-fra5-1.cdninstagram.com/v/t51.29350-15/431234_n.jpg"
            u"?stp=dst-jpg_e15_p640x640&_nc_ht=scontent-fra5-1.cdninstagram.com&_nc_cat=1"_qs);
        QCOMPARE(m.author, u"Instagram"_qs);
        QCOMPARE(m.aspectRatio, 0.5625); // a reel is a short, whatever the tags say
    }

    // Each row gives either a fixture file or an inline body; the other is left empty.
    void pageMetaTags_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("thumbnail");
        QTest::addColumn<double>("aspect"); // 0: none
        QTest::addColumn<double>("duration"); // 0: none
        QTest::addRow("root-relative image")
            << u"metadata/relative-image.html"_qs << QByteArray() << u"Как мы снимали рекламу кофе"_qs
            << u"https://example.com/media/covers/coffee-ad.jpg"_qs << kWide << 95.0;
        // A zero og:image:height yields no aspect ratio instead of a division by zero.
        QTest::addRow("zero height") << QString()
                                     << QByteArray(
                                            "<meta property=\"og:image\" content=\"https://cdn.example.com/a.jpg\">"
                                            "<meta property=\"og:image:width\" content=\"1280\">"
                                            "<meta property=\"og:image:height\" content=\"0\"><title>Zero</title>")
                                     << u"Zero"_qs << u"https://cdn.example.com/a.jpg"_qs << 0.0 << 0.0;
        // The video width "100%" is not a number and the image sizes give no ratio here. The blank
        // twitter:title is skipped, and the name="title" content is trimmed to "T".
        QTest::addRow("sizes that are no numbers")
            << QString()
            << QByteArray("<meta property=\"og:video:width\" content=\"100%\">"
                          "<meta property=\"og:image:width\" content=\"640\">"
                          "<meta property=\"og:image:height\" content=\"480\">"
                          "<meta name=\"twitter:title\" content=\"  \"><meta name=\"title\" content=\" T \">")
            << u"T"_qs << QString() << 0.0 << 0.0;
        // Entities in the title element are decoded once: "&amp;amp;" becomes "&amp;", not "&".
        QTest::addRow("title element only") << u"metadata/title-only.html"_qs << QByteArray()
                                            << u"Tom & Jerry — <Classic> &amp; more"_qs << QString() << 0.0 << 0.0;
        // Of two og:title tags the first is kept, even though the second differs only in letter
        // case.
        QTest::addRow("first of a name wins")
            << QString()
            << QByteArray(
                   "<meta property=\"og:title\" content=\"First\"><meta property=\"OG:TITLE\" content=\"Second\">")
            << u"First"_qs << QString() << 0.0 << 0.0;
    }
    // value_or(0) maps absent values to the 0 used in the data columns.
    void pageMetaTags()
    {
        QFETCH(QString, fixture);
        QFETCH(QByteArray, body);
        QFETCH(QString, title);
        QFETCH(QString, thumbnail);
        QFETCH(double, aspect);
        QFETCH(double, duration);
        server->route("example.com", "/post/1",
            fixture.isEmpty() ? html(body) : FixtureServer::file(fixture, "text/html; charset=utf-8"));

        const Metadata m = fetch(u"https://example.com/post/1"_qs);

        QCOMPARE(m.title, title);
        QCOMPARE(m.thumbnailUrl.value_or(QString()), thumbnail);
        QCOMPARE(m.aspectRatio.value_or(0.0), aspect);
        QCOMPARE(m.duration.value_or(0.0), duration);
        QCOMPARE(server->requests().first().headers.value("user-agent"), MetadataService::desktopAgent.toUtf8());
    }

    // The aspect ratio comes from the thumbnail's 1280×960 size. The query must hold url, format,
    // width=1280 and dnt=1 in that order, and no page is asked after a full answer.
    void oEmbedAspectFromThumbnailSizes()
    {
        server->route("vimeo.com", "/api/oembed.json",
            FixtureServer::file(u"metadata/vimeo-oembed-thumbnail-sizes.json"_qs, "application/json"));

        const Metadata m = fetch(u"https://vimeo.com/76979871"_qs);

        QCOMPARE(m.aspectRatio, 1280.0 / 960.0);
        QCOMPARE(m.duration, 367.0);
        QCOMPARE(m.title, u"Grading the Arctic: a colour breakdown"_qs);
        const QUrlQuery query = queryOf(server->requestsTo("vimeo.com").constFirst());
        QCOMPARE(query.queryItems(QUrl::FullyDecoded),
            (QList<QPair<QString, QString>>{{u"url"_qs, u"https://vimeo.com/76979871"_qs}, {u"format"_qs, u"json"_qs},
                {u"width"_qs, u"1280"_qs}, {u"dnt"_qs, u"1"_qs}}));
        QCOMPARE(server->requests().size(), 1);
    }

    // A string where a number belongs fails the whole oEmbed block, so even the valid title is
    // dropped and no page fallback follows.
    void wrongJsonTypeEndsTheBlock()
    {
        FixtureServer::Reply reply;
        reply.body
            = "{\"title\":\"Fine\",\"duration\":\"six minutes\",\"thumbnail_url\":\"https://i.vimeocdn.com/a.jpg\"}";
        server->route("vimeo.com", "/api/oembed.json", reply);
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(u"^Kavrel: metadata for https://vimeo\\.com/1 failed: "
                               u"\"duration\" is not a number$"_qs));
        const Metadata m = fetch(u"https://vimeo.com/1"_qs);
        QCOMPARE(m.title, QString());
        QCOMPARE(server->requests().size(), 1); // no page fallback after a failure
    }

    // A site's JSON answer past 1 MiB, or its watch page past 8 MiB, is dropped unread and the
    // fetch fails, whether the answer announced its length or not.
    void oversizedAnswerFails_data()
    {
        // The oEmbed rows send 8 × Http::jsonBytes, once with a length up front and once without.
        // The watch-page row sends 3 × Http::pageBytes; its oEmbed route is set in the test body
        // so the fetch goes on to the watch page.
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("announced");
        const qint64 json = Http::jsonBytes;
        QTest::addRow("oEmbed") << u"https://vimeo.com/1"_qs << QByteArray("vimeo.com")
                                << QByteArray("/api/oembed.json") << 8 * json << true;
        QTest::addRow("oEmbed, length not announced") << u"https://vimeo.com/1"_qs << QByteArray("vimeo.com")
                                                      << QByteArray("/api/oembed.json") << 8 * json << false;
        QTest::addRow("watch page") << u"https://www.youtube.com/watch?v=Xy3bV7kQp2M"_qs
                                    << QByteArray("www.youtube.com") << QByteArray("/watch")
                                    << 3 * qint64(Http::pageBytes) << false;
    }
    // The body is only the start of a JSON object; totalSize and announceLength set the size the
    // answer claims and whether a length is sent ahead.
    void oversizedAnswerFails()
    {
        QFETCH(QString, url);
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, path);
        QFETCH(qint64, size);
        QFETCH(bool, announced);
        server->route("www.youtube.com", "/oembed",
            FixtureServer::file(u"metadata/youtube-oembed-short.json"_qs, "application/json"));
        FixtureServer::Reply reply;
        reply.body = "{\"title\":\"Fine\",\"description\":\"";
        reply.totalSize = size;
        reply.announceLength = announced;
        server->route(host, path, reply);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Kavrel: the answer of .* is larger than \\d+ bytes"_qs));
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(u"^Kavrel: metadata for .* failed: answer larger than \\d+ bytes$"_qs));
        const Metadata m = fetch(url, {10000ms, 6, 600000});
        QCOMPARE(m.title, QString());
        // QTRY because the server notices the dropped connection only after the client has hung
        // up.
        QTRY_COMPARE(server->abandoned(), 1);
        // Proves the client stopped reading before the whole answer was sent.
        QVERIFY2(server->bodyBytesSent() < size, qPrintable(QString::number(server->bodyBytesSent())));
    }

    // Both the API and the page are asked. The title comes from the API, which answered first,
    // while the description comes from the page because the page's is longer.
    void longerDescriptionWins()
    {
        server->route("api.dailymotion.com", "/video/x8pqr12",
            FixtureServer::file(u"metadata/dailymotion-video.json"_qs, "application/json"));
        server->route("www.dailymotion.com", "/video/x8pqr12",
            FixtureServer::file(u"metadata/dailymotion-page.html"_qs, "text/html"));

        const Metadata m = fetch(u"https://www.dailymotion.com/video/x8pqr12"_qs);

        QCOMPARE(m.title, u"Street food in Bangkok"_qs); // the API answered first
        QVERIFY(m.description.startsWith(u"A night market walk")); // the page's is longer
        QCOMPARE(m.author, u"Food Trails"_qs);
        QCOMPARE(m.authorUrl, u"https://www.dailymotion.com/foodtrails"_qs);
        QCOMPARE(m.thumbnailUrl, u"https://s1.dmcdn.net/v/VbQzW1bR5kXq9Yt3A/x720"_qs);
        // Passes against the page or API ratio through QCOMPARE's fuzzy double comparison despite
        // the rounded literal.
        QCOMPARE(m.aspectRatio, 1.7777777777778);
        QCOMPARE(m.publishedAt, dateFromSeconds(1700000000));
        const auto api = server->requestsTo("api.dailymotion.com").constFirst();
        // The API is asked for exactly these fields; a field dropped from the request would make
        // its Metadata field empty.
        QCOMPARE(queryOf(api).queryItemValue(u"fields"_qs),
            u"title,description,duration,thumbnail_720_url,owner.screenname,owner.url,aspect_ratio,created_time"_qs);
    }

    void rutubeApi()
    {
        // The route includes format=json, so the API request must carry that query exactly.
        server->route("rutube.ru", "/api/video/c6cc4d620b1d4338901770a44b3e82f4/?format=json",
            FixtureServer::file(u"metadata/rutube-video.json"_qs, "application/json"));

        const Metadata m = fetch(u"https://rutube.ru/video/c6cc4d620b1d4338901770a44b3e82f4/"_qs);

        QCOMPARE(m.title, u"Цветокоррекция в DaVinci Resolve: с нуля до грейда"_qs);
        QCOMPARE(m.author, u"Школа монтажа"_qs);
        QCOMPARE(m.duration, 1543.0);
        QCOMPARE(m.publishedAt, parseIsoDate(u"2023-11-20T12:00:05"));
        QCOMPARE(server->requests().size(), 1);
    }

    void hugePageIsCutWithoutReadingTheRest()
    {
        // The description tag sits past the cap; the title is at the top.
        QByteArray head = "<html><head><meta property=\"og:title\" content=\"Huge\"><title>x</title>";
        // The body is padded to 700000 bytes so the description tag starts that far in. totalSize
        // claims 10 MB, and chunkPause slows the sending so the client can hang up long before the
        // end.
        QByteArray body = head + QByteArray(700000 - head.size(), ' ')
            + "<meta property=\"og:description\" content=\"Too far down\">";
        FixtureServer::Reply reply = html(body);
        reply.totalSize = 10 * 1000 * 1000;
        reply.chunkPause = 2ms;
        server->route("example.org", "/huge", reply);

        const Metadata m = fetch(u"https://example.org/huge"_qs);

        QCOMPARE(m.title, u"Huge"_qs);
        QCOMPARE(m.description, QString());
        QTRY_COMPARE(server->abandoned(), 1);
        // The client must read only a prefix: well under 3 MB of the claimed 10 MB were sent.
        QVERIFY2(server->bodyBytesSent() < 3 * 1000 * 1000, qPrintable(QString::number(server->bodyBytesSent())));
    }

    void unescape_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Only the listed named entities, decimal and hex codes are replaced; "&nbsp;" becomes a
        // plain space.
        QTest::addRow("named") << u"&amp; &quot; &#39; &#x27; &lt; &gt; a&nbsp;b"_qs << u"& \" ' ' < > a b"_qs;
        // A single pass: "&amp;lt;" becomes "&lt;", not "<".
        QTest::addRow("one pass") << u"&amp;lt; &amp;#39;"_qs << u"&lt; &#39;"_qs;
        QTest::addRow("numbers") << u"&#1052;&#x43e;&#x1F3D4;"_qs << u"Мо🏔"_qs;
        // Unknown names and the upper-case &AMP; stay as written.
        QTest::addRow("unknown entity stays") << u"&copy; &hellip; &AMP;"_qs << u"&copy; &hellip; &AMP;"_qs;
        QTest::addRow("no semicolon") << u"&amp &#39"_qs << u"&amp &#39"_qs;
        // Codes past U+10FFFF, a lone surrogate and a number too large for any integer type are
        // all left untouched.
        QTest::addRow("no such character")
            << u"&#1114112; &#xD800; &#99999999999999999999;"_qs << u"&#1114112; &#xD800; &#99999999999999999999;"_qs;
    }
    void unescape()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(MetadataParsers::unescape(text), expected);
    }

    // merge keeps the receiver's non-empty fields, fills its empty ones from the other, and
    // replaces the description only when the other's is strictly longer. Merging nullopt changes
    // nothing.
    void mergeKeepsFirstAndLongestDescription()
    {
        Metadata first;
        first.title = u"first"_qs;
        first.description = u"same"_qs;
        Metadata second;
        second.title = u"second"_qs;
        second.author = u"author"_qs;
        second.description = u"SAME"_qs;
        first.merge(second);
        QCOMPARE(first.title, u"first"_qs);
        QCOMPARE(first.author, u"author"_qs);
        QCOMPARE(first.description, u"same"_qs); // equal length: the current one stays
        second.description = u"longer"_qs;
        first.merge(second);
        QCOMPARE(first.description, u"longer"_qs);
        first.merge(std::nullopt);
        QCOMPARE(first.title, u"first"_qs);
    }
};

QTEST_GUILESS_MAIN(TestMetadata)
#include "tst_metadata.moc"
