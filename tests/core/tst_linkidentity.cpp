/*
 * Tests LinkParser::identify, which maps a link to an Identity made of source, id, kind and an
 * optional hash, and also tests Identity::key. The describe helper flattens that result into one
 * string, so each table row is a single comparison. Rows are grouped by service and cover the
 * accepted path shapes, id lengths and characters, which query item is used, case folding, and
 * links that must give no identity.
 */
#include "core/LinkParser.h"

#include <QTest>

namespace {

// "source id kind hash" of a link's identity, or "" when it has none.
QString describe(const QString &url)
{
    // "(no link)" keeps a fixture that fails to parse apart from a parsed link with no identity,
    // which gives "".
    const auto link = Link::parse(url);
    if (!link)
        return QStringLiteral("(no link)");
    const auto identity = LinkParser::identify(*link);
    if (!identity)
        return {};
    // The source and kind are written with Sources::name and Identity::kindName, which give the
    // lower-case words seen in the rows. The hash is added as " #value" only when present, e.g.
    // "vimeo 123456 video #abcdef1234".
    QString text
        = Sources::name(identity->source()) + u' ' + identity->id() + u' ' + Identity::kindName(identity->kind());
    if (identity->hash())
        text += u" #"_qs + *identity->hash();
    return text;
}

} // namespace

class TestLinkIdentity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void identify_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("identity");
        // YouTube
        QTest::addRow("yt short host") << "https://youtu.be/dQw4w9WgXcQ"
                                       << "youtube dQw4w9WgXcQ video";
        // youtu.be takes the first 11 characters of a longer segment, while a 10-character one is
        // rejected.
        QTest::addRow("yt short host, long segment") << "https://youtu.be/dQw4w9WgXcQxyz"
                                                     << "youtube dQw4w9WgXcQ video";
        QTest::addRow("yt short host, bad id") << "https://youtu.be/dQw4w9WgXc"
                                               << "";
        // A marker path such as /shorts/ on the short host gives no identity.
        QTest::addRow("yt short host, marker path") << "https://youtu.be/shorts/dQw4w9WgXcQ"
                                                    << "";
        QTest::addRow("yt watch") << "https://www.youtube.com/watch?v=dQw4w9WgXcQ"
                                  << "youtube dQw4w9WgXcQ video";
        // A v value longer than 11 is cut to its first 11 characters.
        QTest::addRow("yt v longer than 11") << "https://youtube.com/watch?v=dQw4w9WgXcQ123"
                                             << "youtube dQw4w9WgXcQ video";
        // A v value with a character outside the id alphabet is skipped, and the id from the embed
        // path is used instead.
        QTest::addRow("yt v with bad character falls through") << "https://youtube.com/embed/abcdefghijk?v=dQw4w9WgX!Q"
                                                               << "youtube abcdefghijk video";
        // A v item on the live path still yields kind live.
        QTest::addRow("yt v on live path") << "https://youtube.com/live?v=dQw4w9WgXcQ"
                                           << "youtube dQw4w9WgXcQ live";
        QTest::addRow("yt shorts") << "https://youtube.com/shorts/dQw4w9WgXcQ"
                                   << "youtube dQw4w9WgXcQ short";
        QTest::addRow("yt live") << "https://www.youtube.com/live/dQw4w9WgXcQ?feature=share"
                                 << "youtube dQw4w9WgXcQ live";
        // Path markers are matched without regard to case.
        QTest::addRow("yt marker in upper case") << "https://youtube.com/SHORTS/dQw4w9WgXcQ"
                                                 << "youtube dQw4w9WgXcQ short";
        QTest::addRow("yt embed") << "https://www.youtube-nocookie.com/embed/dQw4w9WgXcQ"
                                  << "youtube dQw4w9WgXcQ video";
        // The videoseries and live_stream embed paths are not treated as video ids.
        QTest::addRow("yt playlist player") << "https://www.youtube.com/embed/videoseries?list=PL1"
                                            << "";
        QTest::addRow("yt channel live stream") << "https://www.youtube.com/embed/live_stream?channel=UC1"
                                                << "";
        QTest::addRow("yt channel") << "https://www.youtube.com/@channel"
                                    << "";
        QTest::addRow("yt image host is no video") << "https://i.ytimg.com/vi/dQw4w9WgXcQ/hqdefault.jpg"
                                                   << "";
        // Instagram
        QTest::addRow("ig reel") << "https://www.instagram.com/reel/C1a2B3c4D5e/"
                                 << "instagram C1a2B3c4D5e short";
        QTest::addRow("ig reels") << "https://www.instagram.com/reels/C1a2B3c4D5e/"
                                  << "instagram C1a2B3c4D5e short";
        QTest::addRow("ig post") << "https://instagr.am/p/C1a2B3c4D5e"
                                 << "instagram C1a2B3c4D5e post";
        QTest::addRow("ig tv") << "https://www.instagram.com/tv/C1a2B3c4D5e"
                               << "instagram C1a2B3c4D5e video";
        // An id after a user name in the second segment is accepted, but the next row shows that
        // the third segment is not.
        QTest::addRow("ig post second") << "https://www.instagram.com/natgeo/p/C1a2B3c4D5e"
                                        << "instagram C1a2B3c4D5e post";
        QTest::addRow("ig reel third") << "https://www.instagram.com/a/b/reel/C1a2B3c4D5e"
                                       << "";
        // audio in the id position is rejected, under both p and reels.
        QTest::addRow("ig audio") << "https://www.instagram.com/p/audio/123456"
                                  << "";
        QTest::addRow("ig reels audio") << "https://www.instagram.com/reels/audio/123456789"
                                        << "";
        // A 4-character id is too short.
        QTest::addRow("ig too short") << "https://www.instagram.com/p/Ab12"
                                      << "";
        QTest::addRow("ig share") << "https://www.instagram.com/share/reel/C1a2B3c4D5e"
                                  << "";
        QTest::addRow("ig stories") << "https://www.instagram.com/stories/user/3123456789"
                                    << "";
        // A dot inside the id makes the whole link unrecognised.
        QTest::addRow("ig bad characters") << "https://www.instagram.com/p/C1a2B.c4D5e"
                                           << "";
        // TikTok
        QTest::addRow("tt video") << "https://www.tiktok.com/@u/video/7312345678901234567"
                                  << "tiktok 7312345678901234567 short";
        // Seven digits are rejected, while eight digits followed by letters give those eight
        // digits.
        QTest::addRow("tt 7 digits") << "https://www.tiktok.com/@u/video/1234567"
                                     << "";
        QTest::addRow("tt digits then text") << "https://www.tiktok.com/@u/video/12345678abc"
                                             << "tiktok 12345678 short";
        QTest::addRow("tt photo") << "https://www.tiktok.com/@u/photo/7312345678901234567"
                                  << "tiktok 7312345678901234567 photo";
        QTest::addRow("tt embed") << "https://www.tiktok.com/embed/v2/7312345678901234567"
                                  << "tiktok 7312345678901234567 short";
        QTest::addRow("tt player") << "https://www.tiktok.com/player/v1/7312345678901234567"
                                   << "tiktok 7312345678901234567 short";
        QTest::addRow("tt item_id") << "https://m.tiktok.com/share/video?item_id=7312345678901234567"
                                    << "tiktok 7312345678901234567 short";
        QTest::addRow("tt share_item_id") << "https://www.tiktok.com/x?share_item_id=7312345678901234567"
                                          << "tiktok 7312345678901234567 short";
        // item_id is looked at first; when it is invalid the result is empty, and share_item_id is
        // not tried.
        QTest::addRow("tt item_id wins when bad")
            << "https://www.tiktok.com/x?item_id=1&share_item_id=7312345678901234567"
            << "";
        // The vm host and the /t/ path give no identity even with a long number in the path.
        QTest::addRow("tt vm host") << "https://vm.tiktok.com/7312345678901234567/"
                                    << "";
        QTest::addRow("tt t path") << "https://www.tiktok.com/t/7312345678901234567/"
                                   << "";
        // Vimeo
        QTest::addRow("vimeo") << "https://vimeo.com/123456"
                               << "vimeo 123456 video";
        // A second segment of 10 hex characters is taken as the hash, but a 5-character one is
        // ignored.
        QTest::addRow("vimeo hash segment") << "https://vimeo.com/123456/abcdef1234"
                                            << "vimeo 123456 video #abcdef1234";
        QTest::addRow("vimeo short hex is no hash") << "https://vimeo.com/123456/abcde"
                                                    << "vimeo 123456 video";
        QTest::addRow("vimeo h parameter") << "https://player.vimeo.com/video/123456?h=ff00aa"
                                           << "vimeo 123456 video #ff00aa";
        // The id is the last all-digit segment, so the channel path still gives 987654.
        QTest::addRow("vimeo last digits") << "https://vimeo.com/channels/staffpicks/987654"
                                           << "vimeo 987654 video";
        // A showcase number alone is not a video, while a video number after showcase is.
        QTest::addRow("vimeo showcase") << "https://vimeo.com/showcase/123456"
                                        << "";
        QTest::addRow("vimeo showcase video") << "https://vimeo.com/showcase/123/video/456"
                                              << "vimeo 456 video";
        QTest::addRow("vimeo user") << "https://vimeo.com/user/123456"
                                    << "";
        QTest::addRow("vimeo no digits") << "https://vimeo.com/about"
                                         << "";
        // X
        QTest::addRow("x status") << "https://x.com/user/status/1234567890123?s=20"
                                  << "x 1234567890123 post";
        // twitter.com and statuses map to the same x source as x.com and status.
        QTest::addRow("twitter statuses") << "https://twitter.com/user/statuses/12345"
                                          << "x 12345 post";
        // Trailing letters are cut off the number, and a 4-digit number is too short.
        QTest::addRow("x digits then text") << "https://x.com/u/status/123456photo"
                                            << "x 123456 post";
        QTest::addRow("x too short") << "https://x.com/u/status/1234"
                                     << "";
        // Facebook
        QTest::addRow("fb watch") << "https://www.facebook.com/watch/?v=1234567890"
                                  << "facebook 1234567890 video";
        QTest::addRow("fb video_id") << "https://www.facebook.com/video.php?video_id=12345"
                                     << "facebook 12345 video";
        QTest::addRow("fb videos path") << "https://www.facebook.com/page/videos/title/1234567890/"
                                        << "facebook 1234567890 video";
        // When the videos path has several number segments, the last one is the id.
        QTest::addRow("fb videos path, last digits") << "https://www.facebook.com/page/videos/111111/222222/"
                                                     << "facebook 222222 video";
        QTest::addRow("fb reel") << "https://www.facebook.com/reel/987654321"
                                 << "facebook 987654321 short";
        // Share and fb.watch links give no identity even when they carry a v item.
        QTest::addRow("fb share") << "https://www.facebook.com/share/v/12345678/?v=1234567890"
                                  << "";
        QTest::addRow("fb.watch") << "https://fb.watch/abc123/?v=1234567890"
                                  << "";
        // VK
        QTest::addRow("vk video path") << "https://vk.com/video-12345_67890"
                                       << "vk -12345_67890 video";
        QTest::addRow("vk clip path") << "https://vk.com/clip-12345_67890"
                                      << "vk -12345_67890 short";
        QTest::addRow("vk video domain") << "https://vkvideo.ru/video12345_67890?list=x"
                                         << "vk 12345_67890 video";
        // z is percent-decoded and the part after the slash is dropped, leaving -1_2.
        QTest::addRow("vk z parameter") << "https://vk.com/feed?z=video-1_2%2Fpl_cat"
                                        << "vk -1_2 video";
        QTest::addRow("vk z clip") << "https://vk.com/feed?z=clip-1_2"
                                   << "vk -1_2 short";
        QTest::addRow("vk w parameter") << "https://vk.ru/wall1?w=video3_4"
                                        << "vk 3_4 video";
        // The oid and id items are joined with an underscore, and hash becomes the identity hash.
        QTest::addRow("vk embed") << "https://vk.com/video_ext.php?oid=-1&id=2&hash=ab12"
                                  << "vk -1_2 video #ab12";
        QTest::addRow("vk embed bad id") << "https://vk.com/video_ext.php?oid=-1&id=x"
                                         << "";
        // Rutube
        QTest::addRow("rutube") << "https://rutube.ru/video/0123456789ABCDEF0123456789abcdef/"
                                << "rutube 0123456789abcdef0123456789abcdef video";
        // The p item of a private video becomes the hash.
        QTest::addRow("rutube private") << "https://rutube.ru/video/private/0123456789abcdef0123456789abcdef/?p=Xy_z"
                                        << "rutube 0123456789abcdef0123456789abcdef video #Xy_z";
        QTest::addRow("rutube shorts") << "https://rutube.ru/shorts/0123456789abcdef0123456789abcdef"
                                       << "rutube 0123456789abcdef0123456789abcdef short";
        QTest::addRow("rutube live") << "https://rutube.ru/live/video/0123456789abcdef0123456789abcdef"
                                     << "rutube 0123456789abcdef0123456789abcdef live";
        // A 31-character id is rejected.
        QTest::addRow("rutube 31 characters") << "https://rutube.ru/video/0123456789abcdef0123456789abcde/"
                                              << "";
        // Twitch
        QTest::addRow("twitch clips host") << "https://clips.twitch.tv/FunnyClipName-AbC_12"
                                           << "twitch FunnyClipName-AbC_12 clip";
        // The clip item of the embed page is the id; without it there is no identity.
        QTest::addRow("twitch clips embed") << "https://clips.twitch.tv/embed?clip=FunnyClip&parent=a.com"
                                            << "twitch FunnyClip clip";
        QTest::addRow("twitch clips embed without clip") << "https://clips.twitch.tv/embed?parent=a.com"
                                                         << "";
        QTest::addRow("twitch channel clip") << "https://www.twitch.tv/chan/clip/FunnyClip"
                                             << "twitch FunnyClip clip";
        QTest::addRow("twitch video") << "https://www.twitch.tv/videos/123456789"
                                      << "twitch 123456789 video";
        QTest::addRow("twitch channel") << "https://www.twitch.tv/chan"
                                        << "";
        // Pinterest
        QTest::addRow("pin") << "https://www.pinterest.com/pin/123456789012/"
                             << "pinterest 123456789012 post";
        // The digits at the end of a slug are taken as the id.
        QTest::addRow("pin with slug") << "https://ru.pinterest.com/pin/nice-title--123456789012/"
                                       << "pinterest 123456789012 post";
        // A 5-digit pin number is too short.
        QTest::addRow("pin too short") << "https://pinterest.de/pin/12345/"
                                       << "";
        // Reddit
        QTest::addRow("reddit") << "https://www.reddit.com/r/videos/comments/AbC12x/title/"
                                << "reddit abc12x post";
        QTest::addRow("redd.it") << "https://redd.it/AbC12x"
                                 << "reddit abc12x post";
        QTest::addRow("reddit subreddit") << "https://www.reddit.com/r/videos/"
                                          << "";
        // Telegram
        QTest::addRow("telegram") << "https://t.me/Durov/123"
                                  << "telegram durov/123 post";
        // The s/ preview prefix is dropped, so it gives the same id as the plain link.
        QTest::addRow("telegram preview") << "https://t.me/s/durov/123"
                                          << "telegram durov/123 post";
        // A private link keeps its c/ prefix in the id.
        QTest::addRow("telegram private") << "https://t.me/c/1234567/89"
                                          << "telegram c/1234567/89 post";
        // A 3-letter channel name is rejected, and a channel without a post number gives nothing.
        QTest::addRow("telegram short name") << "https://t.me/abc/123"
                                             << "";
        QTest::addRow("telegram channel") << "https://t.me/durov"
                                          << "";
        // Dzen
        QTest::addRow("dzen video") << "https://dzen.ru/video/watch/64f1a2b3c4d5e6f7a8b9c0d1"
                                    << "dzen 64f1a2b3c4d5e6f7a8b9c0d1 video";
        QTest::addRow("dzen short") << "https://dzen.ru/shorts/64f1a2b3c4d5e6f7"
                                    << "dzen 64f1a2b3c4d5e6f7 short";
        // Dzen articles are not identified; only video and shorts paths are.
        QTest::addRow("dzen article") << "https://dzen.ru/a/ZAbCdEfGhIj"
                                      << "";
        // Threads
        QTest::addRow("threads") << "https://www.threads.net/@user/post/C1a2B3c4D5e"
                                 << "threads C1a2B3c4D5e post";
        // threads.com is accepted too, with a 5-character id.
        QTest::addRow("threads com") << "https://threads.com/@user/post/C1a2B"
                                     << "threads C1a2B post";
        // Dailymotion
        QTest::addRow("dailymotion") << "https://www.dailymotion.com/video/x8abc12"
                                     << "dailymotion x8abc12 video";
        // The title after the underscore is dropped from the id.
        QTest::addRow("dailymotion slug") << "https://dailymotion.com/video/x8abc12_some-title"
                                          << "dailymotion x8abc12 video";
        QTest::addRow("dai.ly") << "https://dai.ly/x8abc12"
                                << "dailymotion x8abc12 video";
        // The geo player takes its id from the video item.
        QTest::addRow("dailymotion geo player") << "https://geo.dailymotion.com/player/xabc.html?video=x8abc12"
                                                << "dailymotion x8abc12 video";
        // A 4-character id such as x8a is too short.
        QTest::addRow("dailymotion too short") << "https://dai.ly/x8a"
                                               << "";
        // Web and wrappers
        QTest::addRow("web") << "https://example.com/video/123456789"
                             << "";
        // The u item of the wrapper is decoded, and the wrapped address is identified.
        QTest::addRow("through a wrapper") << "https://l.facebook.com/l.php?u=https%3A%2F%2Fyoutu.be%2FdQw4w9WgXcQ"
                                           << "youtube dQw4w9WgXcQ video";
    }
    void identify()
    {
        QFETCH(QString, url);
        QFETCH(QString, identity);
        QCOMPARE(describe(url), identity);
    }

    // The key is "source:id", with the kind and hash left out, so a YouTube short keys like a
    // video. The one exception is a Twitch clip, which gets "clip:" so it cannot collide with a
    // Twitch video of the same id.
    void key()
    {
        QCOMPARE(Identity(Source::youtube, u"dQw4w9WgXcQ"_qs, LinkKind::short_).key(), u"youtube:dQw4w9WgXcQ"_qs);
        QCOMPARE(Identity(Source::twitch, u"Clip"_qs, LinkKind::clip).key(), u"twitch:clip:Clip"_qs);
        QCOMPARE(Identity(Source::twitch, u"123"_qs, LinkKind::video).key(), u"twitch:123"_qs);
        QCOMPARE(Identity(Source::vimeo, u"1"_qs, LinkKind::video, u"ab"_qs).key(), u"vimeo:1"_qs);
    }
};

QTEST_GUILESS_MAIN(TestLinkIdentity)
#include "tst_linkidentity.moc"
