#include "core/Source.h"

#include "core/L10n.h"
#include "core/Link.h"

#include <array>

namespace {
constexpr std::array<const char16_t *, Sources::count> kNames = {
    u"youtube",   u"instagram", u"tiktok",   u"vimeo", u"x",       u"facebook",
    u"vk",        u"rutube",    u"twitch",   u"pinterest", u"reddit", u"telegram",
    u"dzen",      u"threads",   u"dailymotion", u"web"};
} // namespace

Source Sources::detect(const Link &link)
{
    const QString host = link.host();
    if (host.endsWith(u"youtube.com") || host == u"youtu.be")
        return Source::youtube;
    if (host.endsWith(u"tiktok.com"))
        return Source::tiktok;
    return Source::web;
}

Source Sources::fromName(const QString &name)
{
    for (int i = 0; i < count; ++i)
        if (name == QStringView(kNames[i]))
            return Source(i);
    return Source::web;
}

QString Sources::name(Source source) { return QString::fromUtf16(kNames[int(source)]); }

QString Sources::displayName(Source source)
{
    switch (source) {
    case Source::vk: return tr(QStringLiteral("VK Видео"));
    case Source::dzen: return tr(QStringLiteral("Дзен"));
    case Source::web: return tr(QStringLiteral("Сайт"));
    default: break;
    }
    static const std::array<const char *, Sources::count> display = {
        "YouTube", "Instagram", "TikTok", "Vimeo", "X", "Facebook", "", "Rutube",
        "Twitch", "Pinterest", "Reddit", "Telegram", "", "Threads", "Dailymotion", ""};
    return QString::fromLatin1(display[int(source)]);
}
