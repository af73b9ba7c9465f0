#pragma once

#include "core/Link.h"

#include <QString>
#include <optional>

// Addresses derived from a link's identity: the platform's embeddable player, a link to a moment,
// YouTube's thumbnail; and whether the content is vertical.
class LinkEmbeds
{
public:
    [[nodiscard]] static std::optional<Link> embedUrl(const Link &link, std::optional<int> startAt);
    [[nodiscard]] static Link urlAt(const Link &link, int seconds);
    [[nodiscard]] static std::optional<QString> youTubeThumbnail(const Link &link);
    [[nodiscard]] static bool isVertical(const Link &link);
};
