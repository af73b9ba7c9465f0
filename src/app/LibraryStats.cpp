#include "app/LibraryStats.h"

#include "app/LibraryCounts.h"
#include "core/CategoryInfo.h"
#include "core/ItemCategory.h"
#include "core/Source.h"
#include "data/Library.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Whole days from its creation to now below seven; one made "in the future" by a wrong clock
// counts as new.
bool addedThisWeek(const Video &video, DateTime now)
{
    return std::chrono::duration_cast<std::chrono::days>(now - video.createdAt).count() < 7;
}

void mostFirst(QList<LibraryStats::Bar> &bars)
{
    std::stable_sort(bars.begin(), bars.end(),
        [](const LibraryStats::Bar &a, const LibraryStats::Bar &b) { return a.count > b.count; });
}

} // namespace

LibraryStats LibraryStats::count(const Library &library, const LibraryCounts &counts, DateTime now)
{
    LibraryStats out;
    std::array<int, Sources::count> perSource{};
    // The sources in the order the library first names them.
    std::array<Source, Sources::count> met{};
    int metCount = 0;
    for (const auto &owned : library.videos()) {
        const Video &video = *owned;
        int &n = perSource[size_t(video.source)];
        if (n++ == 0)
            met[size_t(metCount++)] = video.source;
        if (video.isWatched)
            ++out.watched;
        if (addedThisWeek(video, now))
            ++out.week;
    }
    out.total = int(library.videos().size());

    // Keyed by the name the user reads: sources that share one are one row.
    for (int i = 0; i < metCount; ++i) {
        const Source source = met[size_t(i)];
        const QString name = Sources::displayName(source);
        const auto same = std::find_if(
            out.sources.begin(), out.sources.end(), [&](const Bar &bar) { return bar.label == name; });
        if (same != out.sources.end())
            same->count += perSource[size_t(source)];
        else
            out.sources.append({name, {}, perSource[size_t(source)]});
    }
    mostFirst(out.sources);

    for (const auto &[key, n] : counts.categories()) {
        const auto info = CategoryInfo::of(key);
        // Only a built-in category has a glyph of its own here.
        const auto builtIn = ItemCategories::fromName(key);
        out.categories.append({info ? info->title() : key, builtIn ? ItemCategories::icon(*builtIn) : QString(), n});
    }
    mostFirst(out.categories);
    if (out.categories.size() > maxCategories)
        out.categories.resize(maxCategories);
    return out;
}

QString LibraryStats::percent(int part, int whole)
{
    const long rounded = whole > 0 ? std::lround(100.0 * part / whole) : 0;
    return QString::number(rounded) + u'%';
}
