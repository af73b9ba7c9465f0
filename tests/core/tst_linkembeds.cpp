/*
 * Tests the LinkParser helpers that turn a parsed Link into something to play or show, plus the
 * helpers that scan free text for timecodes and hashtags. Most checks are data-driven: a *_data
 * slot fills a QTest table, and the matching slot fetches one row, calls LinkParser and compares
 * one value. Fixture addresses go through the local link() helper, so each call receives a real
 * Link. The last test puts a local catcher in place of the desktop's https handler, so
 * VideoLinks::open can be checked without starting a browser.
 */
#include "core/LinkParser.h"
#include "core/VideoLinks.h"

#include <QDesktopServices>
#include <QTest>

// QTest columns and QFETCH need a registered metatype to store a value in the table, so this line
// lets the start column hold std::optional<int>.
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// Parses fixture text with Link::parse and stops the whole test run with qFatal if it fails. A
// broken fixture is then reported by its own text, not as a misleading mismatch, and callers
// always get a plain Link.
Link link(const QString &text)
{
    auto parsed = Link::parse(text);
    if (!parsed)
        qFatal("fixture link does not parse: %s", qPrintable(text));
    return *parsed;
}

// Used in several Rutube rows; the identity tests reject a 31-character id, so the full length of
// this value matters.
const QString kRutubeId = QStringLiteral("0123456789abcdef0123456789abcdef");

// Stands in for the system's browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Addresses in the order they arrived, so the test can check both the count of opens and the
    // exact address.
    QList<QUrl> opened;
public Q_SLOTS:
    // The slot name must match the "open" string given to setUrlHandler, because QDesktopServices
    // calls the handler by that name.
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

class TestLinkEmbeds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a link, an optional start second and the expected embed address, where ""
    // means embedUrl returned no value. The rows show that an empty start, 0 and a negative start
    // all leave out the start parameter. Each service places a positive start differently:
    // start=90, #t=90s, t=90s, or t=90 after any p parameter.
    void embedUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<std::optional<int>>("startAt");
        QTest::addColumn<QString>("embed");
        // An empty optional, kept apart from std::optional(0) so that both paths are covered; the
        // table expects the same address for both.
        const std::optional<int> none;
        QTest::addRow("youtube") << "https://youtu.be/dQw4w9WgXcQ?si=x" << none
                                 << "https://www.youtube.com/embed/dQw4w9WgXcQ?playsinline=1&rel=0&autoplay=1";
        QTest::addRow("youtube start 0") << "https://youtu.be/dQw4w9WgXcQ" << std::optional(0)
                                         << "https://www.youtube.com/embed/dQw4w9WgXcQ?playsinline=1&rel=0&autoplay=1";
        QTest::addRow("youtube start -5") << "https://youtu.be/dQw4w9WgXcQ" << std::optional(-5)
                                          << "https://www.youtube.com/embed/dQw4w9WgXcQ?playsinline=1&rel=0&autoplay=1";
        QTest::addRow("youtube start 90")
            << "https://youtube.com/shorts/dQw4w9WgXcQ" << std::optional(90)
            << "https://www.youtube.com/embed/dQw4w9WgXcQ?playsinline=1&rel=0&autoplay=1&start=90";
        // A reel link becomes a /p/ embed, and the start second is dropped because this embed form
        // has no place for it.
        QTest::addRow("instagram, start not used") << "https://www.instagram.com/reel/C1a2B3c4D5e/" << std::optional(90)
                                                   << "https://www.instagram.com/p/C1a2B3c4D5e/embed/";
        QTest::addRow("tiktok, start not used")
            << "https://www.tiktok.com/@u/video/7312345678901234567" << std::optional(90)
            << "https://www.tiktok.com/player/v1/7312345678901234567?autoplay=1&rel=0&music_info=0&description=0";
        // A TikTok photo has an identity of kind photo, yet no player address is produced for it.
        QTest::addRow("tiktok photo") << "https://www.tiktok.com/@u/photo/7312345678901234567" << none << "";
        QTest::addRow("vimeo") << "https://vimeo.com/123456" << none
                               << "https://player.vimeo.com/video/123456?playsinline=1&dnt=1&autoplay=1";
        // The hash from the second path segment moves into the h parameter, and the start becomes
        // a #t=90s fragment rather than a query item.
        QTest::addRow("vimeo hash and start 90")
            << "https://vimeo.com/123456/abcdef1234" << std::optional(90)
            << "https://player.vimeo.com/video/123456?h=abcdef1234&playsinline=1&dnt=1&autoplay=1#t=90s";
        QTest::addRow("vk") << "https://vk.com/video-1_2" << none
                            << "https://vk.com/video_ext.php?oid=-1&id=2&hd=2&autoplay=1";
        // The expected text puts hash and t after hd and autoplay; QCOMPARE compares whole
        // strings, so the order of parameters is part of the contract.
        QTest::addRow("vk hash and start 90")
            << "https://vk.com/video_ext.php?oid=-1&id=2&hash=ab12" << std::optional(90)
            << "https://vk.com/video_ext.php?oid=-1&id=2&hd=2&autoplay=1&hash=ab12&t=90s";
        QTest::addRow("rutube") << u"https://rutube.ru/video/"_qs + kRutubeId << none
                                << u"https://rutube.ru/play/embed/"_qs + kRutubeId;
        QTest::addRow("rutube start 90") << u"https://rutube.ru/video/"_qs + kRutubeId << std::optional(90)
                                         << u"https://rutube.ru/play/embed/"_qs + kRutubeId + u"?t=90"_qs;
        // For a private video the p value moves to the embed query, and t follows it.
        QTest::addRow("rutube private, start 90")
            << u"https://rutube.ru/video/private/"_qs + kRutubeId + u"/?p=Xy_z"_qs << std::optional(90)
            << u"https://rutube.ru/play/embed/"_qs + kRutubeId + u"?p=Xy_z&t=90"_qs;
        QTest::addRow("dailymotion start 90")
            << "https://dai.ly/x8abc12" << std::optional(90)
            << "https://www.dailymotion.com/embed/video/x8abc12?autoplay=1&queue-enable=false&start=90";
        // These three rows (x, twitch, a plain web file) expect no embed at all.
        QTest::addRow("x") << "https://x.com/u/status/123456" << none << "";
        QTest::addRow("twitch") << "https://www.twitch.tv/videos/123456" << none << "";
        QTest::addRow("web") << "https://example.com/video.mp4" << none << "";
        // The h value holds a percent-encoded & and =. The expected address keeps them encoded, so
        // they stay inside h and do not become a second autoplay=0 item.
        QTest::addRow("hash is one value")
            << "https://vimeo.com/123456?h=a%26autoplay%3D0" << none
            << "https://player.vimeo.com/video/123456?h=a%26autoplay%3D0&playsinline=1&dnt=1&autoplay=1";
    }
    void embedUrl()
    {
        QFETCH(QString, url);
        QFETCH(std::optional<int>, startAt);
        QFETCH(QString, embed);
        const auto result = LinkParser::embedUrl(link(url), startAt);
        // An empty optional is mapped to an empty QString, so one string column covers both the
        // "no embed" rows and the embed rows.
        QCOMPARE(result ? result->toString() : QString(), embed);
    }

    // Rows give a link, a second and the expected share address. When seconds is 0 the input comes
    // back untouched, tracking items included. YouTube links with a video id are rebuilt in watch
    // form with t=Ns, links without a video id are left alone, and TikTok and plain web links are
    // never changed.
    void urlAt_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("result");
        QTest::addRow("zero seconds") << "https://youtu.be/dQw4w9WgXcQ?si=x" << 0
                                      << "https://youtu.be/dQw4w9WgXcQ?si=x";
        QTest::addRow("youtube") << "https://youtu.be/dQw4w9WgXcQ?si=x" << 95
                                 << "https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=95s";
        // The playlist keeps list, while index and the old t=3 are dropped; t=95s is appended at
        // the end.
        QTest::addRow("youtube playlist item") << "https://m.youtube.com/watch?v=dQw4w9WgXcQ&list=PL123&index=2&t=3"
                                               << 95 << "https://www.youtube.com/watch?v=dQw4w9WgXcQ&list=PL123&t=95s";
        QTest::addRow("youtube short") << "https://youtube.com/shorts/dQw4w9WgXcQ" << 5
                                       << "https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=5s";
        QTest::addRow("youtube without video")
            << "https://www.youtube.com/@chan?si=x" << 30 << "https://www.youtube.com/@chan?si=x";
        QTest::addRow("tiktok unchanged") << "https://www.tiktok.com/@u/video/7312345678901234567?lang=en" << 30
                                          << "https://www.tiktok.com/@u/video/7312345678901234567?lang=en";
        // The www host is shortened to vimeo.com, the query is kept and the #t=10 fragment is
        // replaced by #t=95s.
        QTest::addRow("vimeo fragment") << "https://www.vimeo.com/123456?share=copy#t=10" << 95
                                        << "https://vimeo.com/123456?share=copy#t=95s";
        // An existing t keeps its place before p; only its value changes from 10 to 95.
        QTest::addRow("rutube t replaced in place") << u"https://rutube.ru/video/"_qs + kRutubeId
                + u"/?t=10&p=abc"_qs << 95 << u"https://rutube.ru/video/"_qs + kRutubeId + u"/?t=95&p=abc"_qs;
        // Without an existing t, t=95 is added after the other items.
        QTest::addRow("rutube t appended") << u"https://rutube.ru/video/"_qs + kRutubeId + u"/?p=abc"_qs << 95
                                           << u"https://rutube.ru/video/"_qs + kRutubeId + u"/?p=abc&t=95"_qs;
        // utm_source is dropped, start=95 is the only query item, and the short dai.ly host is
        // kept.
        QTest::addRow("dailymotion start")
            << "https://dai.ly/x8abc12?utm_source=x" << 95 << "https://dai.ly/x8abc12?start=95";
        QTest::addRow("web not normalised")
            << "http://example.com/?utm_source=x" << 30 << "http://example.com/?utm_source=x";
    }
    void urlAt()
    {
        QFETCH(QString, url);
        QFETCH(int, seconds);
        QFETCH(QString, result);
        QCOMPARE(LinkParser::urlAt(link(url), seconds).toString(), result);
    }

    // The shorts id goes into the i.ytimg.com hqdefault address. A Vimeo link and a YouTube
    // channel, which has no video id, both give nullopt.
    void youTubeThumbnail()
    {
        QCOMPARE(LinkParser::youTubeThumbnail(link(u"https://youtube.com/shorts/dQw4w9WgXcQ"_qs)),
            u"https://i.ytimg.com/vi/dQw4w9WgXcQ/hqdefault.jpg"_qs);
        QCOMPARE(LinkParser::youTubeThumbnail(link(u"https://vimeo.com/123456"_qs)), std::nullopt);
        QCOMPARE(LinkParser::youTubeThumbnail(link(u"https://www.youtube.com/@chan"_qs)), std::nullopt);
    }

    // YouTube shorts, every TikTok row and Instagram reels are vertical, and so are VK clips. The
    // TikTok rows include a vm.tiktok.com link that has no identity. An ordinary YouTube video, an
    // Instagram post and a web page whose path contains "shorts" are not vertical, so a path word
    // alone does not set the flag.
    void isVertical_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("vertical");
        QTest::addRow("youtube short") << "https://youtube.com/shorts/dQw4w9WgXcQ" << true;
        QTest::addRow("youtube video") << "https://youtu.be/dQw4w9WgXcQ" << false;
        QTest::addRow("tiktok video") << "https://www.tiktok.com/@u/video/7312345678901234567" << true;
        QTest::addRow("tiktok photo") << "https://www.tiktok.com/@u/photo/7312345678901234567" << true;
        QTest::addRow("tiktok without identity") << "https://vm.tiktok.com/ZMabc/" << true;
        QTest::addRow("instagram reel") << "https://www.instagram.com/reel/C1a2B3c4D5e/" << true;
        QTest::addRow("instagram post") << "https://www.instagram.com/p/C1a2B3c4D5e/" << false;
        QTest::addRow("vk clip") << "https://vk.com/clip-1_2" << true;
        QTest::addRow("web") << "https://example.com/shorts/x" << false;
    }
    void isVertical()
    {
        QFETCH(QString, url);
        QFETCH(bool, vertical);
        QCOMPARE(LinkParser::isVertical(link(url)), vertical);
    }

    // Rows give free text and the expected timecodes in order of appearance, as matched text and
    // seconds. A candidate that runs into more digits or colons is rejected whole. Letters around
    // it do not stop a match, a dot is not a separator, and only ASCII digits count.
    void timecodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("seconds");
        // 1:02:03 is 3600+120+3 = 3723 and 12:30:00 is 12·3600+30·60 = 45000; 1:75 is skipped
        // because 75 is not a valid second.
        QTest::addRow("mixed") << "0:00, 1:02:03, 1:75 и 12:30:00" << QStringList{"0:00", "1:02:03", "12:30:00"}
                               << QList<int>{0, 3723, 45000};
        QTest::addRow("glued runs") << "123:45 1:2:3:45 1:23:456 :12:34" << QStringList{} << QList<int>{};
        // In the two-part form the first number may go up to 99: 99·60+59 = 5999.
        QTest::addRow("minutes up to 99") << "99:59 (конец)" << QStringList{"99:59"} << QList<int>{5999};
        // In the three-part form the middle number is minutes and must stay below 60, so 1:60:00
        // yields nothing.
        QTest::addRow("minutes above 59 in hours form") << "1:60:00" << QStringList{} << QList<int>{};
        QTest::addRow("duplicates kept") << "5:00 и снова 5:00" << QStringList{"5:00", "5:00"} << QList<int>{300, 300};
        QTest::addRow("letters around") << "at12:30pm" << QStringList{"12:30"} << QList<int>{750};
        QTest::addRow("no colon") << "12.30" << QStringList{} << QList<int>{};
        QTest::addRow("non-ascii digits") << QString::fromUtf8("١:٢٣") << QStringList{} << QList<int>{};
    }
    void timecodes()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, seconds);
        QStringList gotTexts;
        QList<int> gotSeconds;
        // The Timecode fields are split into two lists, so a failure shows whether the text or the
        // seconds differ.
        for (const Timecode &timecode : LinkParser::timecodes(text)) {
            gotTexts.append(timecode.text);
            gotSeconds.append(timecode.seconds);
        }
        QCOMPARE(gotTexts, texts);
        QCOMPARE(gotSeconds, seconds);
    }

    // Tags come back lower-cased and in first-seen order, with repeats removed after lower-casing,
    // so #Монтаж and #монтаж give one tag. The full-width sign also starts a tag. Tags made only
    // of digits or only of underscores are dropped. A hyphen ends a tag, as "a_b" from #a_b-c
    // shows.
    void hashtags_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tags");
        QTest::addRow("repeat, full-width sign, digits only")
            << QString::fromUtf8("#Монтаж и #монтаж, ＃VFX, #2024") << QStringList{"монтаж", "vfx"};
        QTest::addRow("letters and digits") << "#2024год #a_b-c" << QStringList{"2024год", "a_b"};
        QTest::addRow("underscore only") << "#___ #_1" << QStringList{};
        QTest::addRow("64 characters") << u"#"_qs + QString(64, u'a') << QStringList{QString(64, u'a')};
        // One character over the limit drops the tag entirely; it is not cut down to 64.
        QTest::addRow("65 characters") << u"#"_qs + QString(65, u'a') << QStringList{};
        // Both characters lie outside the basic plane, so each is a surrogate pair in QString; the
        // tag is expected back whole and unchanged.
        QTest::addRow("letter outside the basic plane")
            << QString::fromUtf8("#\U0001D400\U0001D401") << QStringList{QString::fromUtf8("\U0001D400\U0001D401")};
        QTest::addRow("sign alone") << "# #" << QStringList{};
        QTest::addRow("none") << "no tags" << QStringList{};
    }
    void hashtags()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, tags);
        QCOMPARE(LinkParser::hashtags(text), tags);
    }

    // Expects VideoLinks::open to return true and the https handler to receive the original
    // youtu.be address once, not an embed form.
    void openHandsTheLinkToTheSystem()
    {
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(u"https"_qs, &catcher, "open");
        const auto opened = VideoLinks::open(link(u"https://youtu.be/dQw4w9WgXcQ"_qs));
        // The handler is removed before any check runs, because a failing QVERIFY returns early
        // and would otherwise leave a pointer to the destroyed catcher registered.
        QDesktopServices::unsetUrlHandler(u"https"_qs);
        QVERIFY(opened);
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(u"https://youtu.be/dQw4w9WgXcQ"_qs)});
    }
};

// QTEST_GUILESS_MAIN builds a QCoreApplication, which is enough for QDesktopServices URL handlers
// and these parsers.
QTEST_GUILESS_MAIN(TestLinkEmbeds)
#include "tst_linkembeds.moc"
