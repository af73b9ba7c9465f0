/*
 * Maps each SmartFilter to a translated title, an icon name and a test of whether a video belongs
 * in it. Each switch covers all four values; the trailing returns run only for a value outside the
 * enum.
 */
#include "app/SmartFilter.h"

#include "core/L10n.h"
#include "data/Video.h"

QString SmartFilters::title(SmartFilter filter)
{
    switch (filter) {
    case SmartFilter::all: return tr(QStringLiteral("Все"));
    case SmartFilter::favorites: return tr(QStringLiteral("Избранное"));
    case SmartFilter::unwatched: return tr(QStringLiteral("Не просмотрено"));
    case SmartFilter::recent: return tr(QStringLiteral("Недавние"));
    }
    return {};
}

QString SmartFilters::icon(SmartFilter filter)
{
    switch (filter) {
    case SmartFilter::all: return QStringLiteral("square.stack");
    case SmartFilter::favorites: return QStringLiteral("heart");
    case SmartFilter::unwatched: return QStringLiteral("eye_slash");
    case SmartFilter::recent: return QStringLiteral("clock");
    }
    return {};
}

bool SmartFilters::matches(SmartFilter filter, const Video &video, DateTime now)
{
    switch (filter) {
    case SmartFilter::all: return true;
    case SmartFilter::favorites: return video.isFavorite;
    case SmartFilter::unwatched: return !video.isWatched;
    case SmartFilter::recent: {
        // Whole days elapsed, truncated toward zero; a creation time in the future also counts.
        const auto wholeDays = std::chrono::duration_cast<std::chrono::days>(now - video.createdAt).count();
        return wholeDays <= 6;
    }
    }
    return false;
}
