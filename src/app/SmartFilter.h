#pragma once

#include "core/DateTime.h"

#include <QString>

class Video;

// The smart filters of the library list, in their order.
enum class SmartFilter : quint8 { all, favorites, unwatched, recent };

class SmartFilters
{
public:
    static constexpr int count = 4;
    [[nodiscard]] static QString title(SmartFilter filter);
    [[nodiscard]] static QString icon(SmartFilter filter);
    [[nodiscard]] static bool matches(SmartFilter filter, const Video &video, DateTime now);
};
