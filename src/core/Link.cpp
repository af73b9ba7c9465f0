#include "core/Link.h"

namespace {

QString decodeComponent(QStringView encoded, bool plusIsSpace)
{
    QByteArray bytes = encoded.toUtf8();
    if (plusIsSpace)
        bytes.replace('+', ' ');
    // Malformed UTF-8 after decoding becomes replacement characters rather than failing the link.
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

QList<Link::Parameter> parseQuery(const QString &query)
{
    QList<Link::Parameter> parameters;
    for (const QStringView piece : QStringView(query).split(u'&')) {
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
