/*
 * Tests LinkParser's three identity functions. normalize rewrites a parsed link into one preferred
 * form for its source. canonicalKey maps every spelling of the same content to one string.
 * needsResolution flags short or share links whose target is only known after following them.
 * Every fixture goes through link(), which aborts the run if a test URL does not parse. The
 * wrapper helpers nest targets inside redirect links so the rows can check how deep normalize
 * unwraps.
 */
#include "core/LinkParser.h"

#include <QTest>

namespace {

// An empty optional cannot be returned as a Link, and an unparseable fixture means the table
// itself is wrong. qFatal therefore stops the whole program instead of failing a single row.
Link link(const QString &text)
{
    auto parsed = Link::parse(text);
    if (!parsed)
        qFatal("fixture link does not parse: %s", qPrintable(text));
    return *parsed;
}

// QUrl::toPercentEncoding escapes ":", "/", "?", "&" and "=" as well, so the whole target travels
// as a single parameter value.
QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Redirect wrappers, each around the link given.
QString facebookShim(const QString &target)
{
    // The extra parameter after the target means normalize has to pick out the target parameter
    // among others.
    return u"https://l.facebook.com/l.php?u="_qs + encoded(target) + u"&h=AT0"_qs;
}
QString googleResult(const QString &target)
{
    return u"https://www.google.com/url?sa=t&q="_qs + encoded(target);
}
QString vkAway(const QString &target)
{
    return u"https://vk.com/away.php?to="_qs + encoded(target) + u"&cc_key="_qs;
}
QString redditOut(const QString &target)
{
    return u"https://out.reddit.com/t3_abc?url="_qs + encoded(target);
}

} // namespace

class TestLinkCanonical : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalize_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("normalized");
        // YouTube
        QTest::addRow("embed") << "https://www.youtube.com/embed/dQw4w9WgXcQ?start=5&autoplay=1&si=1"
                               << "https://www.youtube.com/watch?v=dQw4w9WgXcQ&start=5";
        QTest::addRow("mobile watch, v moved first")
            << "http://m.youtube.com/watch?feature=share&t=42&v=dQw4w9WgXcQ&list=PL1&index=3&pp=x&ab_channel=c"
            << "https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=42&list=PL1&index=3";
        QTest::addRow("v path") << "https://youtube.com/v/dQw4w9WgXcQ"
                                << "https://www.youtube.com/watch?v=dQw4w9WgXcQ";
        QTest::addRow("e path") << "https://youtube.com/e/dQw4w9WgXcQ"
                                << "https://www.youtube.com/watch?v=dQw4w9WgXcQ";
        QTest::addRow("watch path") << "https://youtube.com/watch/dQw4w9WgXcQ?v=bad"
                                    << "https://www.youtube.com/watch?v=dQw4w9WgXcQ";
        QTest::addRow("no-cookie") << "https://www.youtube-nocookie.com/embed/dQw4w9WgXcQ"
                                   << "https://www.youtube.com/watch?v=dQw4w9WgXcQ";
        QTest::addRow("music") << "https://music.youtube.com/watch?v=dQw4w9WgXcQ&si=x"
                               << "https://www.youtube.com/watch?v=dQw4w9WgXcQ";
        QTest::addRow("short host keeps host and path") << "https://youtu.be/dQw4w9WgXcQ?si=abc&t=10&feature=x"
                                                        << "https://youtu.be/dQw4w9WgXcQ?t=10";
        QTest::addRow("shorts not rewritten") << "https://youtube.com/shorts/dQw4w9WgXcQ?feature=share"
                                              << "https://www.youtube.com/shorts/dQw4w9WgXcQ";
        QTest::addRow("playlist player") << "https://www.youtube.com/embed/videoseries?list=PL1&si=x"
                                         << "https://www.youtube.com/embed/videoseries?list=PL1";
        // Instagram
        QTest::addRow("reel with tracking") << "https://instagram.com/reel/C1a2B3c4D5e/?igsh=MWx&utm_source=ig_web"
                                            << "https://www.instagram.com/reel/C1a2B3c4D5e/";
        QTest::addRow("reels") << "https://m.instagram.com/reels/C1a2B3c4D5e"
                               << "https://www.instagram.com/reel/C1a2B3c4D5e/";
        QTest::addRow("post on short domain") << "https://instagr.am/p/C1a2B3c4D5e"
                                              << "https://www.instagram.com/p/C1a2B3c4D5e/";
        QTest::addRow("post under a profile") << "https://www.instagram.com/natgeo/p/C1a2B3c4D5e/?img_index=2"
                                              << "https://www.instagram.com/p/C1a2B3c4D5e/";
        QTest::addRow("tv") << "https://www.instagram.com/tv/C1a2B3c4D5e"
                            << "https://www.instagram.com/tv/C1a2B3c4D5e/";
        QTest::addRow("profile loses its query") << "https://www.instagram.com/natgeo/?hl=en"
                                                 << "https://www.instagram.com/natgeo/";
        // TikTok
        QTest::addRow("tiktok loses its query")
            << "https://tiktok.com/@user/video/7312345678901234567?is_from_webapp=1&sender_device=pc&lang=en"
            << "https://www.tiktok.com/@user/video/7312345678901234567";
        // TikTok loses its whole query, except item_id on a share link, which there is the only
        // pointer to the video.
        QTest::addRow("tiktok keeps the item it points to")
            << "https://m.tiktok.com/share/video?share_app_id=1233&item_id=7312345678901234567&u_code=x"
            << "https://www.tiktok.com/share/video?item_id=7312345678901234567";
        // Every other source
        QTest::addRow("web page") << "http://Example.com:80/a//b/?utm_source=x&b=2&fbclid=1&ref=r&a=1#frag"
                                  << "https://example.com/a/b/?b=2&a=1";
        // Generic links: http becomes https and ports 80 and 443 are dropped. The host is
        // lower-cased and doubled slashes collapse. Tracking parameters such as utm_*, fbclid,
        // gclid, yclid and ref go, while the rest keep their order. The fragment is dropped and a
        // trailing slash kept. Values are rewritten in form style, so "%20" becomes "+" while
        // "%2B" stays.
        QTest::addRow("port 443") << "http://example.com:443/x"
                                  << "https://example.com/x";
        QTest::addRow("port 8080") << "http://example.com:8080/x"
                                   << "https://example.com:8080/x";
        QTest::addRow("empty query") << "https://example.com/?"
                                     << "https://example.com/";
        QTest::addRow("only tracking") << "https://example.com/?utm_campaign=a&gclid=b&yclid=c"
                                       << "https://example.com/";
        QTest::addRow("form encoding") << "https://example.com/s?q=a%20b&x=%2B&y=%D1%8F"
                                       << "https://example.com/s?q=a+b&x=%2B&y=%D1%8F";
        QTest::addRow("repeated parameter") << "https://example.com/?a=1&b=2&a=3"
                                            << "https://example.com/?a=3&b=2";
        QTest::addRow("vimeo keeps fragment") << "https://www.vimeo.com/123456?share=copy#t=10"
                                              << "https://vimeo.com/123456?share=copy#t=10";
        QTest::addRow("vimeo empty fragment") << "https://vimeo.com/123456#"
                                              << "https://vimeo.com/123456";
        QTest::addRow("twitter") << "https://mobile.twitter.com/user/status/123456789?s=20&ref_src=twsrc"
                                 << "https://x.com/user/status/123456789?s=20";
        QTest::addRow("facebook") << "https://m.facebook.com/watch/?v=1234567890&mibextid=abc"
                                  << "https://www.facebook.com/watch/?v=1234567890";
        QTest::addRow("telegram") << "https://www.telegram.me/durov/123"
                                  << "https://t.me/durov/123";
        QTest::addRow("reddit") << "https://old.reddit.com/r/a/comments/abc12/t/?share_id=x&rdt=1"
                                << "https://www.reddit.com/r/a/comments/abc12/t/";
        // A link without a web scheme and host passes through unchanged.
        QTest::addRow("not a web link is kept") << "mailto:a@b.com"
                                                << "mailto:a@b.com";
        // Redirect wrappers
        QTest::addRow("vk away") << vkAway(u"https://example.com/a?utm_source=vk"_qs) << "https://example.com/a";
        // A known wrapper is replaced by its target parameter (to, q or url), and the target is
        // normalized in turn. A doubled slash before /url still counts.
        QTest::addRow("away host") << u"https://away.vk.com/?to="_qs + encoded(u"https://example.com/a"_qs)
                                   << "https://example.com/a";
        QTest::addRow("youtube redirect")
            << u"https://www.youtube.com/redirect?event=video_description&q="_qs + encoded(u"https://example.com/"_qs)
            << "https://example.com/";
        QTest::addRow("google url parameter") << "https://google.ru/url?url=https://example.com/x&sa=t"
                                              << "https://example.com/x";
        QTest::addRow("google path with doubled slash") << "https://www.google.com//url?q=https://example.com/x"
                                                        << "https://example.com/x";
        // On a Google path other than /url, q is kept as data and only re-encoded. The wrapper
        // stays, itself normalized, and the same holds when the target is not a link with a host.
        QTest::addRow("google other path") << "https://www.google.com/search?q=https://example.com/x"
                                           << "https://www.google.com/search?q=https%3A%2F%2Fexample.com%2Fx";
        QTest::addRow("target without host") << "https://l.facebook.com/l.php?u=not%20a%20link"
                                             << "https://l.facebook.com/l.php?u=not+a+link";
        QTest::addRow("shim around google around youtube")
            << facebookShim(googleResult(u"https://youtu.be/dQw4w9WgXcQ?si=x"_qs)) << "https://youtu.be/dQw4w9WgXcQ";
        QTest::addRow("three deep") << facebookShim(vkAway(redditOut(u"https://example.com/a?fbclid=1"_qs)))
                                    << "https://example.com/a";
        // Three nested wrappers unwrap fully. With four, the input comes back exactly as given,
        // not even re-encoded.
        const QString fourDeep = facebookShim(vkAway(redditOut(googleResult(u"https://example.com/a"_qs))));
        QTest::addRow("four deep is kept as it came") << fourDeep << fourDeep;
    }
    void normalize()
    {
        QFETCH(QString, url);
        QFETCH(QString, normalized);
        // Results are compared as toString text, so differences in encoding count.
        QCOMPARE(LinkParser::normalize(link(url)).toString(), normalized);
    }

    void canonicalKey_data()
    {
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QString>("key");
        // Keys read "source:identity", where the identity is a video id, clip name, video number,
        // channel/post, post code or item id. Mobile, embed and wrapped forms give the same key. A
        // web key uses the host without www and the path without trailing or doubled slashes,
        // drops tracking parameters and sorts the query.
        QTest::addRow("one youtube video") << QStringList{"https://youtu.be/dQw4w9WgXcQ",
            "https://m.youtube.com/watch?v=dQw4w9WgXcQ", "https://www.youtube.com/embed/dQw4w9WgXcQ?autoplay=1",
            "https://youtube.com/watch?v=dQw4w9WgXcQ&si=AbCdEf", "https://youtu.be/dQw4w9WgXcQ?si=AbCdEf&t=3",
            facebookShim(u"https://youtu.be/dQw4w9WgXcQ"_qs)}
                                           << "youtube:dQw4w9WgXcQ";
        QTest::addRow("one web page") << QStringList{"http://example.com/blog/post/?b=2&a=1",
            "https://www.example.com/blog/post?a=1&b=2",
            "https://example.com/blog/post//?utm_source=x&a=1&b=2&fbclid=z"}
                                      << "web:example.com/blog/post?a=1&b=2";
        // The sort is by UTF-16 code unit, so "B" (0x42) comes before "a" and "b".
        QTest::addRow("code-unit order") << QStringList{"https://example.com/?b=1&B=2&a=3"}
                                         << "web:example.com?B=2&a=3&b=1";
        QTest::addRow("no query") << QStringList{"https://example.com/", "https://example.com"} << "web:example.com";
        QTest::addRow("playlist player") << QStringList{"https://www.youtube.com/embed/videoseries?list=PL1&si=x"}
                                         << "youtube:youtube.com/embed/videoseries?list=PL1";
        QTest::addRow("twitch clip") << QStringList{"https://clips.twitch.tv/FunnyClipName",
            "https://www.twitch.tv/chan/clip/FunnyClipName?filter=clips",
            "https://clips.twitch.tv/embed?clip=FunnyClipName&parent=a.com"}
                                     << "twitch:clip:FunnyClipName";
        QTest::addRow("twitch video") << QStringList{"https://m.twitch.tv/videos/123456"} << "twitch:123456";
        QTest::addRow("telegram preview")
            << QStringList{"https://t.me/s/durov/123", "https://telegram.me/durov/123"} << "telegram:durov/123";
        QTest::addRow("instagram") << QStringList{"https://www.instagram.com/reel/C1a2B3c4D5e/?igsh=x",
            "https://instagr.am/reels/C1a2B3c4D5e"}
                                   << "instagram:C1a2B3c4D5e";
        QTest::addRow("tiktok share by item")
            << QStringList{"https://m.tiktok.com/share/video?item_id=7312345678901234567",
                   "https://www.tiktok.com/@u/video/7312345678901234567?lang=en"}
            << "tiktok:7312345678901234567";
        // With no identity to read, the key falls back to host plus path and keeps the short host.
        QTest::addRow("short link without identity")
            << QStringList{"https://vm.tiktok.com/ZMabc/?k=1"} << "tiktok:vm.tiktok.com/ZMabc";
    }
    void canonicalKey()
    {
        QFETCH(QStringList, urls);
        QFETCH(QString, key);
        // Every spelling in a row must produce the one expected key.
        for (const QString &url : urls)
            QCOMPARE(LinkParser::canonicalKey(link(url)), key);
    }

    void needsResolution_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("needs");
        for (const char *host : {"vm.tiktok.com", "vt.tiktok.com", "pin.it", "fb.watch", "vk.cc", "t.co", "bit.ly",
                 "clck.ru", "goo.gl", "tinyurl.com", "on.soundcloud.com", "spotify.link", "BIT.LY"})
            QTest::addRow("%s", host) << u"https://"_qs + QLatin1String(host) + u"/AbC123"_qs << true;
        QTest::addRow("tiktok t") << "https://www.tiktok.com/t/ZTabc/" << true;
        QTest::addRow("instagram share") << "https://www.instagram.com/share/reel/BAabc" << true;
        QTest::addRow("facebook share") << "https://www.facebook.com/share/v/1AbC/" << true;
        QTest::addRow("facebook share r") << "https://m.facebook.com/Share/r/1AbC/" << true;
        QTest::addRow("tiktok video") << "https://www.tiktok.com/@u/video/7312345678901234567" << false;
        QTest::addRow("youtube short link") << "https://youtu.be/dQw4w9WgXcQ" << false;
        QTest::addRow("instagram post") << "https://www.instagram.com/p/C1a2B3c4D5e/" << false;
        // The same "/share" path on an unlisted host does not count.
        QTest::addRow("web page") << "https://example.com/share" << false;
        QTest::addRow("sub-domain of a shortener") << "https://www.bit.ly/x" << false;
    }
    void needsResolution()
    {
        QFETCH(QString, url);
        QFETCH(bool, needs);
        QCOMPARE(LinkParser::needsResolution(link(url)), needs);
    }
};

// Same GUI-less test main and moc include as the other test files.
QTEST_GUILESS_MAIN(TestLinkCanonical)
#include "tst_linkcanonical.moc"
