#include "library/VideoListModel.h"

#include "library/AgeClock.h"
#include "app/Nav.h"
#include "core/Fmt.h"
#include "core/Hosts.h"
#include "core/L10n.h"
#include "core/LanguageNotifier.h"
#include "core/Source.h"

#include <QSet>
#include <algorithm>

namespace {

// An import of this many videos has their titles sorted anew on a worker.
constexpr qsizetype kSortTitlesFrom = 1000;

// Beyond this many separate runs of new rows one reset is cheaper for every view than a signal
// per run (a large import whose dates interleave with the library's).
constexpr size_t kMaxInsertRuns = 32;
// The same for rows going when a longer search text passes fewer of them.
constexpr size_t kMaxRemoveRuns = 32;

} // namespace

VideoListModel::VideoListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    connect(L10n::notifier(), &LanguageNotifier::languageChanged, this, &VideoListModel::languageChanged);
    // The ages on the cards move on with the clock the detail reads too.
    connect(&AgeClock::instance(), &AgeClock::ticked, this, [this] {
        if (count() > 0)
            Q_EMIT dataChanged(index(0), index(count() - 1), {DateTextRole});
    });
}

void VideoListModel::setLibrary(Library *library)
{
    if (library == m_library)
        return;
    m_library = library;
    connectLibrary();
    Q_EMIT inputChanged();
    rebuild();
}

void VideoListModel::connectLibrary()
{
    for (const auto &c : std::as_const(m_libraryConnections))
        disconnect(c);
    m_libraryConnections.clear();
    if (!m_library)
        return;
    m_libraryConnections << connect(m_library, &Library::videosInserted, this, &VideoListModel::insertVideos)
                         << connect(m_library, &Library::videosRemoved, this, &VideoListModel::removeVideos)
                         << connect(m_library, &Library::videosChanged, this, &VideoListModel::changeVideos)
                         << connect(m_library, &Library::libraryReset, this, &VideoListModel::rebuildAfterReset);
    // The title order's keys are ready before anyone switches to it.
    VideoSort::prepareTitles(m_library);
    m_libraryConnections << connect(m_library, &Library::libraryReset, this,
                                    [this] { VideoSort::prepareTitles(m_library); })
                         << connect(m_library, &Library::videosInserted, this, [this](const QStringList &ids) {
                                if (ids.size() >= kSortTitlesFrom)
                                    VideoSort::prepareTitles(m_library);
                            });
}

void VideoListModel::setPositions(PlaybackPositions *positions)
{
    if (positions == m_positions)
        return;
    const bool wasByPosition = byPosition();
    if (m_positions)
        disconnect(m_positions, nullptr, this, nullptr);
    m_positions = positions;
    if (positions)
        connect(positions, &PlaybackPositions::changed, this, &VideoListModel::positionChanged);
    Q_EMIT inputChanged();
    // Only a list of kept positions is another list; any other only draws its lines anew.
    if (wasByPosition || byPosition())
        rebuild();
    else if (!m_rows.empty())
        Q_EMIT dataChanged(index(0), index(count() - 1), {ProgressRole});
}

void VideoListModel::setRecentPlayFirst(bool on)
{
    if (on == m_recentPlayFirst)
        return;
    m_recentPlayFirst = on;
    rebuild();
}

bool VideoListModel::byPosition() const
{
    return m_positions && (m_recentPlayFirst || (m_navFilter && m_filter.smart == SmartCollection::resume));
}

VideoSort::Key VideoListModel::keyOf(const Video &video) const
{
    VideoSort::Key key = VideoSort::keyOf(video, order());
    // The most recently watched first: the time the position was kept stands for the creation time.
    if (byPosition())
        key.created = m_positions->keptAt(video.id).value_or(DateTime{});
    return key;
}

void VideoListModel::positionChanged(const QString &id)
{
    const Video *video = m_library ? m_library->byId(id) : nullptr;
    if (!video)
        return;
    int row = findRow(*video);
    if (byPosition()) {
        // A list of kept positions: the video comes, goes or moves to the front.
        const bool listed = passes(*video);
        if (row >= 0 && !listed) {
            removeRow(row);
            Q_EMIT countChanged();
            return;
        }
        if (row < 0 && listed) {
            insertRow(rowFor(*video, id));
            Q_EMIT countChanged();
            return;
        }
        if (row >= 0)
            row = placeAgain(row, keyOf(*video));
    }
    if (row >= 0)
        emitRows({row}, {ProgressRole});
}

void VideoListModel::setNav(Nav *nav)
{
    if (nav == m_nav)
        return;
    for (const auto &c : std::as_const(m_navConnections))
        disconnect(c);
    m_navConnections.clear();
    m_nav = nav;
    if (nav) {
        m_navConnections << connect(nav, &Nav::paneChanged, this, &VideoListModel::paneChanged)
                         << connect(nav, &Nav::selectionChanged, this, &VideoListModel::selectionChanged)
                         << connect(nav, &Nav::filterChanged, this, &VideoListModel::filterChanged);
    }
    Q_EMIT inputChanged();
    const Filter filter = nav ? Filter{nav->smart(), nav->category(), nav->folderId()} : Filter{};
    if (filter != m_filter) {
        m_filter = filter;
        rebuild();
    }
    m_paneId = nav ? nav->paneId() : QString();
    m_selecting = nav && nav->selecting();
    m_selected = nav ? nav->selected() : QStringList();
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0), index(count() - 1), {SelectedRole, SelectingRole, CurrentRole});
}

QStringList VideoListModel::ids() const
{
    QStringList out;
    out.reserve(qsizetype(m_rows.size()));
    for (const Row &row : m_rows)
        out.append(row.id);
    return out;
}

QString VideoListModel::idAt(int row) const
{
    return row >= 0 && row < count() ? m_rows[size_t(row)].id : QString();
}

const Video *VideoListModel::videoAt(int row) const
{
    return row >= 0 && row < count() ? m_rows[size_t(row)].video : nullptr;
}

VideoListModel::Row VideoListModel::rowFor(const Video &video, const QString &id) const
{
    return {&video, id, keyOf(video), video.gridAspect()};
}

size_t VideoListModel::placeOf(const VideoSort::Key &key) const
{
    const auto at = std::upper_bound(m_rows.begin(), m_rows.end(), key,
        [this](const VideoSort::Key &k, const Row &row) { return before(k, row.key); });
    return size_t(at - m_rows.begin());
}

int VideoListModel::findRow(const Video &video) const
{
    // Rows that tie with the video in order sit together; the record itself is among them.
    const VideoSort::Key key = keyOf(video);
    auto it = std::lower_bound(m_rows.begin(), m_rows.end(), key,
        [this](const Row &row, const VideoSort::Key &k) { return before(row.key, k); });
    for (; it != m_rows.end() && !before(key, it->key); ++it)
        if (it->video == &video)
            return int(it - m_rows.begin());
    // A record whose sort key just changed (its row still stands by the old one), or a list read
    // out of order: look at everything.
    const auto found
        = std::find_if(m_rows.begin(), m_rows.end(), [&](const Row &row) { return row.video == &video; });
    return found == m_rows.end() ? -1 : int(found - m_rows.begin());
}

void VideoListModel::sortRows(std::vector<Row> &rows) const
{
    const auto less = [this](const Row &a, const Row &b) { return before(a.key, b.key); };
    // Taken from the library in its order, the newest order is already there; strictly the other
    // way round, turning the rows round is the sort (see sortKeyed).
    if (std::is_sorted(rows.begin(), rows.end(), less))
        return;
    const auto notAfter = [&](const Row &a, const Row &b) { return !less(b, a); };
    if (std::adjacent_find(rows.begin(), rows.end(), notAfter) == rows.end()) {
        std::reverse(rows.begin(), rows.end());
        return;
    }
    // Sorting the rows themselves moves large records about many times: a compact copy of each
    // key sorts quicker, and every row moves once. Ties keep the rows' order, as a stable sort.
    struct Compact
    {
        qint64 created;
        double duration;
        quint32 rank;
        quint32 sorting;
        quint32 row;
    };
    std::vector<Compact> order;
    order.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const VideoSort::Key &key = rows[i].key;
        order.push_back({qint64(key.created.time_since_epoch().count()), key.duration, key.titleRank,
            key.titleSorting, quint32(i)});
    }
    const LibrarySort sort = this->order();
    const auto compactBefore = [&](const Compact &a, const Compact &b) {
        switch (sort) {
        case LibrarySort::newest:
            if (a.created != b.created)
                return a.created > b.created;
            break;
        case LibrarySort::oldest:
            if (a.created != b.created)
                return a.created < b.created;
            break;
        case LibrarySort::title: {
            int c = 0;
            if (a.sorting != 0 && a.sorting == b.sorting)
                c = a.rank < b.rank ? -1 : a.rank > b.rank ? 1 : 0;
            else
                c = QString::compare(rows[a.row].key.title, rows[b.row].key.title, Qt::CaseSensitive);
            if (c != 0)
                return c < 0;
            if (a.created != b.created)
                return a.created > b.created;
            break;
        }
        case LibrarySort::duration:
            if (a.duration != b.duration)
                return a.duration > b.duration;
            if (a.created != b.created)
                return a.created > b.created;
            break;
        }
        return a.row < b.row;
    };
    std::sort(order.begin(), order.end(), compactBefore);
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (const Compact &c : order)
        sorted.push_back(std::move(rows[c.row]));
    rows = std::move(sorted);
}

template<typename T>
void VideoListModel::sortKeyed(std::vector<T> &items) const
{
    const auto less = [this](const T &a, const T &b) { return before(a.key, b.key); };
    // Taken from the library in its order, the newest order is already there: one look instead of
    // a sort.
    if (std::is_sorted(items.begin(), items.end(), less))
        return;
    // Strictly the other way round (newest to oldest, with no two videos tied): turning the rows
    // round is the sort, and leaves no ties whose order a reversal would swap.
    const auto notAfter = [&](const T &a, const T &b) { return !less(b, a); };
    if (std::adjacent_find(items.begin(), items.end(), notAfter) == items.end())
        std::reverse(items.begin(), items.end());
    else
        std::stable_sort(items.begin(), items.end(), less);
}

int VideoListModel::rowOf(const QString &videoId) const
{
    const Video *video = m_library ? m_library->byId(videoId) : nullptr;
    return video ? findRow(*video) : -1;
}

void VideoListModel::filterChanged()
{
    // Another filter lists other videos: the list starts over.
    const Filter filter = m_nav ? Filter{m_nav->smart(), m_nav->category(), m_nav->folderId()} : Filter{};
    if (filter == m_filter)
        return;
    m_filter = filter;
    if (m_navFilter)
        rebuild();
}

void VideoListModel::setSort(LibrarySort sort)
{
    if (sort == m_sort)
        return;
    m_sort = sort;
    Q_EMIT sortChanged();
    resort();
}

void VideoListModel::resort()
{
    // Only the order changes: the rows stay, each with its key for the new order, and views keep
    // their place and their items.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<const Video *> held;
    held.reserve(size_t(before.size()));
    for (const QModelIndex &index : before)
        held.push_back(m_rows[size_t(index.row())].video);
    for (Row &row : m_rows)
        row.key = keyOf(*row.video);
    sortRows(m_rows);
    QModelIndexList after;
    after.reserve(before.size());
    for (const Video *video : held)
        after.append(index(findRow(*video)));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void VideoListModel::setSortName(const QString &name)
{
    setSort(Prefs::sortFromName(name).value_or(LibrarySort::newest));
}

void VideoListModel::setSource(std::optional<Source> source)
{
    if (source == m_source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
    rebuild();
}

QString VideoListModel::sourceName() const
{
    return m_source ? Sources::name(*m_source) : QString();
}

void VideoListModel::setSourceName(const QString &name)
{
    // A name that is no source's lists every source.
    const Source source = Sources::fromName(name);
    setSource(!name.isEmpty() && Sources::name(source) == name ? std::optional(source) : std::nullopt);
}

void VideoListModel::setNavFilter(bool on)
{
    if (on == m_navFilter)
        return;
    m_navFilter = on;
    Q_EMIT navFilterChanged();
    rebuild();
}

void VideoListModel::setMatcher(std::function<bool(const Video &)> matcher, bool narrowing)
{
    m_matcher = std::move(matcher);
    if (narrowing && m_matcher)
        removeFailing();
    else
        rebuild();
}

void VideoListModel::setMatches(std::function<bool(const Video &)> matcher, const std::vector<const Video *> &passing)
{
    m_matcher = std::move(matcher);
    if (!m_library) {
        rebuild();
        return;
    }
    struct Wanted
    {
        VideoSort::Key key;
        const Video *video;
    };
    std::vector<Wanted> wanted;
    wanted.reserve(passing.size());
    // The records lie scattered in memory: fetching a few ahead lets their reads overlap.
    constexpr size_t ahead = 8;
    for (size_t k = 0; k < passing.size(); ++k) {
        if (k + ahead < passing.size()) {
            __builtin_prefetch(&passing[k + ahead]->createdAt);
            __builtin_prefetch(&passing[k + ahead]->aspectRatio);
            __builtin_prefetch(passing[k + ahead]->id.constData());
        }
        const Video *video = passing[k];
        if (passesFilters(*video))
            wanted.push_back({keyOf(*video), video});
    }
    sortKeyed(wanted);

    // One walk through both lists in order: a row before every wanted video is no longer listed, a
    // wanted video before every row is new. Videos that tie in the order are told apart by record.
    // Each place of the new list takes an old row (its number) or a new one (-1 - its number).
    std::vector<int> places;
    places.reserve(wanted.size());
    std::vector<Row> fresh;
    std::vector<std::pair<int, int>> gone; // runs of old rows, first and last
    std::vector<std::pair<int, int>> came; // runs of places, first and last
    const auto note = [](std::vector<std::pair<int, int>> &runs, int at) {
        if (!runs.empty() && runs.back().second == at - 1)
            runs.back().second = at;
        else
            runs.push_back({at, at});
    };
    const auto add = [&](Wanted &w) {
        note(came, int(places.size()));
        places.push_back(-1 - int(fresh.size()));
        fresh.push_back({w.video, w.video->id, std::move(w.key), w.video->gridAspect()});
    };
    bool inOrder = true;
    size_t i = 0;
    size_t j = 0;
    while (i < m_rows.size() || j < wanted.size()) {
        if (j == wanted.size() || (i < m_rows.size() && before(m_rows[i].key, wanted[j].key))) {
            note(gone, int(i++));
        } else if (i == m_rows.size() || before(wanted[j].key, m_rows[i].key)) {
            add(wanted[j++]);
        } else if (m_rows[i].video == wanted[j].video) {
            places.push_back(int(i));
            ++i;
            ++j;
        } else {
            // A run of ties: the rows that stay must keep their order among themselves.
            size_t iEnd = i;
            while (iEnd < m_rows.size() && !before(wanted[j].key, m_rows[iEnd].key))
                ++iEnd;
            size_t jEnd = j;
            while (jEnd < wanted.size() && !before(m_rows[i].key, wanted[jEnd].key))
                ++jEnd;
            QHash<const Video *, int> old;
            for (size_t k = i; k < iEnd; ++k)
                old.insert(m_rows[k].video, int(k));
            QSet<int> kept;
            int last = int(i);
            for (size_t k = j; k < jEnd; ++k) {
                const auto it = old.constFind(wanted[k].video);
                if (it == old.cend()) {
                    add(wanted[k]);
                    continue;
                }
                inOrder = inOrder && it.value() >= last;
                last = it.value();
                kept.insert(it.value());
                places.push_back(it.value());
            }
            for (size_t k = i; k < iEnd; ++k)
                if (!kept.contains(int(k)))
                    note(gone, int(k));
            i = iEnd;
            j = jEnd;
        }
    }

    if (gone.empty() && came.empty())
        return;
    if (!inOrder || gone.size() > kMaxRemoveRuns || came.size() > kMaxInsertRuns) {
        std::vector<Row> rows;
        rows.reserve(places.size());
        for (const int place : places)
            rows.push_back(std::move(place >= 0 ? m_rows[size_t(place)] : fresh[size_t(-1 - place)]));
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    } else {
        // From the end, so each removal leaves the runs still to go where they were; then the new
        // runs in ascending place, each going in where the rows before it already stand.
        for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
            beginRemoveRows({}, it->first, it->second);
            m_rows.erase(m_rows.begin() + it->first, m_rows.begin() + it->second + 1);
            endRemoveRows();
        }
        for (const auto &[first, last] : came) {
            const auto from = fresh.begin() + (-1 - places[size_t(first)]);
            beginInsertRows({}, first, last);
            m_rows.insert(m_rows.begin() + first, std::make_move_iterator(from),
                std::make_move_iterator(from + (last - first + 1)));
            endInsertRows();
        }
    }
    Q_EMIT countChanged();
}

void VideoListModel::removeFailing()
{
    // The runs of failing rows, each row asked once.
    std::vector<std::pair<int, int>> runs; // first row, last row
    for (int row = 0; row < count(); ++row) {
        if (passes(*m_rows[size_t(row)].video))
            continue;
        if (!runs.empty() && runs.back().second == row - 1)
            runs.back().second = row;
        else
            runs.push_back({row, row});
    }
    if (runs.empty())
        return;
    if (runs.size() > kMaxRemoveRuns) {
        // Thousands of scattered runs (a search word that one more letter makes rare): one pass
        // that keeps the rest in order, told as one reset, instead of moving the tail per run.
        beginResetModel();
        std::vector<Row> kept;
        kept.reserve(m_rows.size());
        size_t next = 0;
        for (const auto &[first, last] : runs) {
            std::move(m_rows.begin() + qsizetype(next), m_rows.begin() + first, std::back_inserter(kept));
            next = size_t(last) + 1;
        }
        std::move(m_rows.begin() + qsizetype(next), m_rows.end(), std::back_inserter(kept));
        m_rows = std::move(kept);
        endResetModel();
    } else {
        // From the end, so each removal leaves the runs still to go where they were.
        for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
            beginRemoveRows({}, it->first, it->second);
            m_rows.erase(m_rows.begin() + it->first, m_rows.begin() + it->second + 1);
            endRemoveRows();
        }
    }
    Q_EMIT countChanged();
}

bool VideoListModel::passes(const Video &video) const
{
    return passesFilters(video) && (!m_matcher || m_matcher(video));
}

bool VideoListModel::passesFilters(const Video &video) const
{
    if (m_navFilter) {
        if (!SmartCollections::contains(m_filter.smart, video, m_now, m_positions))
            return false;
        if (m_filter.category && video.categoryKey() != *m_filter.category)
            return false;
        if (m_filter.folderId && !video.folderIds.contains(*m_filter.folderId))
            return false;
    }
    return !m_source || video.source == *m_source;
}

int VideoListModel::placeAgain(int row, VideoSort::Key key)
{
    // Where the row goes among the others: they stay sorted while it is out of order.
    const auto rowLess = [this](const VideoSort::Key &k, const Row &r) { return before(k, r.key); };
    int to = row;
    if (row > 0 && before(key, m_rows[size_t(row - 1)].key)) {
        to = int(std::upper_bound(m_rows.begin(), m_rows.begin() + row, key, rowLess) - m_rows.begin());
    } else if (row + 1 < count() && before(m_rows[size_t(row + 1)].key, key)) {
        to = int(std::upper_bound(m_rows.begin() + row + 1, m_rows.end(), key, rowLess) - m_rows.begin()) - 1;
    }
    m_rows[size_t(row)].key = std::move(key);
    if (to == row)
        return row;
    beginMoveRows({}, row, row, {}, to > row ? to + 1 : to);
    Row moving = std::move(m_rows[size_t(row)]);
    m_rows.erase(m_rows.begin() + row);
    m_rows.insert(m_rows.begin() + to, std::move(moving));
    endMoveRows();
    return to;
}

void VideoListModel::insertRow(const Row &row)
{
    const int at = int(placeOf(row.key));
    beginInsertRows({}, at, at);
    m_rows.insert(m_rows.begin() + at, row);
    endInsertRows();
}

void VideoListModel::removeRow(int row)
{
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void VideoListModel::rebuild()
{
    const int before = count();
    beginResetModel();
    m_rows = rowsNow();
    endResetModel();
    if (before != count())
        Q_EMIT countChanged();
}

void VideoListModel::rebuildAfterReset()
{
    std::vector<Row> rows = rowsNow();
    const int before = count();
    // What a reset names no field for may have changed in the rows kept: they are told as changed.
    const bool keepHead = before > 0 && rows.size() > m_rows.size()
        && std::equal(m_rows.begin(), m_rows.end(), rows.begin(), [this](const Row &a, const Row &b) {
               return a.video == b.video && a.id == b.id && a.aspect == b.aspect && !this->before(a.key, b.key)
                   && !this->before(b.key, a.key);
           });
    if (!keepHead) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        if (before != count())
            Q_EMIT countChanged();
        return;
    }
    beginInsertRows({}, before, int(rows.size()) - 1);
    m_rows = std::move(rows);
    endInsertRows();
    Q_EMIT dataChanged(index(0), index(before - 1));
    Q_EMIT countChanged();
}

std::vector<VideoListModel::Row> VideoListModel::rowsNow()
{
    std::vector<Row> rows;
    m_now = nowUtc();
    if (m_library) {
        rows.reserve(m_library->videos().size());
        for (const auto &v : m_library->videos())
            if (passes(*v))
                rows.push_back(rowFor(*v, v->id));
        sortRows(rows);
    }
    return rows;
}

void VideoListModel::insertVideos(const QStringList &ids)
{
    std::vector<Row> added;
    added.reserve(size_t(ids.size()));
    for (const QString &id : ids)
        if (const Video *video = m_library->byId(id); video && passes(*video))
            added.push_back(rowFor(*video, id));
    if (added.empty())
        return;
    sortRows(added);

    // Where each new row ends up once all are in: its place among the old rows plus the new rows
    // before it. Consecutive places form one run, told as one insertion.
    std::vector<size_t> places(added.size());
    std::vector<std::pair<size_t, size_t>> runs; // first new row, number of rows
    for (size_t i = 0; i < added.size(); ++i) {
        places[i] = placeOf(added[i].key) + i;
        if (!runs.empty() && places[runs.back().first] + runs.back().second == places[i])
            ++runs.back().second;
        else
            runs.push_back({i, 1});
    }

    std::vector<Row> merged;
    merged.reserve(m_rows.size() + added.size());
    const auto mergeAll = [&] {
        merged.clear();
        std::merge(m_rows.begin(), m_rows.end(), added.begin(), added.end(), std::back_inserter(merged),
            [this](const Row &a, const Row &b) { return before(a.key, b.key); });
    };
    if (runs.size() > kMaxInsertRuns) {
        beginResetModel();
        mergeAll();
        m_rows = std::move(merged);
        endResetModel();
    } else {
        // Runs in ascending final place: each goes in where the rows before it already stand.
        for (const auto &[first, n] : runs) {
            const int at = int(places[first]);
            beginInsertRows({}, at, at + int(n) - 1);
            m_rows.insert(m_rows.begin() + at, added.begin() + qsizetype(first), added.begin() + qsizetype(first + n));
            endInsertRows();
        }
    }
    Q_EMIT countChanged();
}

void VideoListModel::removeVideos(const QStringList &ids)
{
    const QSet<QString> gone(ids.begin(), ids.end());
    // From the end, so each removal leaves the rows still to look at where they were.
    bool removed = false;
    for (int row = count() - 1; row >= 0;) {
        if (!gone.contains(m_rows[size_t(row)].id)) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && gone.contains(m_rows[size_t(first - 1)].id))
            --first;
        beginRemoveRows({}, first, row);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + row + 1);
        endRemoveRows();
        removed = true;
        row = first - 1;
    }
    if (removed)
        Q_EMIT countChanged();
}

void VideoListModel::changeVideos(const QStringList &ids, VideoFields fields)
{
    // What the filters look at (Nav's and the source, which is the link's): a change there may
    // bring a video in or take it out. A matcher may look at anything.
    const bool membership = m_matcher || (fields & (Nav::filterFields() | VideoField::link));
    // Kept positions order their own list: no field of the record moves a video in it.
    const bool moves = !byPosition() && VideoSort::movedBy(fields.toInt(), m_sort);
    const QList<int> roles = rolesFor(fields);
    std::vector<int> rows;
    rows.reserve(size_t(ids.size()));
    bool counted = false;
    for (const QString &id : ids) {
        const Video *video = m_library->byId(id);
        if (!video)
            continue;
        int row = findRow(*video);
        const bool listed = membership ? passes(*video) : row >= 0;
        if (row >= 0 && !listed) {
            // Rows already noted for this change may sit after it: tell them first.
            emitRows(rows, roles);
            rows.clear();
            removeRow(row);
            counted = true;
        } else if (row < 0 && listed) {
            emitRows(rows, roles);
            rows.clear();
            insertRow(rowFor(*video, id));
            counted = true;
        } else if (row >= 0) {
            if (moves) {
                VideoSort::Key key = keyOf(*video);
                if (before(key, m_rows[size_t(row)].key) || before(m_rows[size_t(row)].key, key)) {
                    emitRows(rows, roles);
                    rows.clear();
                    row = placeAgain(row, std::move(key));
                }
            }
            if (fields & VideoField::shape)
                m_rows[size_t(row)].aspect = video->gridAspect();
            if (!roles.isEmpty())
                rows.push_back(row);
        }
    }
    emitRows(rows, roles);
    if (counted)
        Q_EMIT countChanged();
}

void VideoListModel::emitRows(const std::vector<int> &unsorted, const QList<int> &roles)
{
    if (roles.isEmpty())
        return;
    std::vector<int> rows = unsorted;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Neighbouring rows are told together.
    for (size_t i = 0; i < rows.size();) {
        size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        Q_EMIT dataChanged(index(rows[i]), index(rows[j]), roles);
        i = j + 1;
    }
}

void VideoListModel::paneChanged()
{
    const QString was = std::exchange(m_paneId, m_nav ? m_nav->paneId() : QString());
    if (was == m_paneId)
        return;
    std::vector<int> rows;
    for (const QString &id : {was, m_paneId})
        if (const int row = id.isEmpty() ? -1 : rowOf(id); row >= 0)
            rows.push_back(row);
    emitRows(rows, {CurrentRole});
}

void VideoListModel::selectionChanged()
{
    const bool selecting = m_nav && m_nav->selecting();
    QStringList selected = m_nav ? m_nav->selected() : QStringList();
    if (selecting != m_selecting) {
        // Every card shows its check box, or stops showing it.
        m_selecting = selecting;
        m_selected = std::move(selected);
        if (!m_rows.empty())
            Q_EMIT dataChanged(index(0), index(count() - 1), {SelectedRole, SelectingRole});
        return;
    }
    const QSet<QString> was(m_selected.begin(), m_selected.end());
    const QSet<QString> now(selected.begin(), selected.end());
    std::vector<int> rows;
    for (const QSet<QString> &side : {was - now, now - was})
        for (const QString &id : side)
            if (const int row = rowOf(id); row >= 0)
                rows.push_back(row);
    m_selected = std::move(selected);
    emitRows(rows, {SelectedRole});
}

void VideoListModel::languageChanged()
{
    if (m_sort == LibrarySort::title)
        // Videos without a title are shown by words of the interface language, which sort anew.
        resort();
    if (!m_rows.empty())
        // Dates, some source names, durations and the titles of videos without one ("Видео из …")
        // are words of the interface language.
        Q_EMIT dataChanged(index(0), index(count() - 1), {TitleRole, DateTextRole, SourceNameRole, DurationTextRole, MarkedTitleRole});
}

QList<int> VideoListModel::rolesFor(VideoFields fields)
{
    QList<int> roles;
    const auto add = [&](VideoField field, std::initializer_list<int> of) {
        if (fields.testFlag(field))
            for (int role : of)
                if (!roles.contains(role))
                    roles.append(role);
    };
    add(VideoField::title, {TitleRole, TitleEmptyRole, MarkedTitleRole});
    add(VideoField::author, {AuthorRole});
    add(VideoField::text, {SummaryRole});
    add(VideoField::note, {HasNoteRole});
    add(VideoField::thumbnail, {ThumbnailRole, LetterboxedRole});
    add(VideoField::shape, {AspectRole, DurationTextRole, LetterboxedRole, ProgressRole});
    add(VideoField::marks, {FavoriteRole, WatchedRole, MarkedTitleRole});
    add(VideoField::metadata, {MetadataStateRole});
    add(VideoField::category, {MusicRole});
    add(VideoField::link, {SourceIconRole, SourceNameRole, LetterboxedRole});
    return roles;
}

void VideoListModel::open(int row)
{
    const QString id = idAt(row);
    if (id.isEmpty() || !m_nav)
        return;
    if (m_nav->selecting())
        m_nav->toggle(id);
    else
        m_nav->openPane(id, ids());
}

void VideoListModel::selectAll()
{
    if (!m_nav || !m_nav->selecting())
        return;
    const QStringList listed = ids();
    // Toggling all selects every listed video unless they are all selected already.
    if (!std::all_of(listed.begin(), listed.end(), [this](const QString &id) { return m_nav->isSelected(id); }))
        m_nav->toggleAll(listed);
}

QStringList VideoListModel::deleteTargets(int row) const
{
    if (row < 0 || row >= count())
        return {};
    if (m_nav && m_nav->selecting() && !m_nav->selected().isEmpty())
        return m_nav->selected();
    return {idAt(row)};
}

bool VideoListModel::dismiss()
{
    if (!m_nav)
        return false;
    if (m_nav->selecting()) {
        m_nav->endSelection();
        return true;
    }
    if (m_nav->paneId().isEmpty())
        return false;
    m_nav->closePane();
    return true;
}

bool VideoListModel::claimArrival(const QString &videoId)
{
    if (!m_library || m_library->highlightId != videoId || m_library->poppedIds.contains(videoId))
        return false;
    const Video *video = m_library->byId(videoId);
    if (!video)
        return false;
    const auto age = std::chrono::duration_cast<std::chrono::seconds>(nowUtc() - video->createdAt);
    if (age.count() >= 30)
        return false;
    m_library->poppedIds.insert(videoId);
    return true;
}

QVariantMap VideoListModel::get(const QString &videoId) const
{
    QVariantMap result;
    const Video *video = m_library && !videoId.isEmpty() ? m_library->byId(videoId) : nullptr;
    if (!video)
        return result;
    const auto names = roleNames();
    for (auto it = names.begin(); it != names.end(); ++it)
        result.insert(QString::fromUtf8(it.value()), value(*video, it.key()));
    return result;
}

int VideoListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

bool VideoListModel::isLetterboxed(const QString &thumbnailLink, double aspectRatio, const QString &url)
{
    if (!thumbnailLink.contains(Hosts::youTubeImages))
        return false;
    if (!thumbnailLink.contains(u"/hqdefault") && !thumbnailLink.contains(u"/sddefault"))
        return false;
    const bool portraitShort = aspectRatio < 0.95 && url.contains(u"/shorts/");
    return !portraitShort;
}

QVariant VideoListModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    return value(*m_rows[size_t(index.row())].video, role);
}

double VideoListModel::rowAspect(int row) const { return m_rows[size_t(row)].aspect; }

QVariant VideoListModel::value(const Video &v, int role) const
{
    switch (role) {
    case VideoIdRole:
        return v.id;
    case TitleRole:
        return v.displayTitle();
    case TitleEmptyRole:
        return v.title.isEmpty();
    case AuthorRole:
        return v.author;
    case DateTextRole:
        return Fmt::shortDate(v.createdAt, AgeClock::instance().now());
    case SourceIconRole:
        return Sources::icon(v.source);
    case SourceNameRole:
        return Sources::displayName(v.source);
    case ThumbnailRole:
        return v.thumbnailUrl.value_or(QString());
    case DurationTextRole:
        return Fmt::duration(v.duration);
    case FavoriteRole:
        return v.isFavorite;
    case WatchedRole:
        return v.isWatched;
    case MetadataStateRole:
        return metadataStateName(v.metadataState);
    case HasNoteRole:
        return !v.note.isEmpty();
    case AspectRole:
        return v.gridAspect();
    case MusicRole:
        // The placeholder's note glyph follows the category alone, whatever custom name it carries.
        return v.categoryName == u"sound";
    case LetterboxedRole:
        return isLetterboxed(v.thumbnailUrl.value_or(QString()), v.aspectRatio, v.url);
    case SummaryRole:
        return v.aiSummary;
    case SelectedRole:
        return m_nav && m_nav->isSelected(v.id);
    case SelectingRole:
        return m_selecting;
    case CurrentRole:
        return !m_paneId.isEmpty() && m_paneId == v.id;
    case MarkedTitleRole:
        return v.isWatched ? v.displayTitle() : QStringLiteral("•\u2005") + v.displayTitle();
    case ProgressRole:
        return m_positions ? m_positions->progress(v.id, v.duration) : 0.0;
    default:
        return {};
    }
}

QHash<int, QByteArray> VideoListModel::roleNames() const
{
    return {
        {VideoIdRole, "videoId"},
        {TitleRole, "title"},
        {TitleEmptyRole, "titleEmpty"},
        {AuthorRole, "author"},
        {DateTextRole, "dateText"},
        {SourceIconRole, "sourceIcon"},
        {SourceNameRole, "sourceName"},
        {ThumbnailRole, "thumbnail"},
        {DurationTextRole, "durationText"},
        {FavoriteRole, "favorite"},
        {WatchedRole, "watched"},
        {MetadataStateRole, "metadataState"},
        {HasNoteRole, "hasNote"},
        {AspectRole, "aspect"},
        {MusicRole, "music"},
        {LetterboxedRole, "letterboxed"},
        {SummaryRole, "summary"},
        {SelectedRole, "selected"},
        {MarkedTitleRole, "markedTitle"},
        {SelectingRole, "selecting"},
        {CurrentRole, "current"},
        {ProgressRole, "progress"},
    };
}
