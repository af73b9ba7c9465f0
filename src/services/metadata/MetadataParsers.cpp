/*
 * Turns service answers into Metadata records without touching the network. The JSON readers go
 * through member, text, number and ratio: an absent or null key means nothing, and a wrong type in
 * a URL or number throws TypeError, while cleaned quietly gives empty text. The HTML readers use
 * regular expressions: fromYouTubePage reads the JSON embedded in the watch page and decodes it
 * with jsonString, while fromPage builds on metaTags and pageTitle, which decode character
 * references through unescape.
 */
#include "services/metadata/MetadataParsers.h"

#include "data/JsonFields.h"
#include "data/JsonParse.h"

#include <QRegularExpression>
#include <initializer_list>

namespace {

// Null counts as absent, so a key set to null reads the same as a missing key in every JSON reader
// here.
const rapidjson::Value *member(const rapidjson::Value &object, const char *key)
{
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || it->value.IsNull())
        return nullptr;
    return &it->value;
}

[[noreturn]] void wrongType(const char *key, const char *expected)
{
    // For example, "author_url": 5 raises TypeError with the message "author_url" is not a text.
    throw MetadataParsers::TypeError(
        QStringLiteral("\"%1\" is not %2").arg(QLatin1String(key), QLatin1String(expected)).toStdString());
}

// A text or nothing; any other JSON value is a fault.
std::optional<QString> text(const rapidjson::Value &object, const char *key)
{
    const rapidjson::Value *value = member(object, key);
    if (!value)
        return std::nullopt;
    // Only a string passes; a number or object here throws out of the whole parse instead of
    // giving a half-filled record.
    if (!value->IsString())
        wrongType(key, "a text");
    return jsonText(*value);
}

// A number or nothing; any other JSON value is a fault.
std::optional<double> number(const rapidjson::Value &object, const char *key)
{
    const rapidjson::Value *value = member(object, key);
    if (!value)
        return std::nullopt;
    if (!value->IsNumber())
        wrongType(key, "a number");
    return value->GetDouble();
}

// Unlike text, a value of the wrong type here gives empty text instead of throwing, so a bad title
// or name never fails the parse.
QString cleaned(const rapidjson::Value &object, const char *key)
{
    return Metadata::clean(member(object, key));
}

// width / height when both are numbers above 0.
std::optional<double> ratio(const rapidjson::Value &object, const char *width, const char *height)
{
    const rapidjson::Value *w = member(object, width);
    const rapidjson::Value *h = member(object, height);
    if (!w || !h || !w->IsNumber() || !h->IsNumber())
        return std::nullopt;
    // A zero or negative side gives no ratio, which also keeps the division off zero; 1280 by 720
    // gives about 1.78.
    if (w->GetDouble() <= 0 || h->GetDouble() <= 0)
        return std::nullopt;
    return w->GetDouble() / h->GetDouble();
}

// A JSON string literal's inside, escapes and all, decoded; nothing when it is not valid JSON.
std::optional<QString> jsonString(const QString &escaped)
{
    // Wrapping the captured inside in quotes lets the JSON parser decode escapes such as \n or \";
    // an escape it does not accept makes the result nothing.
    const QByteArray literal = '"' + escaped.toUtf8() + '"';
    rapidjson::Document doc;
    if (JsonParse::parse<rapidjson::kParseValidateEncodingFlag>(doc, literal.constData(), size_t(literal.size()))
            .IsError()
        || !doc.IsString())
        return std::nullopt;
    return jsonText(doc);
}

std::optional<double> numberText(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    bool ok = false;
    // The whole text must be a number: "1280" gives 1280, while "auto" or "1280px" gives nothing.
    const double n = value->toDouble(&ok);
    return ok ? std::optional<double>(n) : std::nullopt;
}

} // namespace

Metadata MetadataParsers::fromOEmbed(const rapidjson::Value &object)
{
    Metadata m;
    // Title, author and description go through cleaned and tolerate a wrong type; author_url,
    // thumbnail_url and duration go through text and number and throw on one.
    m.title = cleaned(object, "title");
    m.author = cleaned(object, "author_name");
    m.authorUrl = text(object, "author_url");
    m.thumbnailUrl = text(object, "thumbnail_url");
    m.description = cleaned(object, "description");
    m.duration = number(object, "duration");
    m.aspectRatio = ratio(object, "width", "height");
    // Player size comes first; when it is absent or not positive, the thumbnail's size gives the
    // ratio instead.
    if (!m.aspectRatio)
        m.aspectRatio = ratio(object, "thumbnail_width", "thumbnail_height");
    return m;
}

Metadata MetadataParsers::fromRutube(const rapidjson::Value &object)
{
    Metadata m;
    m.title = cleaned(object, "title");
    m.description = cleaned(object, "description");
    m.duration = number(object, "duration");
    m.thumbnailUrl = text(object, "thumbnail_url");
    // The author's name sits in a nested object; an author value of any other type leaves the
    // author empty.
    if (const rapidjson::Value *author = member(object, "author"); author && author->IsObject())
        m.author = cleaned(*author, "name");
    if (const rapidjson::Value *published = member(object, "publication_ts"); published && published->IsString())
        m.publishedAt = parseIsoDate(jsonText(*published));
    return m;
}

Metadata MetadataParsers::fromDailymotion(const rapidjson::Value &object)
{
    Metadata m;
    m.title = cleaned(object, "title");
    m.description = cleaned(object, "description");
    m.duration = number(object, "duration");
    m.thumbnailUrl = text(object, "thumbnail_720_url");
    // Keys with a dot are flat keys of the answer, not paths.
    m.author = cleaned(object, "owner.screenname");
    m.authorUrl = text(object, "owner.url");
    m.aspectRatio = number(object, "aspect_ratio");
    // Only an integer count of seconds is read; a fractional or string time leaves publishedAt
    // empty.
    if (const rapidjson::Value *created = member(object, "created_time"); created && created->IsInt64())
        m.publishedAt = dateFromSeconds(double(created->GetInt64()));
    return m;
}

Metadata MetadataParsers::fromYouTubePage(const QString &html)
{
    // The patterns run over the JSON the watch page embeds and each takes its first match; being
    // static, they are built once.
    static const QRegularExpression length(QStringLiteral(R"re("lengthSeconds":"(\d+)")re"));
    static const QRegularExpression description(QStringLiteral(R"re("shortDescription":"((?:[^"\\]|\\.)*)")re"));
    static const QRegularExpression published(QStringLiteral(R"re("publishDate":"([^"]+)")re"));
    static const QRegularExpression owner(QStringLiteral(R"re("ownerChannelName":"((?:[^"\\]|\\.)*)")re"));

    Metadata m;
    if (const auto match = length.match(html); match.hasMatch())
        m.duration = match.captured(1).toDouble();
    if (const auto match = description.match(html); match.hasMatch())
        m.description = Metadata::clean(jsonString(match.captured(1)).value_or(QString()));
    if (const auto match = published.match(html); match.hasMatch())
        m.publishedAt = parseIsoDate(match.captured(1));
    if (const auto match = owner.match(html); match.hasMatch())
        m.author = jsonString(match.captured(1)).value_or(QString());
    return m;
}

QHash<QString, QString> MetadataParsers::metaTags(const QString &html)
{
    static const QRegularExpression tag(
        QStringLiteral(R"re(<meta\s[^>]*>)re"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression name(QStringLiteral(R"re((?:property|name|itemprop)\s*=\s*["']([^"']+)["'])re"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression content(
        QStringLiteral(R"re(content\s*=\s*["']([^"']*)["'])re"), QRegularExpression::CaseInsensitiveOption);
    QHash<QString, QString> tags;
    // Each meta element is matched whole and then its name and content are searched inside it
    // separately, so attribute order does not matter.
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QString element = it.next().captured(0);
        const auto n = name.match(element);
        const auto c = content.match(element);
        if (!n.hasMatch() || !c.hasMatch())
            continue;
        const QString key = n.captured(1).toLower();
        // Keys are lower-cased before the check, so og:Title and og:title count as one name, and
        // the first on the page wins.
        if (!tags.contains(key))
            tags.insert(key, unescape(c.captured(1)));
    }
    return tags;
}

QString MetadataParsers::pageTitle(const QString &html)
{
    static const QRegularExpression title(
        QStringLiteral(R"re(<title[^>]*>([^<]*)</title>)re"), QRegularExpression::CaseInsensitiveOption);
    const auto match = title.match(html);
    return match.hasMatch() ? unescape(match.captured(1)) : QString();
}

Metadata MetadataParsers::fromPage(const QString &html, const Link &pageUrl)
{
    const QHash<QString, QString> tags = metaTags(html);
    // Returns the first of the given names whose value is not blank, so a blank og:title falls
    // through to twitter:title; the value comes back untrimmed.
    const auto pick = [&tags](std::initializer_list<const char *> names) -> std::optional<QString> {
        for (const char *name : names) {
            const auto it = tags.constFind(QLatin1String(name));
            if (it != tags.constEnd() && !it->trimmed().isEmpty())
                return *it;
        }
        return std::nullopt;
    };

    Metadata m;
    m.title = Metadata::clean(pick({"og:title", "twitter:title", "title"}).value_or(QString()));
    if (m.title.isEmpty())
        m.title = Metadata::clean(pageTitle(html));
    m.description = Metadata::clean(pick({"og:description", "twitter:description", "description"}).value_or(QString()));
    m.author = Metadata::clean(pick({"author", "og:site_name", "twitter:creator"}).value_or(QString()));
    m.thumbnailUrl = pick({"og:image:secure_url", "og:image", "twitter:image", "twitter:image:src", "thumbnailurl"});
    // A root-relative image address is resolved against the page, taking the page's scheme and
    // host; other forms are kept as given.
    if (m.thumbnailUrl && m.thumbnailUrl->startsWith(u'/'))
        m.thumbnailUrl = pageUrl.url().resolved(QUrl(*m.thumbnailUrl)).toString(QUrl::FullyEncoded);

    const auto width = numberText(pick({"og:video:width", "og:image:width"}));
    const auto height = numberText(pick({"og:video:height", "og:image:height"}));
    // Both sides must be positive numbers, so a width of 0 or an unparsable height leaves the
    // ratio empty for merge to fill from elsewhere.
    if (width && height && *width > 0 && *height > 0)
        m.aspectRatio = *width / *height;
    if (const auto duration = numberText(pick({"video:duration", "og:video:duration"})); duration && *duration > 0)
        m.duration = duration;
    return m;
}

QString MetadataParsers::unescape(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    static const QRegularExpression reference(
        QStringLiteral(R"re(&(?:(amp|quot|#39|lt|gt|nbsp)|#(\d+)|#x([0-9a-fA-F]+));)re"));
    QString out;
    out.reserve(text.size());
    // at marks the end of the previous reference; the text between matches is copied unchanged,
    // and the tail after the last one is added at the end.
    qsizetype at = 0;
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        out += QStringView(text).sliced(at, match.capturedStart() - at);
        at = match.capturedEnd();
        const QString named = match.captured(1);
        if (!named.isEmpty()) {
            // With one pass, a decoded reference is never decoded again: &amp;lt; becomes &lt;,
            // not <.
            static const QHash<QString, QChar> names = {{u"amp"_qs, u'&'}, {u"quot"_qs, u'"'}, {u"#39"_qs, u'\''},
                {u"lt"_qs, u'<'}, {u"gt"_qs, u'>'}, {u"nbsp"_qs, u' '}};
            out += names.value(named);
            continue;
        }
        bool ok = false;
        // Decimal and hexadecimal forms give the same code: &#65; and &#x41; both become A. A
        // number too long for toULongLong fails here and is kept as written.
        const qulonglong code
            = match.hasCaptured(2) ? match.captured(2).toULongLong(&ok, 10) : match.captured(3).toULongLong(&ok, 16);
        // A number that names no character (too large, or half of a surrogate pair) stays as
        // written rather than put a broken character into the text.
        if (!ok || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out += match.captured(0);
            continue;
        }
        const char32_t cp = char32_t(code);
        out += QString::fromUcs4(&cp, 1);
    }
    out += QStringView(text).sliced(at);
    return out;
}
