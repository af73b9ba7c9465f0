/*
 * Tests how LinkParser finds links in free text. urls returns every http or https link, along with
 * bare addresses on a fixed set of video hosts, in order of position and once each. firstUrl
 * returns a single preferred link. The tables cover trailing punctuation, invisible characters,
 * space variants, what may stand before a bare host, and hosts or ports that are rejected. A
 * separate table feeds 200000-character runs, checking that long input still gives the expected
 * result.
 */
#include "core/LinkParser.h"

#include <QTest>

namespace {
// Turns the found Links into their string forms, so QCOMPARE can print both lists readably on
// failure.
QStringList texts(const QList<Link> &links)
{
    QStringList out;
    for (const Link &link : links)
        out.append(link.toString());
    return out;
}
} // namespace

class TestLinkExtraction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows give input text and the expected links, in string form and in order.
    void urls_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("links");
        // A host without a dot is rejected even when a scheme is present.
        QTest::addRow("no dot at all") << "see http://localhost/x and https://intranet/y" << QStringList{};
        QTest::addRow("plain") << "watch https://example.com/a?b=1 now" << QStringList{"https://example.com/a?b=1"};
        QTest::addRow("parenthesis and full stop")
            << "(see https://example.com/a)." << QStringList{"https://example.com/a"};
        QTest::addRow("guillemet and comma") << "«https://example.com/a», и" << QStringList{"https://example.com/a"};
        // The whole run of trailing punctuation and quotes is trimmed, not just the last
        // character.
        QTest::addRow("trailing run") << "https://example.com/a.,;:!?…'\" end" << QStringList{"https://example.com/a"};
        QTest::addRow("trailing run of brackets") << "https://example.com/a>" << QStringList{"https://example.com/a"};
        // A double quote ends the link, so the x after it is not taken in.
        QTest::addRow("quotes stop a link")
            << R"(href="https://example.com/a"x)" << QStringList{"https://example.com/a"};
        // Scheme and host are lower-cased while the path keeps its case.
        QTest::addRow("scheme in upper case") << "HTTPS://Example.com/A" << QStringList{"https://example.com/A"};
        QTest::addRow("http kept") << "http://example.com/" << QStringList{"http://example.com/"};
        QTest::addRow("bare") << "смотри youtu.be/dQw4w9WgXcQ!" << QStringList{"https://youtu.be/dQw4w9WgXcQ"};
        QTest::addRow("bare with www") << "www.tiktok.com/@a/video/1"
                                       << QStringList{"https://www.tiktok.com/@a/video/1"};
        QTest::addRow("bare with m") << "m.vk.com/video-1_2" << QStringList{"https://m.vk.com/video-1_2"};
        QTest::addRow("bare upper case") << "YOUTUBE.COM/watch?v=x" << QStringList{"https://youtube.com/watch?v=x"};
        QTest::addRow("bare vm host") << "vm.tiktok.com/ZMabc/" << QStringList{"https://vm.tiktok.com/ZMabc/"};
        QTest::addRow("bare clips host") << "clips.twitch.tv/Clip" << QStringList{"https://clips.twitch.tv/Clip"};
        // A country subdomain of pinterest is not accepted bare, though pinterest.com and
        // pinterest.co.uk are.
        QTest::addRow("bare pinterest country") << "ru.pinterest.co.uk/pin/1/" << QStringList{};
        QTest::addRow("bare pinterest com") << "pinterest.com/pin/1/" << QStringList{"https://pinterest.com/pin/1/"};
        QTest::addRow("bare pinterest uk") << "pinterest.co.uk/pin/1/" << QStringList{"https://pinterest.co.uk/pin/1/"};
        QTest::addRow("bare just a slash") << "dai.ly/" << QStringList{"https://dai.ly/"};
        // A bare host needs a following slash; words like vk.com. alone are not taken.
        QTest::addRow("bare without slash") << "youtube.com and vk.com." << QStringList{};
        // The rows from here on show that a bare host is not taken after @, a Latin letter, digit,
        // underscore, slash or dot.
        QTest::addRow("bare after at") << "mail me@youtu.be/x" << QStringList{};
        QTest::addRow("bare after word character") << "myyoutu.be/x a_vk.com/x 1vk.com/x" << QStringList{};
        QTest::addRow("bare after slash") << "path/youtu.be/x" << QStringList{};
        QTest::addRow("bare after dot") << "sub.vk.com/x" << QStringList{};
        // A Cyrillic letter just before the host does not block the match, unlike a Latin letter.
        QTest::addRow("bare after cyrillic letter") << "ссылкаyoutu.be/x" << QStringList{"https://youtu.be/x"};
        QTest::addRow("bare unknown host") << "example.com/a" << QStringList{};
        // A bare host inside the query of a scheme link is not reported as a separate link.
        QTest::addRow("bare inside a scheme link")
            << "https://l.facebook.com/l.php?u=youtu.be/x" << QStringList{"https://l.facebook.com/l.php?u=youtu.be/x"};
        QTest::addRow("reported once") << "https://a.com/x https://a.com/x, youtu.be/y https://youtu.be/y"
                                       << QStringList{"https://a.com/x", "https://youtu.be/y"};
        QTest::addRow("order of position")
            << "vk.com/b then https://a.com/c" << QStringList{"https://vk.com/b", "https://a.com/c"};
        // Zero width space, soft hyphen and word joiner are removed from inside the link, not
        // treated as ends.
        QTest::addRow("zero width space inside")
            << QString::fromUtf8("https://you\u200Btu.be/x\u00AD\u2060y") << QStringList{"https://youtu.be/xy"};
        // The byte order mark is removed before the host is checked for a dot, so a.com is
        // accepted.
        QTest::addRow("invisible characters removed before the dot test")
            << QString::fromUtf8("https://a\uFEFF.com/") << QStringList{"https://a.com/"};
        // Unlike the invisible characters above, non-breaking space and ideographic space end a
        // link.
        QTest::addRow("non-breaking space ends a link")
            << QString::fromUtf8("https://a.com/x\u00A0y") << QStringList{"https://a.com/x"};
        QTest::addRow("ideographic space ends a link")
            << QString::fromUtf8("https://a.com/x\u3000y") << QStringList{"https://a.com/x"};
        QTest::addRow("host without dot dropped") << "https://localhost/x." << QStringList{};
        QTest::addRow("other scheme") << "ftp://example.com/x" << QStringList{};
        QTest::addRow("scheme alone") << "https://. https://" << QStringList{};
        // An out-of-range port drops only that link; the next link is still found.
        QTest::addRow("bad port dropped") << "https://a.com:99999/ https://b.com/" << QStringList{"https://b.com/"};
    }
    void urls()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, links);
        QCOMPARE(texts(LinkParser::urls(text)), links);
    }

    // Each row is a 200000-character run, with n/20 = 10000 copies in the last row. Runs of dots,
    // slashes or letters give no link. A long path after a bare host is kept whole, and the
    // repeated link collapses to one entry.
    void urlsOnLongRuns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("links");
        const int n = 200000;
        QTest::addRow("dots") << QString(n, u'.') << QStringList{};
        QTest::addRow("slashes and a dot") << QString(n, u'/') + u'.' << QStringList{};
        QTest::addRow("letters") << QString(n, u'a') + u'.' << QStringList{};
        QTest::addRow("scheme then dots") << QStringLiteral("https://") + QString(n, u'.') << QStringList{};
        QTest::addRow("pinterest name then dots") << QStringLiteral("pinterest") + QString(n, u'.') << QStringList{};
        QTest::addRow("pinterest domain letters") << QStringLiteral("pinterest.") + QString(n, u'a') << QStringList{};
        QTest::addRow("long path") << QStringLiteral("youtu.be/") + QString(n, u'a')
                                   << QStringList{QStringLiteral("https://youtu.be/") + QString(n, u'a')};
        QString repeated;
        for (int i = 0; i < n / 20; ++i)
            repeated += QStringLiteral("http://youtu.be/x ");
        QTest::addRow("many repeats") << repeated << QStringList{"http://youtu.be/x"};
    }
    void urlsOnLongRuns()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, links);
        QCOMPARE(texts(LinkParser::urls(text)), links);
    }

    // Rows show a link on a known video host winning over an earlier plain page, even
    // vm.tiktok.com, which has no identity. With only pages the first one wins, and text without
    // links gives "".
    void firstUrl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("link");
        QTest::addRow("video after a page") << "read https://example.com/post and https://youtu.be/dQw4w9WgXcQ"
                                            << "https://youtu.be/dQw4w9WgXcQ";
        QTest::addRow("two pages") << "https://a.com/1 https://b.com/2"
                                   << "https://a.com/1";
        QTest::addRow("short link after a page") << "https://a.com/1 https://vm.tiktok.com/ZM1/"
                                                 << "https://vm.tiktok.com/ZM1/";
        QTest::addRow("none") << "nothing here."
                              << "";
    }
    void firstUrl()
    {
        QFETCH(QString, text);
        QFETCH(QString, link);
        const auto first = LinkParser::firstUrl(text);
        // An empty optional is mapped to "", so the "none" row fits the same string column.
        QCOMPARE(first ? first->toString() : QString(), link);
    }
};

QTEST_GUILESS_MAIN(TestLinkExtraction)
#include "tst_linkextraction.moc"
