/*
 * Maps link hosts to Source values, and each Source to its stored name, shown name, open label and
 * icon. One table indexed by the enum's value holds the per-source strings, so its rows must stay
 * in enum order. Detection instead runs fixed host checks in the same order and falls back to web.
 * Host matching goes through onDomain, which accepts the domain itself or a sub-domain, never a
 * longer name that merely ends with it.
 */
#include "core/Source.h"

#include "core/Hosts.h"
#include "core/L10n.h"
#include "core/Link.h"

#include <array>
#include <initializer_list>

namespace {

struct SourceRow
{
    const char *name;
    const char *displayName; // brand names are shown as written; the Russian ones are translated
    bool translated;
    const char *icon;
};

// Row i describes Source(i): fromName returns a row's index as the Source, and name, displayName
// and icon index the table by the enum's value.
constexpr std::array<SourceRow, Sources::count> kRows = {{
    {"youtube", "YouTube", false, "play_rectangle_fill"},
    {"instagram", "Instagram", false, "photo_camera_solid"},
    {"tiktok", "TikTok", false, "music_note"},
    {"vimeo", "Vimeo", false, "video_camera_solid"},
    {"x", "X", false, "at"},
    {"facebook", "Facebook", false, "f_cursive"},
    {"vk", "VK Видео", true, "play_circle_fill"},
    {"rutube", "Rutube", false, "play_circle"},
    {"twitch", "Twitch", false, "game_controller_solid"},
    {"pinterest", "Pinterest", false, "pin_fill"},
    {"reddit", "Reddit", false, "chat_bubble_2_fill"},
    {"telegram", "Telegram", false, "paperplane_fill"},
    {"dzen", "Дзен", true, "sparkles"},
    {"threads", "Threads", false, "at_circle_fill"},
    {"dailymotion", "Dailymotion", false, "play_rectangle"},
    {"web", "Сайт", true, "globe"},
}};

bool onAny(QStringView host, std::initializer_list<QLatin1String> domains)
{
    for (const QLatin1String domain : domains)
        if (Sources::onDomain(host, domain))
            return true;
    return false;
}

} // namespace

bool Sources::onDomain(QStringView host, QLatin1String domain)
{
    // Example: host "m.youtube.com" and domain "youtube.com" share the suffix and the character
    // before it is a dot, so true; for "notyoutube.com" that character is "t", so false. The
    // comparison is case-sensitive.
    if (!host.endsWith(domain))
        return false;
    return host.size() == domain.size() || host.at(host.size() - domain.size() - 1) == u'.';
}

Source Sources::detect(const Link &link)
{
    return detectHost(link.host());
}

Source Sources::detectHost(const QString &rawHost)
{
    // onDomain compares case-sensitively, so the host is lowered once here; the first check that
    // matches decides, and a host that matches none is web.
    const QString host = rawHost.toLower();
    if (onAny(host, {Hosts::youTube, Hosts::youTubeShort, Hosts::youTubeNoCookie}))
        return Source::youtube;
    if (onAny(host, {Hosts::instagram, Hosts::instagramShort}))
        return Source::instagram;
    if (onDomain(host, Hosts::tikTok))
        return Source::tiktok;
    if (onDomain(host, Hosts::vimeo))
        return Source::vimeo;
    if (onAny(host, {Hosts::x, Hosts::twitter}))
        return Source::x;
    if (onAny(host, {Hosts::facebook, Hosts::facebookShort, Hosts::facebookVideoShort}))
        return Source::facebook;
    if (onAny(host, {Hosts::vkCom, Hosts::vkRu, Hosts::vkVideo}))
        return Source::vk;
    if (onDomain(host, Hosts::rutube))
        return Source::rutube;
    if (onDomain(host, Hosts::twitch))
        return Source::twitch;
    // Pinterest runs a domain per country; they all carry its name followed by a dot.
    if (onDomain(host, Hosts::pinterestShort) || host.contains(QString(Hosts::pinterestName) + u'.'))
        return Source::pinterest;
    if (onAny(host, {Hosts::reddit, Hosts::redditShort}))
        return Source::reddit;
    if (onAny(host, {Hosts::telegramShort, Hosts::telegramLong}))
        return Source::telegram;
    if (onDomain(host, Hosts::dzen))
        return Source::dzen;
    if (onAny(host, {Hosts::threadsNet, Hosts::threadsCom}))
        return Source::threads;
    if (onAny(host, {Hosts::dailymotion, Hosts::dailymotionShort}))
        return Source::dailymotion;
    return Source::web;
}

Source Sources::fromName(const QString &name)
{
    // An exact, case-sensitive linear search over the count rows.
    for (int i = 0; i < count; ++i)
        if (name == QLatin1String(kRows[i].name))
            return Source(i);
    return Source::web;
}

QString Sources::name(Source source)
{
    return QString::fromLatin1(kRows[int(source)].name);
}

QString Sources::displayName(Source source)
{
    const SourceRow &row = kRows[int(source)];
    // The literal is decoded as UTF-8 because the translated names hold non-Latin letters.
    const QString text = QString::fromUtf8(row.displayName);
    return row.translated ? tr(text) : text;
}

QString Sources::openTitle(Source source)
{
    if (source == Source::web)
        return tr(QStringLiteral("Открыть в браузере"));
    // Every other source fills the {app} placeholder with its shown name, already translated where
    // its row asks for it.
    return trf(QStringLiteral("Открыть в {app}"), {{QStringLiteral("app"), displayName(source)}});
}

QString Sources::icon(Source source)
{
    return QString::fromLatin1(kRows[int(source)].icon);
}
