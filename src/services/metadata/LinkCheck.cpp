#include "services/metadata/LinkCheck.h"

#include "core/LinkParser.h"
#include "core/Source.h"
#include "services/metadata/MetadataService.h"
#include "services/web/Http.h"

#include <QNetworkAccessManager>

namespace {

using Verdict = LinkCheck::Verdict;

// Only these two say the video itself is gone; every other refusal (a 403 of a region, a 429 of a
// busy service, a 5xx) is about this one asking, not about the video.
Verdict byStatus(int status)
{
    if (status == 404 || status == 410)
        return Verdict::gone;
    if (status >= 200 && status < 300)
        return Verdict::alive;
    return Verdict::unknown;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A body is read only as far as a verdict needs: the answers that carry one are short.
constexpr qsizetype kAnswerBytes = 256 * 1024;


} // namespace

LinkCheck::LinkCheck(QNetworkAccessManager *network) : LinkCheck(network, Limits{}) { }

LinkCheck::LinkCheck(QNetworkAccessManager *network, Limits limits) : m_limits(limits)
{
    if (!network) {
        m_own = std::make_unique<QNetworkAccessManager>();
        network = m_own.get();
    }
    m_network = network;
}

LinkCheck::~LinkCheck() = default;

QCoro::Task<LinkCheck::Verdict> LinkCheck::check(Link link) const
{
    const Context ctx{m_network, m_limits};
    try {
        const Source source = Sources::detect(link);
        const auto identity = LinkParser::identify(link);
        switch (source) {
        case Source::youtube: co_return co_await youTube(ctx, link);
        case Source::vimeo:
        case Source::tiktok:
        case Source::reddit: co_return co_await answer(ctx, *MetadataService::oembedUrl(source, link), nullptr);
        case Source::rutube:
            if (identity)
                co_return co_await answer(ctx, MetadataService::rutubeUrl(identity->id()), &LinkVerdicts::fromRutube);
            break;
        case Source::dailymotion:
            if (identity)
                co_return co_await answer(
                    ctx, MetadataService::dailymotionUrl(identity->id(), u"id,status,private"_qs), &LinkVerdicts::fromDailymotion);
            break;
        default: break;
        }
        co_return co_await page(ctx, link);
    } catch (const std::exception &) {
        co_return Verdict::unknown; // no answer is no verdict
    }
}

QCoro::Task<LinkCheck::Verdict> LinkCheck::answer(Context ctx, QUrl url, Verdict (*fromBody)(const QByteArray &))
{
    const Http::Response response
        = co_await Http::get(ctx.network, MetadataService::request(url, MetadataService::desktopAgent),
            {ctx.limits.request, true, kAnswerBytes, Http::Overflow::cut});
    if (fromBody && response.status == 200)
        co_return fromBody(response.body);
    // Dailymotion refuses a private video with 403 and says why in its body.
    if (fromBody && response.status == 403 && fromBody(response.body) == Verdict::gone)
        co_return Verdict::gone;
    co_return byStatus(response.status);
}

QCoro::Task<LinkCheck::Verdict> LinkCheck::youTube(Context ctx, Link link)
{
    const Verdict told = co_await answer(ctx, *MetadataService::oembedUrl(Source::youtube, link), nullptr);
    if (told != Verdict::unknown)
        co_return told;
    // oEmbed refuses a private video and one that may not be embedded alike; the watch page tells
    // them apart.
    const auto identity = LinkParser::identify(link);
    if (!identity)
        co_return Verdict::unknown;
    const Http::Response response = co_await Http::get(ctx.network,
        MetadataService::request(MetadataService::youTubePageUrl(identity->id()), MetadataService::desktopAgent, "en"),
        {ctx.limits.request, true, Http::pageBytes, Http::Overflow::cut});
    co_return response.status == 200 ? LinkVerdicts::fromYouTubePage(response.body) : byStatus(response.status);
}

QCoro::Task<LinkCheck::Verdict> LinkCheck::page(Context ctx, Link link)
{
    const Source source = Sources::detect(link);
    const bool crawler = source == Source::instagram || source == Source::facebook || source == Source::threads;
    QUrl current = link.url();
    for (int step = 0; step <= ctx.limits.redirects; ++step) {
        const Http::Response response = co_await Http::get(ctx.network,
            MetadataService::request(
                current, crawler ? MetadataService::crawlerAgent : MetadataService::desktopAgent, "ru,en;q=0.8"),
            {ctx.limits.request, false, 0, Http::Overflow::cut});
        if (!isRedirect(response.status))
            co_return byStatus(response.status);
        const QUrl location(QString::fromUtf8(response.location), QUrl::StrictMode);
        if (response.location.isEmpty() || !location.isValid())
            co_return Verdict::unknown;
        current = current.resolved(location);
        // A platform that shows nothing to a visitor who has not signed in says nothing of the video.
        if (LinkVerdicts::isSignIn(current))
            co_return Verdict::unknown;
    }
    co_return Verdict::unknown;
}
