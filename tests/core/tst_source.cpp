/*
 * Tests the Sources helpers: detecting a Source from a parsed link's host, converting sources to
 * and from names, and the display names, icons and open titles for each source. Display texts
 * depend on the language chosen with L10n::resolve. For that reason every test starts in Russian,
 * and Russian is restored after the last test. Most checks are data-driven, with one row per host
 * form or per source.
 */
#include "core/L10n.h"
#include "core/Link.h"
#include "core/Source.h"

#include <QTest>

// Registers Source with the meta-type system so it can be a QTest column type.
Q_DECLARE_METATYPE(Source)

namespace {
// The parse result is dereferenced without a check, so every URL passed here must parse, including
// the mailto row.
Source detect(const QString &url)
{
    return Sources::detect(*Link::parse(url));
}
} // namespace

class TestSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // init runs before every test function, so a test that switches language cannot affect the
    // next one.
    void init() { L10n::resolve(QStringLiteral("ru")); }
    // Runs after the last test function, so a language switch in the final test does not outlast
    // the test case.
    void cleanupTestCase() { L10n::resolve(QStringLiteral("ru")); }

    void detect_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<Source>("source");
        // Every host role that detection lists, in detection order.
        QTest::addRow("youtube main") << "https://youtube.com/watch?v=x" << Source::youtube;
        QTest::addRow("youtube short") << "https://youtu.be/x" << Source::youtube;
        QTest::addRow("youtube no-cookie") << "https://www.youtube-nocookie.com/embed/x" << Source::youtube;
        QTest::addRow("youtube music") << "https://music.youtube.com/watch?v=x" << Source::youtube;
        QTest::addRow("instagram") << "https://www.instagram.com/p/x" << Source::instagram;
        QTest::addRow("instagram short") << "https://instagr.am/p/x" << Source::instagram;
        QTest::addRow("tiktok") << "https://tiktok.com/@a" << Source::tiktok;
        QTest::addRow("tiktok vm") << "https://vm.tiktok.com/ZM/" << Source::tiktok;
        QTest::addRow("vimeo") << "https://vimeo.com/1" << Source::vimeo;
        QTest::addRow("vimeo player") << "https://player.vimeo.com/video/1" << Source::vimeo;
        QTest::addRow("x") << "https://x.com/a" << Source::x;
        QTest::addRow("twitter") << "https://mobile.twitter.com/a" << Source::x;
        QTest::addRow("facebook") << "https://www.facebook.com/a" << Source::facebook;
        QTest::addRow("fb.com") << "https://fb.com/a" << Source::facebook;
        QTest::addRow("fb.watch") << "https://fb.watch/a" << Source::facebook;
        QTest::addRow("vk.com") << "https://vk.com/a" << Source::vk;
        QTest::addRow("vk.ru") << "https://m.vk.ru/a" << Source::vk;
        QTest::addRow("vkvideo") << "https://vkvideo.ru/a" << Source::vk;
        QTest::addRow("rutube") << "https://rutube.ru/a" << Source::rutube;
        QTest::addRow("twitch clips") << "https://clips.twitch.tv/a" << Source::twitch;
        QTest::addRow("pin.it") << "https://pin.it/a" << Source::pinterest;
        QTest::addRow("pinterest com") << "https://www.pinterest.com/pin/1" << Source::pinterest;
        QTest::addRow("pinterest country") << "https://ru.pinterest.co.uk/pin/1" << Source::pinterest;
        QTest::addRow("pinterest de") << "https://pinterest.de/pin/1" << Source::pinterest;
        QTest::addRow("reddit") << "https://old.reddit.com/r/a" << Source::reddit;
        QTest::addRow("redd.it") << "https://redd.it/abc" << Source::reddit;
        QTest::addRow("t.me") << "https://t.me/a/1" << Source::telegram;
        QTest::addRow("telegram.me") << "https://telegram.me/a/1" << Source::telegram;
        QTest::addRow("dzen") << "https://dzen.ru/a" << Source::dzen;
        QTest::addRow("threads net") << "https://www.threads.net/@a" << Source::threads;
        QTest::addRow("threads com") << "https://threads.com/@a" << Source::threads;
        QTest::addRow("dailymotion") << "https://www.dailymotion.com/video/x" << Source::dailymotion;
        QTest::addRow("dai.ly") << "https://dai.ly/x" << Source::dailymotion;
        // Edges
        QTest::addRow("upper case host") << "https://WWW.YOUTUBE.COM/watch" << Source::youtube;
        // These rows expect detection to ignore host case and to match whole labels at the end of
        // the host. A domain that only ends with the same letters, or that appears earlier in the
        // host, gives web.
        QTest::addRow("only ends with the letters") << "https://notyoutube.com/watch" << Source::web;
        QTest::addRow("longer last label") << "https://myvimeo.com/1" << Source::web;
        QTest::addRow("domain as a label") << "https://youtube.com.evil.org/" << Source::web;
        // Hosts that belong to a listed site but are not in detection's list fall back to web.
        QTest::addRow("vk shortener is not detected") << "https://vk.cc/abc" << Source::web;
        QTest::addRow("youtube image host is not detected") << "https://i.ytimg.com/vi/x/hqdefault.jpg" << Source::web;
        QTest::addRow("unknown") << "https://example.com/" << Source::web;
        // A link with no host also gives web. The text still has to parse as a Link, because the
        // helper dereferences the result.
        QTest::addRow("no host") << "mailto:someone@example.com" << Source::web;
    }
    void detect()
    {
        QFETCH(QString, url);
        QFETCH(Source, source);
        // The leading '::' selects the file-level helper, which the slot of the same name would
        // otherwise hide.
        QCOMPARE(::detect(url), source);
    }

    void detectTestsInEnumOrder()
    {
        // A host under two listed domains goes to the first source in the enumeration.
        QCOMPARE(::detect(QStringLiteral("https://pinterest.youtube.com/")), Source::youtube);
        QCOMPARE(::detect(QStringLiteral("https://pinterest.vk.com/")), Source::vk);
    }

    void names()
    {
        // Casting every int from 0 to count-1 to Source assumes the values are contiguous from
        // zero. Each value must round-trip through its name and have a non-empty icon.
        for (int i = 0; i < Sources::count; ++i) {
            const auto source = Source(i);
            QCOMPARE(Sources::fromName(Sources::name(source)), source);
            QVERIFY(!Sources::icon(source).isEmpty());
        }
        QCOMPARE(Sources::name(Source::youtube), QStringLiteral("youtube"));
        QCOMPARE(Sources::name(Source::dailymotion), QStringLiteral("dailymotion"));
        QCOMPARE(Sources::name(Source::web), QStringLiteral("web"));
        // fromName is case-sensitive. Empty or unknown names, and 'YouTube' with capitals, all
        // give web.
        QCOMPARE(Sources::fromName(QString()), Source::web);
        QCOMPARE(Sources::fromName(QStringLiteral("YouTube")), Source::web);
        QCOMPARE(Sources::fromName(QStringLiteral("myspace")), Source::web);
    }

    // The expected names are those under Russian, which init selects. Most are Latin brand names,
    // while the vk, dzen and web rows carry Russian text.
    void presentation_data()
    {
        QTest::addColumn<Source>("source");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("icon");
        QTest::addRow("youtube") << Source::youtube << "YouTube"
                                 << "play_rectangle_fill";
        QTest::addRow("instagram") << Source::instagram << "Instagram"
                                   << "photo_camera_solid";
        QTest::addRow("tiktok") << Source::tiktok << "TikTok"
                                << "music_note";
        QTest::addRow("vimeo") << Source::vimeo << "Vimeo"
                               << "video_camera_solid";
        QTest::addRow("x") << Source::x << "X"
                           << "at";
        QTest::addRow("facebook") << Source::facebook << "Facebook"
                                  << "f_cursive";
        QTest::addRow("vk") << Source::vk << "VK Видео"
                            << "play_circle_fill";
        QTest::addRow("rutube") << Source::rutube << "Rutube"
                                << "play_circle";
        QTest::addRow("twitch") << Source::twitch << "Twitch"
                                << "game_controller_solid";
        QTest::addRow("pinterest") << Source::pinterest << "Pinterest"
                                   << "pin_fill";
        QTest::addRow("reddit") << Source::reddit << "Reddit"
                                << "chat_bubble_2_fill";
        QTest::addRow("telegram") << Source::telegram << "Telegram"
                                  << "paperplane_fill";
        QTest::addRow("dzen") << Source::dzen << "Дзен"
                              << "sparkles";
        QTest::addRow("threads") << Source::threads << "Threads"
                                 << "at_circle_fill";
        QTest::addRow("dailymotion") << Source::dailymotion << "Dailymotion"
                                     << "play_rectangle";
        QTest::addRow("web") << Source::web << "Сайт"
                             << "globe";
    }
    void presentation()
    {
        QFETCH(Source, source);
        QFETCH(QString, displayName);
        QFETCH(QString, icon);
        QCOMPARE(Sources::displayName(source), displayName);
        QCOMPARE(Sources::icon(source), icon);
    }

    void openTitle()
    {
        // web has its own wording. Other sources put their display name after a fixed prefix, as
        // the vk and youtube rows show.
        QCOMPARE(Sources::openTitle(Source::web), QStringLiteral("Открыть в браузере"));
        QCOMPARE(Sources::openTitle(Source::vk), QStringLiteral("Открыть в VK Видео"));
        QCOMPARE(Sources::openTitle(Source::youtube), QStringLiteral("Открыть в YouTube"));
    }

    void onlyRussianNamesAreTranslated()
    {
        // This switch to English is undone by init before the next test and by cleanupTestCase at
        // the end.
        L10n::resolve(QStringLiteral("en"));
        QCOMPARE(Sources::displayName(Source::vk), QStringLiteral("VK Video"));
        QCOMPARE(Sources::displayName(Source::dzen), QStringLiteral("Dzen"));
        QCOMPARE(Sources::displayName(Source::web), QStringLiteral("Website"));
        QCOMPARE(Sources::displayName(Source::youtube), QStringLiteral("YouTube"));
        QCOMPARE(Sources::openTitle(Source::vk), QStringLiteral("Open in VK Video"));
        QCOMPARE(Sources::openTitle(Source::web), QStringLiteral("Open in Browser"));
    }
};

QTEST_GUILESS_MAIN(TestSource)
#include "tst_source.moc"
