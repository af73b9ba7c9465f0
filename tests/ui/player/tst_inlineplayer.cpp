/*
 * Checks the text that InlinePlayer builds for an embedded player: the whole HTML page compared
 * line by line with an expected page assembled by page(), the origin and script flags added to
 * YouTube embed links, which raw strings count as playable links, and the start second carried
 * into an embed link. Every test is data-driven where it has a _data slot: that slot adds named
 * rows, and the matching slot fetches one row at a time. link() turns each literal into a Link
 * before it reaches InlinePlayer.
 */
#include "player/InlinePlayer.h"

#include <QTest>

// The player page and the embed link it frames: the page text line by line, as the page's frame and
// the program both rely on it; the origin a YouTube frame is told; which links play inside.
class TestInlinePlayer : public QObject
{
    Q_OBJECT

    static Link link(const QString &text)
    {
        // Link::parse yields something optional-like; qFatal ends the whole test process, so a bad
        // literal in any data row stops every test, not just its own row.
        const auto parsed = Link::parse(text);
        if (!parsed)
            qFatal("not a link: %s", qPrintable(text));
        return *parsed;
    }

    // Every line but the frame's and the two that differ between YouTube and other embeds.
    static QStringList page(const QString &frame, const QString &onLoad, const QString &seek)
    {
        // The list has exactly 31 entries, matching the size check in pageText; the message
        // handler turns frame events into {state} and {time} objects passed to the host through
        // send().
        return {
            u"<!doctype html><html><head><meta charset=\"utf-8\">"_qs,
            u"<meta name=\"viewport\" content=\"width=device-width,initial-scale=1,maximum-scale=1\">"_qs,
            u"<style>html,body{margin:0;height:100%;background:#000;overflow:hidden}iframe{position:absolute;inset:0;width:100%;height:100%;border:0}</style>"_qs,
            u"</head><body>"_qs,
            u"<iframe id=\"p\" src=\""_qs + frame
                + u"\" allow=\"autoplay; encrypted-media; picture-in-picture; fullscreen; clipboard-write\" allowfullscreen referrerpolicy=\"strict-origin-when-cross-origin\"></iframe>"_qs,
            u"<script>"_qs,
            u"const f = document.getElementById('p');"_qs,
            u"function send(o) {"_qs,
            u"  const s = JSON.stringify(o);"_qs,
            u"  try { if (window.Kavrel) { Kavrel.postMessage(s); return; } } catch (e) {}"_qs,
            u"  try { if (window.chrome && chrome.webview) { chrome.webview.postMessage(s); return; } } catch (e) {}"_qs,
            u"}"_qs,
            u"function post(o) { try { f.contentWindow.postMessage(JSON.stringify(o), '*'); } catch (e) {} }"_qs,
            u"f.addEventListener('load', () => { "_qs + onLoad + u" });"_qs,
            u"window.addEventListener('message', (e) => {"_qs,
            u"  let d = e.data;"_qs,
            u"  try { if (typeof d === 'string') d = JSON.parse(d); } catch (_) { return; }"_qs,
            u"  if (!d) return;"_qs,
            u"  if (d.event === 'onStateChange') send({state: d.info});"_qs,
            u"  else if (d.event === 'infoDelivery' && d.info) {"_qs,
            u"    const o = {};"_qs,
            u"    if (typeof d.info.playerState === 'number') o.state = d.info.playerState;"_qs,
            u"    if (typeof d.info.currentTime === 'number') o.time = d.info.currentTime;"_qs,
            u"    if (Object.keys(o).length) send(o);"_qs,
            u"  }"_qs,
            u"});"_qs,
            u"function cmd(name) { post({event: 'command', func: name, args: []}); }"_qs,
            u"function seek(s) {"_qs,
            u"  "_qs + seek,
            u"}"_qs,
            u"</script></body></html>"_qs,
        };
    }

private Q_SLOTS:
    void pageText_data()
    {
        QTest::addColumn<QString>("embed");
        QTest::addColumn<QStringList>("lines");
        // In the expected frame line each & of the query becomes &amp;, since the link sits inside
        // a double-quoted attribute; the YouTube load step subscribes to player events, and seek
        // posts seekTo then plays.
        QTest::addRow("youtube")
            << u"https://www.youtube.com/embed/dQw4w9WgXcQ?playsinline=1&rel=0&autoplay=1&start=42"_qs
            << page(u"https://www.youtube.com/embed/dQw4w9WgXcQ?playsinline=1&amp;rel=0&amp;autoplay=1&amp;start=42"_qs,
                   u"post({event: 'listening', id: 1, channel: 'widget'});"_qs,
                   u"post({event: 'command', func: 'seekTo', args: [s, true]}); cmd('playVideo');"_qs);
        // A quote and angle brackets in the link could close the attribute or open a tag.
        QTest::addRow("vimeo")
            << u"https://player.vimeo.com/video/76979871?h=a%22b%3Cc%3E&playsinline=1&dnt=1&autoplay=1#t=5s"_qs
            << page(
                   u"https://player.vimeo.com/video/76979871?h=a%22b%3Cc%3E&amp;playsinline=1&amp;dnt=1&amp;autoplay=1#t=5s"_qs,
                   QString(), QString());
    }

    // With empty onLoad and seek the Vimeo page still keeps both lines, as "{  }" in the load
    // listener and a line of two spaces inside seek.
    void pageText()
    {
        QFETCH(QString, embed);
        QFETCH(QStringList, lines);
        const QString html = InlinePlayer::html(link(embed));
        // Lines are split on \n only, so a page with \r\n endings would leave a \r at each line
        // end and fail every line.
        QVERIFY(!html.contains(u'\r'));
        const QStringList got = html.split(u'\n');
        // Counting first means a page ending in a newline (32 parts) fails here rather than in the
        // loop; the loop reports a 1-based line number and the actual text.
        QCOMPARE(got.size(), 31);
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(got[i] == lines[i], qPrintable(u"line %1: %2"_qs.arg(i + 1).arg(got[i])));
    }

    void withOrigin_data()
    {
        QTest::addColumn<QString>("embed");
        QTest::addColumn<QString>("expected");
        // The origin passed to withOrigin appears percent-encoded as a query value.
        const QString o = u"origin=https%3A%2F%2Fplayer.kavrel.app"_qs;
        QTest::addRow("youtube, both appended")
            << u"https://www.youtube.com/embed/abcdefghijk?playsinline=1&rel=0&autoplay=1"_qs
            << u"https://www.youtube.com/embed/abcdefghijk?playsinline=1&rel=0&autoplay=1&enablejsapi=1&"_qs + o;
        // Existing origin and enablejsapi items keep their positions and get new values (0 becomes
        // 1); the start item after them stays last.
        QTest::addRow("youtube, both replaced in place")
            << u"https://www.youtube.com/embed/abcdefghijk?origin=https%3A%2F%2Fevil.example&autoplay=1&enablejsapi=0&start=5"_qs
            << u"https://www.youtube.com/embed/abcdefghijk?"_qs + o + u"&autoplay=1&enablejsapi=1&start=5"_qs;
        // Only the missing item is appended, after the existing one.
        QTest::addRow("youtube, one present") << u"https://www.youtube.com/embed/abcdefghijk?enablejsapi=1"_qs
                                              << u"https://www.youtube.com/embed/abcdefghijk?enablejsapi=1&"_qs + o;
        // With no query, one is created holding enablejsapi then origin.
        QTest::addRow("youtube without a query") << u"https://www.youtube.com/embed/abcdefghijk"_qs
                                                 << u"https://www.youtube.com/embed/abcdefghijk?enablejsapi=1&"_qs + o;
        QTest::addRow("youtube-nocookie")
            << u"https://www.youtube-nocookie.com/embed/abcdefghijk?rel=0"_qs
            << u"https://www.youtube-nocookie.com/embed/abcdefghijk?rel=0&enablejsapi=1&"_qs + o;
        // Non-YouTube embeds, fragment included, come back unchanged.
        QTest::addRow("vimeo unchanged") << u"https://player.vimeo.com/video/1?autoplay=1#t=5s"_qs
                                         << u"https://player.vimeo.com/video/1?autoplay=1#t=5s"_qs;
        // The host decides, not the path: "youtube" in the path alone changes nothing.
        QTest::addRow("a path naming youtube unchanged")
            << u"https://example.com/youtube/embed?a=1"_qs << u"https://example.com/youtube/embed?a=1"_qs;
    }

    void withOrigin()
    {
        QFETCH(QString, embed);
        QFETCH(QString, expected);
        QCOMPARE(InlinePlayer::withOrigin(link(embed), u"https://player.kavrel.app"_qs).toString(), expected);
    }

    void canPlay_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<bool>("plays");
        QTest::addRow("youtube watch") << u"https://www.youtube.com/watch?v=dQw4w9WgXcQ"_qs << true;
        QTest::addRow("youtube short link") << u"https://youtu.be/dQw4w9WgXcQ"_qs << true;
        QTest::addRow("vimeo") << u"https://vimeo.com/76979871"_qs << true;
        QTest::addRow("a web page") << u"https://example.com/article"_qs << false;
        // A YouTube host alone is not enough; a channel page has no video to play.
        QTest::addRow("youtube channel") << u"https://www.youtube.com/@somebody"_qs << false;
        QTest::addRow("no link") << u"not a link"_qs << false;
        // A null QString is not playable, like any other non-link text.
        QTest::addRow("empty") << QString() << false;
    }

    void canPlay()
    {
        QFETCH(QString, uri);
        QFETCH(bool, plays);
        QCOMPARE(InlinePlayer::canPlay(uri), plays);
    }

    // The start second enters the embed link; none, zero and below zero start at the beginning.
    void embedStartsAt()
    {
        // A watch link, so embed() must rewrite it into an embed link; its result is used through
        // ->, as an optional-like value.
        const QString uri = u"https://www.youtube.com/watch?v=dQw4w9WgXcQ"_qs;
        // The start item is the last query item, after the embed's own flags.
        QVERIFY(InlinePlayer::embed(uri, 42)->toString().endsWith(u"&start=42"_qs));
        // Zero and negative seconds are treated like no start at all.
        for (const std::optional<int> none : {std::optional<int>(), std::optional<int>(0), std::optional<int>(-3)})
            QVERIFY(!InlinePlayer::embed(uri, none)->toString().contains(u"start="_qs));
    }
};

// No GUI application is needed; these tests only build strings and links.
QTEST_GUILESS_MAIN(TestInlinePlayer)
#include "tst_inlineplayer.moc"
