#include "core/Link.h"

std::optional<Link> Link::parse(const QString &text)
{
    QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    return Link(url);
}
