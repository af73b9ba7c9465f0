/*
 * Builds the embedded player's link and the page around it. embed() turns a saved link into a
 * player link from an optional start. withOrigin() sets the query parameters a YouTube frame needs
 * before it answers commands. html() writes the page: the escaped link in a full-size iframe, plus
 * a script relaying messages between the frame and the program.
 */
#include "player/InlinePlayer.h"

#include "core/LinkParser.h"
#include "core/Source.h"

namespace {

// The link inside an attribute value: nothing in it may end the value or open a tag.
QString attributeText(const QString &text)
{
    // Each character is handled once, so an & written by a replacement is never escaped again:
    // a"b&c becomes a&quot;b&amp;c.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += u"&amp;"; break;
        case u'"': out += u"&quot;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

std::optional<Link> InlinePlayer::embed(const QString &uri, std::optional<int> startAt)
{
    const auto link = Link::parse(uri);
    if (!link)
        return std::nullopt;
    // A start of 0 or below is dropped, so the link starts from the beginning rather than carrying
    // that value.
    if (startAt && *startAt <= 0)
        startAt.reset();
    return LinkParser::embedUrl(*link, startAt);
}

bool InlinePlayer::canPlay(const QString &uri)
{
    // Builds the whole embed link only to learn whether one exists.
    return embed(uri).has_value();
}

QString InlinePlayer::html(const Link &embed)
{
    // Decides the page's handshake on load and whether seek() does anything; for other sources
    // seek() has an empty body.
    const bool youTube = Sources::detect(embed) == Source::youtube;
    QStringList lines;
    // send() hands a message to the program through whichever bridge the view exposes, a Kavrel
    // object or chrome.webview, and drops it when there is neither. post() writes to the frame.
    // The frame's messages may arrive as JSON text or as objects. An onStateChange becomes
    // {state}, and an infoDelivery becomes {state, time} with only its numeric fields, sent when
    // at least one is present.
    lines
        << u"<!doctype html><html><head><meta charset=\"utf-8\">"_qs
        << u"<meta name=\"viewport\" content=\"width=device-width,initial-scale=1,maximum-scale=1\">"_qs
        << u"<style>html,body{margin:0;height:100%;background:#000;overflow:hidden}iframe{position:absolute;"
           u"inset:0;width:100%;height:100%;border:0}</style>"_qs
        << u"</head><body>"_qs
        << u"<iframe id=\"p\" src=\""_qs + attributeText(embed.toString())
            + u"\" allow=\"autoplay; encrypted-media; picture-in-picture; fullscreen; clipboard-write\" "
              u"allowfullscreen referrerpolicy=\"strict-origin-when-cross-origin\"></iframe>"_qs
        << u"<script>"_qs << u"const f = document.getElementById('p');"_qs << u"function send(o) {"_qs
        << u"  const s = JSON.stringify(o);"_qs
        << u"  try { if (window.Kavrel) { Kavrel.postMessage(s); return; } } catch (e) {}"_qs
        << u"  try { if (window.chrome && chrome.webview) { chrome.webview.postMessage(s); return; } } catch (e) {}"_qs
        << u"}"_qs
        << u"function post(o) { try { f.contentWindow.postMessage(JSON.stringify(o), '*'); } catch (e) {} }"_qs
        << u"f.addEventListener('load', () => { "_qs
            + (youTube ? u"post({event: 'listening', id: 1, channel: 'widget'});"_qs : QString()) + u" });"_qs
        << u"window.addEventListener('message', (e) => {"_qs << u"  let d = e.data;"_qs
        << u"  try { if (typeof d === 'string') d = JSON.parse(d); } catch (_) { return; }"_qs
        << u"  if (!d) return;"_qs << u"  if (d.event === 'onStateChange') send({state: d.info});"_qs
        << u"  else if (d.event === 'infoDelivery' && d.info) {"_qs << u"    const o = {};"_qs
        << u"    if (typeof d.info.playerState === 'number') o.state = d.info.playerState;"_qs
        << u"    if (typeof d.info.currentTime === 'number') o.time = d.info.currentTime;"_qs
        << u"    if (Object.keys(o).length) send(o);"_qs << u"  }"_qs << u"});"_qs
        << u"function cmd(name) { post({event: 'command', func: name, args: []}); }"_qs << u"function seek(s) {"_qs
        << u"  "_qs
            + (youTube ? u"post({event: 'command', func: 'seekTo', args: [s, true]}); cmd('playVideo');"_qs : QString())
        << u"}"_qs << u"</script></body></html>"_qs;
    return lines.join(u'\n');
}

Link InlinePlayer::withOrigin(const Link &embed, const QString &origin)
{
    // Any host containing "youtube" counts; every other link is returned untouched.
    if (!embed.host().contains(u"youtube"))
        return embed;
    QList<Link::Parameter> params = embed.queryParameters();
    // Replaces the first parameter of that name or appends one, so an existing origin is
    // overwritten rather than repeated.
    const auto set = [&params](const QString &name, const QString &value) {
        auto found
            = std::find_if(params.begin(), params.end(), [&](const Link::Parameter &p) { return p.first == name; });
        if (found != params.end())
            found->second = value;
        else
            params.append({name, value});
    };
    set(QStringLiteral("enablejsapi"), QStringLiteral("1"));
    set(QStringLiteral("origin"), origin);
    Link::Components components = embed.components();
    components.query = Link::formQuery(params);
    // When the rebuilt link cannot be built, the embed link comes back as it was.
    return Link::build(components).value_or(embed);
}
