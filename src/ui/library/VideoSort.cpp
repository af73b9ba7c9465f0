#include "library/VideoSort.h"

#include "data/Library.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace {

// Beyond this many kept titles the cache starts over, so the titles of deleted videos don't pile up
// over a long session.
constexpr qsizetype kMaxTitleKeys = 1 << 18;

struct TitleKey
{
    // A shared copy of the title the key was made from. An edited title is another string, and this
    // copy keeps the old one's buffer alive, so no other string can sit at its address: a key whose
    // title no longer has the record's buffer is stale, whatever notification was missed.
    QString title;
    QString key;
};

// The lower-cased titles, kept across lists, rebuilds and orders: every switch to the title order
// would lower-case the whole library again. Lists live on the UI thread only.
QHash<const Video *, TitleKey> &titleKeys()
{
    static QHash<const Video *, TitleKey> keys;
    return keys;
}

QString titleKeyOf(const Video &video)
{
    // A video without a title is shown by words of the interface language: not kept.
    if (video.title.isEmpty())
        return video.displayTitle().toLower();
    auto &keys = titleKeys();
    auto it = keys.find(&video);
    if (it != keys.end()) {
        if (it->title.constData() != video.title.constData())
            *it = {video.title, video.title.toLower()};
        return it->key;
    }
    if (keys.size() >= kMaxTitleKeys)
        keys.clear();
    return keys.insert(&video, {video.title, video.title.toLower()})->key;
}

} // namespace

VideoSort::Key VideoSort::keyOf(const Video &video, LibrarySort sort)
{
    Key key{video.createdAt, video.duration.value_or(0.0), {}};
    // QString orders by UTF-16 code unit, which puts digits before Latin and Latin before Cyrillic.
    if (sort == LibrarySort::title)
        key.title = titleKeyOf(video);
    return key;
}

bool VideoSort::before(const Key &a, const Key &b, LibrarySort sort)
{
    switch (sort) {
    case LibrarySort::newest: return a.created > b.created;
    case LibrarySort::oldest: return a.created < b.created;
    case LibrarySort::title:
        if (const int c = QString::compare(a.title, b.title, Qt::CaseSensitive); c != 0)
            return c < 0;
        return a.created > b.created;
    case LibrarySort::duration:
        if (a.duration != b.duration)
            return a.duration > b.duration;
        return a.created > b.created;
    }
    return false;
}

bool VideoSort::movedBy(unsigned fields, LibrarySort sort)
{
    const VideoFields changed = VideoFields::fromInt(fields);
    switch (sort) {
    case LibrarySort::newest:
    case LibrarySort::oldest: return false;
    case LibrarySort::title:
        // A video without a title is shown by its source or its address.
        return changed & (VideoField::title | VideoField::link);
    case LibrarySort::duration: return changed.testFlag(VideoField::shape);
    }
    return false;
}

QList<const Video *> VideoSort::sortVideos(const QList<const Video *> &videos, LibrarySort sort)
{
    if (sort == LibrarySort::newest)
        return videos;
    std::vector<std::pair<Key, const Video *>> keyed;
    keyed.reserve(size_t(videos.size()));
    for (const Video *video : videos)
        keyed.emplace_back(keyOf(*video, sort), video);
    std::stable_sort(
        keyed.begin(), keyed.end(), [sort](const auto &a, const auto &b) { return before(a.first, b.first, sort); });
    QList<const Video *> out;
    out.reserve(videos.size());
    for (const auto &entry : keyed)
        out.append(entry.second);
    return out;
}
