#include "core/LinkParser.h"

#include "core/Link.h"
#include "core/Source.h"

Link LinkParser::normalize(const Link &link) { return link; }

QString LinkParser::canonicalKey(const Link &link)
{
    return link.host() + link.url().path();
}

bool LinkParser::isVertical(const Link &link) { return Sources::detect(link) == Source::tiktok; }

std::optional<QString> LinkParser::youTubeThumbnail(const Link &) { return std::nullopt; }
