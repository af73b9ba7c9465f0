#pragma once

#include "core/Identity.h"
#include "core/Link.h"
#include "core/Source.h"
#include "services/metadata/Metadata.h"

#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <rapidjson/document.h>

class QNetworkAccessManager;

// Turns a saved link into metadata: asks each platform the way it answers best (oEmbed, a site
// API, YouTube's watch page) and falls back to the page's own meta tags. Never fails; whatever it
// does not learn stays empty. Several fetches may run at once; they share nothing but the network
// access manager.
class MetadataService
{
public:
    struct Limits
    {
        std::chrono::milliseconds request{12000}; // per request; per step of a redirect chain
        int redirects = 6;
        qsizetype pageBytes = 600000; // a page is read no further
    };

    // Requests go through the given manager (tests hand one that sends them to a local server);
    // without one the service makes its own.
    explicit MetadataService(QNetworkAccessManager *network = nullptr);
    MetadataService(QNetworkAccessManager *network, Limits limits);
    ~MetadataService();

    [[nodiscard]] QCoro::Task<Metadata> fetch(Link link) const;

    static const QString desktopAgent;
    static const QString crawlerAgent;

    // The addresses each platform answers at, for those that ask it other questions of a link.
    // The platform's oEmbed answer for a link; none for a platform without one.
    [[nodiscard]] static std::optional<QUrl> oembedUrl(Source source, const Link &link);
    [[nodiscard]] static QUrl youTubePageUrl(const QString &id);
    [[nodiscard]] static QUrl rutubeUrl(const QString &id);
    // Dailymotion's API answer for a video, with the fields given (those the fetch reads, when none).
    [[nodiscard]] static QUrl dailymotionUrl(const QString &id, const QString &fields = {});
    [[nodiscard]] static QNetworkRequest request(const QUrl &url, const QString &agent, const char *language = "*");

private:
    // What a fetch needs, copied into it, so it never reaches back into the service after a wait.
    struct Context
    {
        QPointer<QNetworkAccessManager> network;
        Limits limits;
    };

    static QCoro::Task<std::optional<Link>> resolve(Context ctx, Link link);
    static QCoro::Task<std::optional<Metadata>> oembed(Context ctx, Source source, Link link);
    static QCoro::Task<std::optional<Metadata>> youTubePage(Context ctx, Identity identity);
    static QCoro::Task<std::optional<Metadata>> rutube(Context ctx, QString id);
    static QCoro::Task<std::optional<Metadata>> dailymotion(Context ctx, QString id);
    static QCoro::Task<std::optional<Metadata>> page(Context ctx, Link link, Source source);
    static QCoro::Task<std::optional<rapidjson::Document>> json(Context ctx, QUrl url);
    static QCoro::Task<> fromYouTube(Context ctx, Link link, std::optional<Identity> identity, Metadata &result);

    std::unique_ptr<QNetworkAccessManager> m_own;
    QPointer<QNetworkAccessManager> m_network;
    Limits m_limits;
};
