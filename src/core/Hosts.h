#pragma once

#include <QLatin1String>

// The services' public host names, by role. Detection, canonical hosts, wrappers, short links and
// embed addresses all take their hosts from here, so a service that moves is changed in one place.
struct Hosts
{
    // YouTube
    static constexpr QLatin1String youTube{"youtube.com"};
    static constexpr QLatin1String youTubeShort{"youtu.be"};
    static constexpr QLatin1String youTubeNoCookie{"youtube-nocookie.com"};
    static constexpr QLatin1String youTubeImages{"i.ytimg.com"};
    // Instagram
    static constexpr QLatin1String instagram{"instagram.com"};
    static constexpr QLatin1String instagramShort{"instagr.am"};
    // TikTok
    static constexpr QLatin1String tikTok{"tiktok.com"};
    // Vimeo
    static constexpr QLatin1String vimeo{"vimeo.com"};
    static constexpr QLatin1String vimeoPlayer{"player.vimeo.com"};
    // X
    static constexpr QLatin1String x{"x.com"};
    static constexpr QLatin1String twitter{"twitter.com"};
    static constexpr QLatin1String xShortener{"t.co"};
    // Facebook and Messenger
    static constexpr QLatin1String facebook{"facebook.com"};
    static constexpr QLatin1String facebookShort{"fb.com"};
    static constexpr QLatin1String facebookVideoShort{"fb.watch"};
    static constexpr QLatin1String messenger{"messenger.com"};
    // VK
    static constexpr QLatin1String vkCom{"vk.com"};
    static constexpr QLatin1String vkRu{"vk.ru"};
    static constexpr QLatin1String vkVideo{"vkvideo.ru"};
    static constexpr QLatin1String vkShortener{"vk.cc"};
    // Rutube, Twitch
    static constexpr QLatin1String rutube{"rutube.ru"};
    static constexpr QLatin1String twitch{"twitch.tv"};
    // Pinterest: the short-link domain, the .com domain, and the name that every country domain carries
    static constexpr QLatin1String pinterestShort{"pin.it"};
    static constexpr QLatin1String pinterest{"pinterest.com"};
    static constexpr QLatin1String pinterestName{"pinterest"};
    // Reddit
    static constexpr QLatin1String reddit{"reddit.com"};
    static constexpr QLatin1String redditShort{"redd.it"};
    // Telegram
    static constexpr QLatin1String telegramShort{"t.me"};
    static constexpr QLatin1String telegramLong{"telegram.me"};
    // Dzen
    static constexpr QLatin1String dzen{"dzen.ru"};
    // Threads
    static constexpr QLatin1String threadsNet{"threads.net"};
    static constexpr QLatin1String threadsCom{"threads.com"};
    // Dailymotion
    static constexpr QLatin1String dailymotion{"dailymotion.com"};
    static constexpr QLatin1String dailymotionShort{"dai.ly"};
    // Search engines whose result links wrap the real target
    static constexpr QLatin1String googleCom{"google.com"};
    static constexpr QLatin1String googleRu{"google.ru"};
    // Link shorteners that belong to no source
    static constexpr QLatin1String bitly{"bit.ly"};
    static constexpr QLatin1String yandexClick{"clck.ru"};
    static constexpr QLatin1String googleShortener{"goo.gl"};
    static constexpr QLatin1String tinyUrl{"tinyurl.com"};
    static constexpr QLatin1String soundCloud{"soundcloud.com"};
    static constexpr QLatin1String spotifyShort{"spotify.link"};
    // Music services: a link to one of them makes a video music. YouTube Music, Apple Music and
    // Yandex Music are the "music." hosts of YouTube, Apple and Yandex (any Yandex country ending).
    static constexpr QLatin1String spotify{"spotify.com"};
    static constexpr QLatin1String apple{"apple.com"};
    static constexpr QLatin1String yandexName{"yandex"};
    static constexpr QLatin1String deezer{"deezer.com"};
    static constexpr QLatin1String bandcamp{"bandcamp.com"};
    static constexpr QLatin1String zvuk{"zvuk.com"};
    static constexpr QLatin1String audiomack{"audiomack.com"};
    static constexpr QLatin1String suno{"suno.com"};
    static constexpr QLatin1String udio{"udio.com"};
};
