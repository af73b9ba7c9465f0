#include "data/SmartCollection.h"

#include "core/L10n.h"
#include "data/PlaybackPositions.h"
#include "data/Video.h"

namespace {

// Each title also needs its row in core/translations.tsv (the tables' test checks it is there).
constexpr std::array<SmartCollectionInfo, SmartCollections::count> kTable{{
    {SmartCollection::all, "all", u"Все", "square.stack", [](const Video &, DateTime) { return true; }, {}, false,
        false},
    {SmartCollection::favorites, "favorites", u"Избранное", "heart",
        [](const Video &video, DateTime) { return video.isFavorite; }, VideoField::marks, true, true},
    {SmartCollection::unwatched, "unwatched", u"Не просмотрено", "eye_slash",
        [](const Video &video, DateTime) { return !video.isWatched; }, VideoField::marks, true, false},
    // Whole days elapsed, truncated toward zero; a creation time in the future also counts. Time
    // passing is no change of the record: lists take `now` when they are built.
    {SmartCollection::recent, "recent", u"Недавние", "clock",
        [](const Video &video, DateTime now) {
            return std::chrono::duration_cast<std::chrono::days>(now - video.createdAt).count() <= 6;
        },
        {}, true, false},
    // Started and not finished: see PlaybackPositions for what is kept.
    {SmartCollection::resume, "resume", u"Продолжить просмотр", "play_circle", [](const Video &, DateTime) { return false; },
        {}, true, false, true},
}};

constexpr bool inOrder()
{
    for (size_t i = 0; i < kTable.size(); ++i)
        if (size_t(kTable[i].value) != i)
            return false;
    return true;
}
static_assert(inOrder(), "each entry sits at its value's place");

} // namespace

QString SmartCollectionInfo::title() const
{
    return ::tr(QString::fromUtf16(label));
}

const std::array<SmartCollectionInfo, SmartCollections::count> &SmartCollections::table()
{
    return kTable;
}

std::optional<SmartCollection> SmartCollections::fromKey(QStringView key)
{
    for (const SmartCollectionInfo &info : kTable)
        if (key == QLatin1String(info.key))
            return info.value;
    return std::nullopt;
}

bool SmartCollections::contains(
    SmartCollection value, const Video &video, DateTime now, const PlaybackPositions *positions)
{
    const SmartCollectionInfo &info = of(value);
    if (info.byPosition)
        return positions && positions->contains(video.id);
    return info.matches(video, now);
}

VideoFields SmartCollections::fields()
{
    VideoFields all;
    for (const SmartCollectionInfo &info : kTable)
        all |= info.fields;
    return all;
}
