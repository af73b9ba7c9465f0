#include "library/VideoSort.h"

#include "data/Library.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <numeric>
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
    quint32 rank = 0;
    quint32 sorting = 0;
};

using TitleKeys = QHash<const Video *, TitleKey>;

// The lower-cased titles, kept across lists, rebuilds and orders: every switch to the title order
// would lower-case the whole library again. Lists live on the UI thread only.
TitleKeys &titleKeys()
{
    static TitleKeys keys;
    return keys;
}

quint32 g_sortings = 0;
int g_running = 0;
// Libraries whose titles are to be sorted once the event loop comes round.
QList<QPointer<Library>> g_asked;

const TitleKey &titleKeyOf(const Video &video)
{
    auto &keys = titleKeys();
    auto it = keys.find(&video);
    if (it != keys.end()) {
        if (it->title.constData() != video.title.constData())
            *it = {video.title, video.title.toLower()};
        return *it;
    }
    if (keys.size() >= kMaxTitleKeys)
        keys.clear();
    return *keys.insert(&video, {video.title, video.title.toLower()});
}

// On a worker: the titles lower-cased and ranked in the order the title order compares them.
TitleKeys sortTitles(const std::vector<std::pair<const Video *, QString>> &titles, quint32 sorting)
{
    std::vector<QString> lowered;
    lowered.reserve(titles.size());
    for (const auto &entry : titles)
        lowered.push_back(entry.second.toLower());
    std::vector<quint32> order(titles.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
        return QString::compare(lowered[a], lowered[b], Qt::CaseSensitive) < 0;
    });
    TitleKeys keys;
    keys.reserve(qsizetype(titles.size()));
    quint32 rank = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        const quint32 at = order[k];
        if (k > 0 && lowered[at] != lowered[order[k - 1]])
            ++rank;
        keys.insert(titles[at].first, {titles[at].second, lowered[at], rank, sorting});
    }
    return keys;
}

void startSorting(const Library &library)
{
    std::vector<std::pair<const Video *, QString>> titles;
    titles.reserve(library.videos().size());
    for (const auto &video : library.videos())
        if (!video->title.isEmpty())
            titles.emplace_back(video.get(), video->title);
    if (titles.empty())
        return;
    const quint32 sorting = ++g_sortings;
    ++g_running;
    auto *watcher = new QFutureWatcher<TitleKeys>(QCoreApplication::instance());
    QObject::connect(watcher, &QFutureWatcher<TitleKeys>::finished, watcher, [watcher] {
        --g_running;
        // Titles edited meanwhile no longer have the buffers kept here, and are made again when
        // asked. The keys made on the UI thread since go: they carry no rank.
        titleKeys() = watcher->result();
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(
        [titles = std::move(titles), sorting] { return sortTitles(titles, sorting); }));
}

} // namespace

VideoSort::Key VideoSort::keyOf(const Video &video, LibrarySort sort)
{
    Key key{video.createdAt, video.duration.value_or(0.0), {}};
    // QString orders by UTF-16 code unit, which puts digits before Latin and Latin before Cyrillic.
    if (sort == LibrarySort::title) {
        if (video.title.isEmpty()) {
            // A video without a title is shown by words of the interface language: not kept.
            key.title = video.displayTitle().toLower();
        } else {
            const TitleKey &title = titleKeyOf(video);
            key.title = title.key;
            key.titleRank = title.rank;
            key.titleSorting = title.sorting;
        }
    }
    return key;
}

void VideoSort::prepareTitles(Library *library)
{
    g_asked.removeAll(nullptr);
    if (!library || g_asked.contains(library))
        return;
    g_asked.append(library);
    QTimer::singleShot(0, library, [library] {
        g_asked.removeAll(library);
        startSorting(*library);
    });
}

bool VideoSort::preparingTitles()
{
    g_asked.removeAll(nullptr);
    return g_running > 0 || !g_asked.isEmpty();
}

bool VideoSort::before(const Key &a, const Key &b, LibrarySort sort)
{
    switch (sort) {
    case LibrarySort::newest: return a.created > b.created;
    case LibrarySort::oldest: return a.created < b.created;
    case LibrarySort::title:
        if (a.titleSorting != 0 && a.titleSorting == b.titleSorting) {
            if (a.titleRank != b.titleRank)
                return a.titleRank < b.titleRank;
        } else if (const int c = QString::compare(a.title, b.title, Qt::CaseSensitive); c != 0) {
            return c < 0;
        }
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
