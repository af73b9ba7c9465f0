#include "core/Link.h"

#include <QStringTokenizer>

namespace {

bool isAsciiHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

QString decodeComponent(QStringView encoded, bool plusIsSpace)
{
    // Most names and values carry nothing to decode; they are taken as they are.
    if (!encoded.contains(u'%') && !(plusIsSpace && encoded.contains(u'+')))
        return encoded.toString();
    QByteArray bytes = encoded.toUtf8();
    if (plusIsSpace)
        bytes.replace('+', ' ');
    // Malformed UTF-8 after decoding becomes replacement characters rather than failing the link.
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

QList<Link::Parameter> parseQuery(const QString &query)
{
    QList<Link::Parameter> parameters;
    for (const QStringView piece : qTokenize(query, u'&')) {
        const qsizetype equals = piece.indexOf(u'=');
        const QString name = decodeComponent(equals < 0 ? piece : piece.left(equals), true);
        if (name.isEmpty())
            continue;
        QString value = equals < 0 ? QString() : decodeComponent(piece.mid(equals + 1), true);
        auto existing = std::find_if(parameters.begin(), parameters.end(),
            [&](const Link::Parameter &parameter) { return parameter.first == name; });
        if (existing != parameters.end())
            existing->second = std::move(value);
        else
            parameters.append({name, std::move(value)});
    }
    return parameters;
}

// Whether the text is an http(s) link in the plain form this program writes, with a host of
// lower-case letters, digits and hyphens and nothing after it but path, query and fragment
// characters that need no fixing up: such a text is always a valid link with that host. Anything
// else is left to QUrl.
bool isPlainWebLink(QStringView text)
{
    const auto rest = [&](qsizetype at) { return text.size() > at ? text.mid(at) : QStringView(); };
    QStringView tail;
    if (text.startsWith(u"https://"))
        tail = rest(8);
    else if (text.startsWith(u"http://"))
        tail = rest(7);
    else
        return false;

    // The host: labels of 1 to 63 characters, none starting or ending with a hyphen, nor holding two
    // in a row (nothing for the international-name rules to decode), the last starting with a letter
    // (no address of digits).
    qsizetype at = 0;
    qsizetype labelStart = 0;
    for (;; ++at) {
        const char16_t c = at < tail.size() ? tail[at].unicode() : u'/';
        const bool letter = c >= u'a' && c <= u'z';
        const bool digit = c >= u'0' && c <= u'9';
        if (letter || digit) {
            continue;
        }
        if (c == u'-') {
            if (at == labelStart || tail[at - 1] == u'-')
                return false;
            continue;
        }
        const qsizetype length = at - labelStart;
        if (length == 0 || length > 63 || tail[at - 1] == u'-')
            return false;
        if (c != u'.')
            break;
        labelStart = at + 1;
    }
    const char16_t first = tail[labelStart].unicode();
    if (at > 253 || first < u'a' || first > u'z')
        return false;
    if (at < tail.size() && tail[at] != u'/' && tail[at] != u'?' && tail[at] != u'#')
        return false;

    // Path, query and fragment: unreserved and delimiter characters, escapes of two hex digits,
    // and one "#".
    bool fragment = false;
    for (qsizetype i = at; i < tail.size(); ++i) {
        const char16_t c = tail[i].unicode();
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            continue;
        if (c == u'%') {
            if (i + 2 >= tail.size() || !isAsciiHexDigit(tail[i + 1].unicode())
                || !isAsciiHexDigit(tail[i + 2].unicode()))
                return false;
            i += 2;
            continue;
        }
        if (c == u'#') {
            if (fragment)
                return false;
            fragment = true;
            continue;
        }
        if (!QStringView(u"-._~!$&'()*+,;=:@/?").contains(QChar(c)))
            return false;
    }
    return true;
}

} // namespace

Link::Link(QUrl url) : m_url(std::move(url)), m_host(m_url.host(QUrl::FullyEncoded).toLower())
{
    if (m_url.hasQuery())
        m_parameters = parseQuery(m_url.query(QUrl::FullyEncoded));
}

std::optional<Link> Link::parse(const QString &text)
{
    QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    return Link(std::move(url));
}

bool Link::hasHost(const QString &text)
{
    if (isPlainWebLink(text))
        return true;
    const QUrl url(text, QUrl::TolerantMode);
    return url.isValid() && !url.host(QUrl::FullyEncoded).isEmpty();
}

std::optional<Link> Link::build(const Components &components)
{
    QString text = components.scheme + u':';
    if (!components.host.isEmpty()) {
        text += u"//";
        // An IPv6 literal is written in brackets.
        text += components.host.contains(u':') ? u'[' + components.host + u']' : components.host;
        if (components.port >= 0)
            text += u':' + QString::number(components.port);
    }
    text += components.path;
    if (components.query)
        text += u'?' + *components.query;
    if (components.fragment)
        text += u'#' + *components.fragment;
    return parse(text);
}

QStringList Link::pathSegments() const
{
    const QString encoded = path();
    QStringList segments;
    if (encoded.isEmpty())
        return segments;
    // The leading "/" of an absolute path starts the first segment rather than making an empty one.
    const QStringView rest = encoded.startsWith(u'/') ? QStringView(encoded).mid(1) : QStringView(encoded);
    for (const QStringView segment : rest.split(u'/'))
        segments.append(decodeComponent(segment, false));
    return segments;
}

QStringList Link::parts() const
{
    QStringList segments = pathSegments();
    segments.removeAll(QString());
    return segments;
}

std::optional<QString> Link::parameter(QStringView name) const
{
    for (const Parameter &parameter : m_parameters)
        if (parameter.first == name)
            return parameter.second;
    return std::nullopt;
}

Link::Components Link::components() const
{
    return {scheme(), m_host, port(), path(), hasQuery() ? std::optional(query()) : std::nullopt,
        hasFragment() ? std::optional(fragment()) : std::nullopt};
}

QString Link::formQuery(const QList<Parameter> &parameters)
{
    QString query;
    for (const auto &[name, value] : parameters) {
        if (!query.isEmpty())
            query += u'&';
        // Only the unreserved characters stay as they are; a space is written as "+".
        query += QString::fromLatin1(QUrl::toPercentEncoding(name, " ").replace(' ', '+'));
        query += u'=';
        query += QString::fromLatin1(QUrl::toPercentEncoding(value, " ").replace(' ', '+'));
    }
    return query;
}
