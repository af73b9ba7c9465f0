#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <utility>

// A parsed link. Scheme and host are lower case (the host in its ASCII form); path segments and query
// parameters are percent-decoded, with "+" in the query read as a space. A name that occurs several
// times in the query keeps its last value at its first position; a piece without "=" is a name with
// an empty value and a piece with an empty name is dropped.
class Link
{
public:
    using Parameter = std::pair<QString, QString>;

    [[nodiscard]] static std::optional<Link> parse(const QString &text);
    // Whether parse gives a link with a host, answered without building the link.
    [[nodiscard]] static bool hasHost(const QString &text);

    // Builds a link from encoded path, query and fragment texts by writing its text form and reading
    // it back, so a built link is exactly what reading its stored text later gives.
    struct Components
    {
        QString scheme;
        QString host;
        int port = -1;
        QString path; // encoded
        std::optional<QString> query; // encoded; none leaves out the "?"
        std::optional<QString> fragment; // encoded; none leaves out the "#"
    };
    [[nodiscard]] static std::optional<Link> build(const Components &components);

    [[nodiscard]] QString scheme() const { return m_url.scheme(); }
    [[nodiscard]] const QString &host() const { return m_host; }
    [[nodiscard]] int port() const { return m_url.port(); } // -1 when the link names none
    [[nodiscard]] QString path() const { return m_url.path(QUrl::FullyEncoded); }
    [[nodiscard]] QStringList pathSegments() const; // decoded, empty ones included
    [[nodiscard]] QStringList parts() const; // decoded, empty ones dropped
    [[nodiscard]] bool hasQuery() const { return m_url.hasQuery(); }
    [[nodiscard]] QString query() const { return m_url.query(QUrl::FullyEncoded); }
    [[nodiscard]] const QList<Parameter> &queryParameters() const { return m_parameters; }
    [[nodiscard]] std::optional<QString> parameter(QStringView name) const;
    [[nodiscard]] bool hasFragment() const { return m_url.hasFragment(); }
    [[nodiscard]] QString fragment() const { return m_url.fragment(QUrl::FullyEncoded); }

    [[nodiscard]] QString toString() const { return m_url.toString(QUrl::FullyEncoded); }
    [[nodiscard]] const QUrl &url() const { return m_url; }

    [[nodiscard]] Components components() const;

    // Query parameters written back as a form: name=value pairs joined by "&", a space as "+".
    [[nodiscard]] static QString formQuery(const QList<Parameter> &parameters);

    bool operator==(const Link &other) const { return toString() == other.toString(); }

private:
    explicit Link(QUrl url);
    QUrl m_url;
    QString m_host;
    QList<Parameter> m_parameters;
};
