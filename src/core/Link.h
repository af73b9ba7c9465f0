#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// A parsed link. Scheme and host are lower-cased.
class Link
{
public:
    [[nodiscard]] static std::optional<Link> parse(const QString &text);

    [[nodiscard]] QString scheme() const { return m_url.scheme(); }
    [[nodiscard]] QString host() const { return m_url.host(); }
    [[nodiscard]] QString toString() const { return m_url.toString(QUrl::FullyEncoded); }
    [[nodiscard]] const QUrl &url() const { return m_url; }

private:
    explicit Link(QUrl url) : m_url(std::move(url)) {}
    QUrl m_url;
};
