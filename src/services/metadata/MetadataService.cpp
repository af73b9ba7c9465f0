/*
 * Gathers metadata for one link by asking each platform the way it answers and merging the
 * answers. fetch drives the path: it resolves a short link, seeds YouTube's thumbnail and ratio,
 * dispatches by source to the oEmbed, site-API or watch-page helpers, and falls back to the page's
 * meta tags while a title, thumbnail or description is missing. The helpers are static and receive
 * a Context copy; because merge keeps the first value per field, the order of calls decides which
 * source wins. Failures are caught and logged in fetch, which returns whatever was learned.
 */
#include "services/metadata/MetadataService.h"

#include "core/Hosts.h"
#include "core/LinkParser.h"
#include "core/Log.h"
#include "data/JsonParse.h"
#include "services/metadata/MetadataParsers.h"
#include "services/web/Http.h"

#include <QNetworkAccessManager>
#include <QUrlQuery>

namespace {

// kVertical is used for shorts and TikTok, and kWide for other YouTube videos.
constexpr double kVertical = 0.5625;
constexpr double kWide = 1.7777777777777777;

QString https(QLatin1String host, const QString &path)
{
    return u"https://"_qs + host + path;
}
QString www(QLatin1String domain)
{
    return u"www."_qs + domain;
}

// Query values as form components: every reserved character escaped, spaces as "+".
QString formComponent(const QString &value)
{
    // The space is exempt from percent-encoding only so it can become +, so "a b&c" becomes
    // a+b%26c.
    return QString::fromLatin1(QUrl::toPercentEncoding(value, " ").replace(' ', '+'));
}

// The outcome of one of two requests that run side by side; the error is kept, not thrown, so
// both are always waited for.
struct Settled
{
    std::optional<Metadata> value;
    std::optional<QString> error;
    // finishedAs is this request's place in finishing order, 1 for the first and 2 for the second,
    // taken from a counter the two share.
    int finishedAs = 0;
};

QCoro::Task<Settled> settle(QCoro::Task<std::optional<Metadata>> task, std::shared_ptr<int> finished)
{
    Settled out;
    try {
        // Catching here turns a throw into a value, so the caller still goes on to await the other
        // task.
        out.value = co_await std::move(task);
    } catch (const std::exception &error) {
        out.error = QString::fromUtf8(error.what());
    }
    out.finishedAs = ++*finished;
    co_return out;
}

} // namespace

const QString MetadataService::desktopAgent = QStringLiteral(
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 15_0) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.0 "
    "Safari/605.1.15");
// Instagram, Facebook and Threads give their meta tags to link-preview crawlers only.
const QString MetadataService::crawlerAgent
    = u"facebookexternalhit/1.1 (+http://www."_qs + Hosts::facebook + u"/externalhit_uatext.php)"_qs;

// A request without a language of its own still says "*": Qt's HTTP layer fills an absent
// Accept-Language with the system locale, and a provider would then answer in the user's language
// rather than its own default. "*" accepts every language, which is what sending none means.
QNetworkRequest MetadataService::request(const QUrl &url, const QString &agent, const char *language)
{
    QNetworkRequest r(url);
    r.setHeader(QNetworkRequest::UserAgentHeader, agent);
    r.setRawHeader("Accept-Language", language);
    return r;
}

std::optional<QUrl> MetadataService::oembedUrl(Source source, const Link &link)
{
    QString endpoint;
    QList<std::pair<QString, QString>> extra;
    switch (source) {
    case Source::youtube: endpoint = u"https://"_qs + www(Hosts::youTube) + u"/oembed"_qs; break;
    case Source::vimeo:
        endpoint = https(Hosts::vimeo, u"/api/oembed.json"_qs);
        extra = {{u"width"_qs, u"1280"_qs}, {u"dnt"_qs, u"1"_qs}};
        break;
    case Source::tiktok: endpoint = u"https://"_qs + www(Hosts::tikTok) + u"/oembed"_qs; break;
    case Source::reddit: endpoint = u"https://"_qs + www(Hosts::reddit) + u"/oembed"_qs; break;
    default: return std::nullopt;
    }
    // The link is form-encoded so its own ? and & cannot split this query.
    QString query = u"url="_qs + formComponent(link.toString()) + u"&format=json"_qs;
    for (const auto &[name, value] : extra)
        query += u'&' + formComponent(name) + u'=' + formComponent(value);
    QUrl url(endpoint);
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

QUrl MetadataService::youTubePageUrl(const QString &id)
{
    QUrl url(u"https://"_qs + www(Hosts::youTube) + u"/watch"_qs);
    url.setQuery(u"v="_qs + id + u"&hl=en"_qs);
    return url;
}

QUrl MetadataService::rutubeUrl(const QString &id)
{
    QUrl url(https(Hosts::rutube, u"/api/video/"_qs + id + u'/'));
    url.setQuery(u"format=json"_qs);
    return url;
}

QUrl MetadataService::dailymotionUrl(const QString &id, const QString &fields)
{
    QUrl url(u"https://api."_qs + Hosts::dailymotion + u"/video/"_qs + id);
    // The default list names exactly the keys fromDailymotion reads; a caller asking other
    // questions passes its own list.
    url.setQuery(u"fields="_qs
        + (fields.isEmpty() ? u"title,description,duration,thumbnail_720_url,owner.screenname,owner.url,aspect_ratio,"
                              "created_time"_qs
                            : fields));
    return url;
}

MetadataService::MetadataService(QNetworkAccessManager *network) : MetadataService(network, Limits{}) { }

MetadataService::MetadataService(QNetworkAccessManager *network, Limits limits) : m_limits(limits)
{
    // Without a given manager, the service owns one in m_own and m_network points at it; a given
    // manager stays the caller's.
    if (!network) {
        m_own = std::make_unique<QNetworkAccessManager>();
        network = m_own.get();
    }
    m_network = network;
}

MetadataService::~MetadataService() = default;

QCoro::Task<Metadata> MetadataService::fetch(Link link) const
{
    const Context ctx{m_network, m_limits};
    Metadata result;

    // Resolution comes first so that identification, source detection and the page request all
    // work on the target; resolvedUrl is set only when resolve returned a different link.
    if (LinkParser::needsResolution(link)) {
        if (const auto target = co_await resolve(ctx, link)) {
            link = LinkParser::normalize(*target);
            result.resolvedUrl = link;
        }
    }

    const auto identity = LinkParser::identify(link);
    if (identity && identity->source() == Source::youtube) {
        // These are set before any merge, and merge only fills empty fields, so this thumbnail and
        // ratio win over anything the answers give.
        result.thumbnailUrl = https(Hosts::youTubeImages, u"/vi/"_qs + identity->id() + u"/hqdefault.jpg"_qs);
        result.aspectRatio = identity->kind() == LinkKind::short_ ? kVertical : kWide;
    }

    const Source source = Sources::detect(link);
    // A throw from any step below skips the remaining steps, but what was merged before it stays
    // in result.
    try {
        switch (source) {
        case Source::youtube: co_await fromYouTube(ctx, link, identity, result); break;
        case Source::vimeo: result.merge(co_await oembed(ctx, source, link)); break;
        case Source::tiktok:
            result.merge(co_await oembed(ctx, source, link));
            // A TikTok answer without a size falls back to the vertical ratio.
            if (!result.aspectRatio)
                result.aspectRatio = kVertical;
            break;
        case Source::reddit: result.merge(co_await oembed(ctx, source, link)); break;
        case Source::rutube:
            // Rutube and Dailymotion are asked by video id, so without an identity they go
            // straight to the page fallback.
            if (identity)
                result.merge(co_await rutube(ctx, identity->id()));
            break;
        case Source::dailymotion:
            if (identity)
                result.merge(co_await dailymotion(ctx, identity->id()));
            break;
        default: break; // the others answer nothing useful to a program; their pages do
        }
        // The page is read only while a title, thumbnail or description is missing; merged last,
        // it fills gaps and never replaces an answer.
        if (result.title.isEmpty() || !result.thumbnailUrl || result.description.isEmpty())
            result.merge(co_await page(ctx, link, source));
    } catch (const std::exception &error) {
        qCWarning(lcMetadata).noquote() << u"Kavrel: metadata for "_qs + link.toString() + u" failed: "_qs
                + QString::fromUtf8(error.what());
    }

    // Shorts and TikTok are always vertical, overriding any ratio a source reported, even after a
    // caught failure.
    if (identity && (identity->kind() == LinkKind::short_ || identity->source() == Source::tiktok))
        result.aspectRatio = kVertical;
    co_return result;
}

QCoro::Task<> MetadataService::fromYouTube(Context ctx, Link link, std::optional<Identity> identity, Metadata &result)
{
    // Both requests run at once and both are waited for; if either fails neither is merged.
    auto finished = std::make_shared<int>(0);
    // Both requests go through settle with the same counter, so a failure is held as a value and
    // the finishing order is recorded.
    auto oembedTask = settle(oembed(ctx, Source::youtube, link), finished);
    std::optional<Settled> pageResult;
    if (identity) {
        auto pageTask = settle(youTubePage(ctx, *identity), finished);
        pageResult = co_await std::move(pageTask);
    }
    const Settled oembedResult = co_await std::move(oembedTask);

    // The first failure in time is the one reported.
    const Settled *failed = oembedResult.error ? &oembedResult : nullptr;
    // The page's error replaces the oembed one only when it finished first, so when both fail the
    // one with finishedAs 1 is thrown.
    if (pageResult && pageResult->error && (!failed || pageResult->finishedAs < failed->finishedAs))
        failed = &*pageResult;
    if (failed)
        throw Http::Error(failed->error->toStdString());
    // Oembed merges before the page, so where both give a field the oembed value stays.
    result.merge(oembedResult.value);
    if (pageResult)
        result.merge(pageResult->value);
}

QCoro::Task<std::optional<Link>> MetadataService::resolve(Context ctx, Link link)
{
    const Link start = link;
    Link current = link;
    try {
        // At most limits.redirects hops are followed; running out leaves current at the last hop,
        // which is still returned if it differs from the start.
        for (int step = 0; step < ctx.limits.redirects; ++step) {
            // Only the head matters: the body is never read.
            const Http::Response response = co_await Http::get(
                ctx.network, request(current.url(), desktopAgent), {ctx.limits.request, false, 0, Http::Overflow::cut});
            const int status = response.status;
            const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
            if (!redirect || response.location.isEmpty())
                break;
            const QUrl location(QString::fromUtf8(response.location), QUrl::StrictMode);
            if (!location.isValid())
                co_return std::nullopt;
            const auto next = Link::parse(current.url().resolved(location).toString(QUrl::FullyEncoded));
            if (!next)
                co_return std::nullopt;
            current = *next;
            // Stops as soon as a hop is a link identify recognises, even if that link would
            // redirect further.
            if (LinkParser::identify(current))
                break;
        }
    } catch (const std::exception &) {
        co_return std::nullopt; // a link that cannot be followed is simply kept as it is
    }
    if (current == start)
        co_return std::nullopt;
    co_return current;
}

QCoro::Task<std::optional<rapidjson::Document>> MetadataService::json(Context ctx, QUrl url)
{
    const Http::Response response
        = co_await Http::get(ctx.network, request(url, desktopAgent), {ctx.limits.request, true, Http::jsonBytes});
    // Any status other than 200 means no answer rather than a failure, while a 200 whose body is
    // not valid JSON throws.
    if (response.status != 200)
        co_return std::nullopt;
    rapidjson::Document doc;
    const auto parsed = JsonParse::parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseFullPrecisionFlag>(
        doc, response.body.constData(), size_t(response.body.size()));
    if (parsed.IsError())
        throw Http::Error("invalid JSON: " + JsonParse::errorText(parsed).toStdString());
    if (!doc.IsObject())
        co_return std::nullopt;
    co_return std::move(doc);
}

QCoro::Task<std::optional<Metadata>> MetadataService::oembed(Context ctx, Source source, Link link)
{
    // oembedUrl has an endpoint only for YouTube, Vimeo, TikTok and Reddit, and it is dereferenced
    // here, so oembed must be called for those sources only, as fetch and fromYouTube do.
    const auto doc = co_await json(ctx, *oembedUrl(source, link));
    if (!doc)
        co_return std::nullopt;
    co_return MetadataParsers::fromOEmbed(*doc);
}

QCoro::Task<std::optional<Metadata>> MetadataService::youTubePage(Context ctx, Identity identity)
{
    const Http::Response response = co_await Http::get(ctx.network, request(youTubePageUrl(identity.id()), desktopAgent, "en"),
        {ctx.limits.request, true, Http::pageBytes});
    if (response.status != 200)
        co_return std::nullopt;
    co_return MetadataParsers::fromYouTubePage(QString::fromUtf8(response.body));
}

QCoro::Task<std::optional<Metadata>> MetadataService::rutube(Context ctx, QString id)
{
    const auto doc = co_await json(ctx, rutubeUrl(id));
    if (!doc)
        co_return std::nullopt;
    co_return MetadataParsers::fromRutube(*doc);
}

QCoro::Task<std::optional<Metadata>> MetadataService::dailymotion(Context ctx, QString id)
{
    const auto doc = co_await json(ctx, dailymotionUrl(id));
    if (!doc)
        co_return std::nullopt;
    co_return MetadataParsers::fromDailymotion(*doc);
}

QCoro::Task<std::optional<Metadata>> MetadataService::page(Context ctx, Link link, Source source)
{
    const bool crawler = source == Source::instagram || source == Source::facebook || source == Source::threads;
    const Http::Response response
        = co_await Http::get(ctx.network, request(link.url(), crawler ? crawlerAgent : desktopAgent, "ru,en;q=0.8"),
            {ctx.limits.request, true, ctx.limits.pageBytes, Http::Overflow::cut});
    // Any status below 400 is parsed, not only 200 as in json, so a page answering 203 still gives
    // its meta tags.
    if (response.status >= 400)
        co_return std::nullopt;
    co_return MetadataParsers::fromPage(QString::fromUtf8(response.body), link);
}
