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
    [[nodiscard]] static Source detect(const Link &link);
    [[nodiscard]] static Source fromName(const QString &name); // unknown names give web
    [[nodiscard]] static QString name(Source source);          // the stored value name
    [[nodiscard]] static QString displayName(Source source);
};
