/*
 * Renders a list of video cards as one self-contained HTML page. cardOf copies what a card needs
 * from a Video, including the path of the cached thumbnail. build then turns every card's picture
 * file into an inline JPEG data URI, working in parallel, and joins the head, the fixed stylesheet
 * and one cardHtml fragment per card. Every library text goes through escaped, and every URL
 * through attribute, before it enters the markup. noteHtml turns the timecodes in a note into
 * links only for cards with a web link.
 */
#include "data/HtmlPage.h"

#include "core/Fmt.h"
#include "core/L10n.h"
#include "core/LinkEmbeds.h"
#include "core/Source.h"
#include "core/TextMarks.h"
#include "data/Storage.h"
#include "data/Video.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QtConcurrent>

namespace {

// Light by default, dark where the reader asks for it; on paper, ink only where it carries text.
// No "<" or "&" in here: the page stays well-formed for any XML reader too.
constexpr char kStyle[] = R"(
:root { color-scheme: light dark; --page: #ffffff; --text: #111113; --muted: #6e6e76; --card: #f4f4f6;
  --line: #e3e3e8; --accent: #2a5bd7; }
@media (prefers-color-scheme: dark) {
  :root { --page: #0f0f12; --text: #f1f1f4; --muted: #a0a0aa; --card: #1c1c21; --line: #2c2c33; --accent: #8fb0ff; }
}
* { box-sizing: border-box; }
body { margin: 0; background: var(--page); color: var(--text);
  font: 15px/1.45 Inter, system-ui, -apple-system, "Segoe UI", Roboto, sans-serif; }
main { max-width: 1120px; margin: 0 auto; padding: 40px 24px 56px; }
h1 { font-size: 30px; line-height: 1.2; margin: 0 0 6px; overflow-wrap: anywhere; }
.count { color: var(--muted); margin: 0 0 28px; }
.cards { display: grid; grid-template-columns: repeat(auto-fill, minmax(250px, 1fr)); gap: 22px; }
article { background: var(--card); border-radius: 16px; overflow: hidden; break-inside: avoid; }
.picture { display: block; aspect-ratio: 16 / 9; background: var(--line); }
.picture img { display: block; width: 100%; height: 100%; object-fit: cover; }
.picture.none { display: flex; align-items: center; justify-content: center; color: var(--muted);
  font-size: 13px; text-decoration: none; }
.text { padding: 12px 14px 16px; }
h2 { font-size: 16px; line-height: 1.3; margin: 0 0 4px; overflow-wrap: anywhere; }
h2 a { color: inherit; text-decoration: none; }
h2 a:hover { text-decoration: underline; }
.byline { color: var(--muted); font-size: 13px; margin: 0; }
.note { white-space: pre-wrap; overflow-wrap: anywhere; margin: 10px 0 0; }
.note a { color: var(--accent); font-variant-numeric: tabular-nums; }
.tags { color: var(--accent); font-size: 13px; margin: 8px 0 0; overflow-wrap: anywhere; }
@media print {
  :root { --page: #ffffff; --text: #000000; --muted: #444444; --card: #ffffff; --line: #eeeeee; --accent: #000000; }
  main { max-width: none; padding: 0; }
  .cards { grid-template-columns: repeat(2, 1fr); gap: 12px; }
  article { border: 1px solid #bbbbbb; border-radius: 8px; }
}
)";

// Only the http and https schemes count as web links. Any other scheme, or a URL that does not
// parse, leaves the card's title and picture unlinked and its note's timecodes as plain text.
bool isWebLink(const QString &url)
{
    const QString scheme = QUrl(url).scheme();
    return scheme == u"https" || scheme == u"http";
}

// Percent-encodes the URL first, so spaces and non-ASCII characters become %XX. It then escapes
// the result, so a quote or ampersand cannot end the attribute or start an entity.
QString attribute(const QString &url)
{
    return HtmlPage::escaped(QString::fromUtf8(QUrl(url).toEncoded()));
}

} // namespace

QString HtmlPage::escaped(const QString &text)
{
    QString out;
    // Reserves an eighth more than the input, leaving room for a few entities before the buffer
    // has to grow.
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // A valid surrogate pair is kept whole unless its code point ends in FFFE or FFFF, the
        // non-characters of the supplementary planes. Either way, both units are consumed.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t full = QChar::surrogateToUcs4(c, text.at(i + 1));
            if ((full & 0xfffe) != 0xfffe) {
                out.append(c);
                out.append(text.at(i + 1));
            }
            ++i;
            continue;
        }
        // Dropped outright: a lone surrogate, U+FFFE and U+FFFF, C0 controls other than tab,
        // newline and carriage return, and DEL together with the C1 controls (0x7F to 0x9F).
        if (c.isSurrogate() || u == 0xfffe || u == 0xffff || (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            || (u >= 0x7f && u < 0xa0))
            continue;
        // Both quote characters are escaped, so the result can sit inside an attribute quoted
        // either way.
        switch (u) {
        case u'&': out.append(QLatin1String("&amp;")); break;
        case u'<': out.append(QLatin1String("&lt;")); break;
        case u'>': out.append(QLatin1String("&gt;")); break;
        case u'"': out.append(QLatin1String("&quot;")); break;
        case u'\'': out.append(QLatin1String("&#39;")); break;
        default: out.append(c);
        }
    }
    return out;
}

HtmlPage::Card HtmlPage::cardOf(const Video &video)
{
    Card card;
    card.title = video.displayTitle();
    card.url = video.url;
    card.link = video.uri();
    // The byline always holds the source's display name. The author goes before it only when set,
    // and the length goes after it only when non-zero. With no author and no length, the byline is
    // the source name alone.
    QStringList byline;
    if (!video.author.isEmpty())
        byline.append(video.author);
    card.source = Sources::displayName(video.source);
    byline.append(card.source);
    if (video.duration)
        byline.append(Fmt::duration(video.duration));
    card.byline = byline.join(QStringLiteral(" · "));
    card.note = video.note;
    card.tags = video.tags;
    // The picture path is only built here, not checked. pictureUri later tests the file and
    // decides between a picture and the placeholder.
    if (video.thumbnailUrl && !video.thumbnailUrl->isEmpty()) {
        try {
            card.pictureFile = cacheFolder() + QLatin1Char('/') + thumbnailFileName(*video.thumbnailUrl);
        } catch (const StorageError &) {
            // No cache folder: every card gets the placeholder.
        }
    }
    return card;
}

QByteArray HtmlPage::pictureUri(const QString &file)
{
    // Every failure below returns an empty array, which cardHtml turns into the placeholder: no
    // path, not a regular file, over kMaxPictureBytes, undecodable, or failed to encode.
    if (file.isEmpty())
        return {};
    const QFileInfo info(file);
    if (!info.isFile() || info.size() > kMaxPictureBytes)
        return {};
    QImageReader reader(file);
    // Applies the orientation stored in the file, so the picture comes out upright.
    reader.setAutoTransform(true);
    // Decoded straight at the smaller size where the format allows it (JPEG does).
    const QSize size = reader.size();
    // For example, a 1280×720 thumbnail asks the reader for 480×270. A picture 480 wide or
    // narrower is decoded as it is.
    if (size.isValid() && size.width() > kPictureWidth)
        reader.setScaledSize(size.scaled(kPictureWidth, size.height(), Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // A format that ignores the scaled size still returns the full image, so it is scaled down
    // here instead.
    if (image.width() > kPictureWidth)
        image = image.scaledToWidth(kPictureWidth, Qt::SmoothTransformation);
    // JPEG stores no transparency, so the alpha channel is dropped before encoding.
    if (image.hasAlphaChannel())
        image = image.convertToFormat(QImage::Format_RGB32);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 82))
        return {};
    return QByteArrayLiteral("data:image/jpeg;base64,") + buffer.data().toBase64();
}

QString HtmlPage::noteHtml(const Card &card)
{
    // Every time in the note opens the video at that moment, as the note does in the program.
    QString html;
    // from marks where the note's not-yet-copied text begins. For each timecode, the escaped text
    // before it is copied, then its link, and from moves past the timecode.
    qsizetype from = 0;
    if (card.link && isWebLink(card.url)) {
        // Relies on the placed timecodes coming in rising, non-overlapping order. Example: in the
        // note "see 1:30 now", a timecode at 4 with text "1:30" yields "see ", then a link, then
        // sets from to 8, leaving " now" for the end.
        for (const auto &[at, timecode] : TextMarks::placedTimecodes(card.note)) {
            html += escaped(card.note.mid(from, at - from));
            // The href opens the video at the timecode's seconds, and it is encoded and escaped
            // like every other URL.
            const QString href = LinkEmbeds::urlAt(*card.link, timecode.seconds).toString();
            html += QStringLiteral("<a href=\"%1\">%2</a>").arg(attribute(href), escaped(timecode.text));
            from = at + timecode.text.size();
        }
    }
    // Copies whatever follows the last timecode, or the whole note when nothing was linked.
    html += escaped(card.note.mid(from));
    return html;
}

QString HtmlPage::cardHtml(const Card &card, const QByteArray &picture)
{
    // An unlinked card uses a div for its picture and plain text for its title, so a URL that is
    // not http or https never reaches an href.
    const bool linked = isWebLink(card.url);
    const QString href = linked ? attribute(card.url) : QString();
    QString html = QStringLiteral("<article>\n");
    // The class "picture none" marks the placeholder box, which shows the source's name instead of
    // an image.
    const QString open = linked ? QStringLiteral("<a class=\"picture%1\" href=\"%2\">").arg(picture.isEmpty() ? QStringLiteral(" none") : QString(), href)
                                : QStringLiteral("<div class=\"picture%1\">").arg(picture.isEmpty() ? QStringLiteral(" none") : QString());
    const QString close = linked ? QStringLiteral("</a>") : QStringLiteral("</div>");
    // The data URI is pure ASCII, so reading it as Latin-1 keeps it byte for byte.
    if (picture.isEmpty())
        html += open + escaped(card.source) + close + u'\n';
    else
        html += open + QStringLiteral("<img src=\"") + QString::fromLatin1(picture) + QStringLiteral("\" alt=\"\"/>")
            + close + u'\n';
    html += QStringLiteral("<div class=\"text\">\n<h2>");
    html += linked ? QStringLiteral("<a href=\"%1\">%2</a>").arg(href, escaped(card.title)) : escaped(card.title);
    html += QStringLiteral("</h2>\n<p class=\"byline\">") + escaped(card.byline) + QStringLiteral("</p>\n");
    // A note that is only whitespace is left out. A note with text keeps its spacing, which the
    // note style preserves.
    if (!card.note.trimmed().isEmpty())
        html += QStringLiteral("<p class=\"note\">") + noteHtml(card) + QStringLiteral("</p>\n");
    if (!card.tags.isEmpty()) {
        QStringList tags;
        // Each tag is escaped on its own and shown with a leading #. The tags are then joined with
        // single spaces.
        for (const QString &tag : card.tags)
            tags.append(u'#' + escaped(tag));
        html += QStringLiteral("<p class=\"tags\">") + tags.join(u' ') + QStringLiteral("</p>\n");
    }
    html += QStringLiteral("</div>\n</article>\n");
    return html;
}

QByteArray HtmlPage::build(const QString &heading, const QList<Card> &cards)
{
    // Decoding and scaling the pictures is nearly all of the work; they are done side by side.
    const QList<QByteArray> pictures = QtConcurrent::blockingMapped(cards, [](const Card &card) { return pictureUri(card.pictureFile); });
    QString html;
    html += QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"utf-8\"/>\n")
                .arg(escaped(L10n::language()));
    html += QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
                           "<meta name=\"color-scheme\" content=\"light dark\"/>\n"
                           "<meta name=\"generator\" content=\"Kavrel\"/>\n");
    html += QStringLiteral("<title>") + escaped(heading) + QStringLiteral("</title>\n<style>");
    // The stylesheet goes in unescaped because it holds no markup characters.
    html += QString::fromUtf8(kStyle);
    html += QStringLiteral("</style>\n</head>\n<body>\n<main>\n<h1>") + escaped(heading) + QStringLiteral("</h1>\n");
    html += QStringLiteral("<p class=\"count\">") + escaped(Fmt::videos(cards.size())) + QStringLiteral("</p>\n");
    html += QStringLiteral("<section class=\"cards\">\n");
    for (qsizetype i = 0; i < cards.size(); ++i)
        html += cardHtml(cards[i], pictures[i]);
    html += QStringLiteral("</section>\n</main>\n</body>\n</html>\n");
    // Returned as UTF-8 bytes, matching the charset declared in the head.
    return html.toUtf8();
}
