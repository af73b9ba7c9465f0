#pragma once

#include <QString>
#include <optional>

class Link;

class LinkParser
{
public:
    [[nodiscard]] static Link normalize(const Link &link);
    [[nodiscard]] static QString canonicalKey(const Link &link);
    [[nodiscard]] static bool isVertical(const Link &link);
    [[nodiscard]] static std::optional<QString> youTubeThumbnail(const Link &link);
};
