#pragma once

#include <QString>

class Link;

// The platforms a saved link can come from. The order is part of the contract: detection tests
// hosts in this order and the source filter lists them in it.
enum class Source : quint8 {
    youtube,
    instagram,
    tiktok,
    vimeo,
    x,
    facebook,
    vk,
    rutube,
    twitch,
    pinterest,
    reddit,
    telegram,
    dzen,
    threads,
    dailymotion,
    web,
};

class Sources
{
public:
    static constexpr int count = 16;
    // By the host alone; path and query are not looked at.
    [[nodiscard]] static Source detect(const Link &link);
    [[nodiscard]] static Source detectHost(const QString &host);
    [[nodiscard]] static Source fromName(const QString &name); // unknown names give web
    [[nodiscard]] static QString name(Source source); // the stored value name
    [[nodiscard]] static QString displayName(Source source);
    [[nodiscard]] static QString openTitle(Source source); // the label of "open outside the program"
    [[nodiscard]] static QString icon(Source source); // a glyph name of the icon font

    // True when host is domain or any sub-domain of it.
    [[nodiscard]] static bool onDomain(QStringView host, QLatin1String domain);
};
