/*
 * Keeps the ids a detail pager pages through and the shown position, and decides how the view
 * reacts when another video is asked for. reset() rebuilds the list around a video, show() picks
 * Stay, Animate or Jump, and setIndex() clamps what the view sets. Once services are set, the
 * library's removal and reset signals feed prune(), which drops vanished ids and keeps the
 * position on the id that was shown. Signals fire only for values that actually changed, except
 * restarted, which every reset() sends.
 */
#include "detail/DetailQueue.h"

#include "app/AppServices.h"

#include <algorithm>
#include <utility>

namespace {

// More separate runs than this are removed with one reset: the view rebuilds a few pages either way.
constexpr int kMaxRemovedRuns = 32;

} // namespace

DetailQueue::DetailQueue(QObject *parent) : QAbstractListModel(parent) { }

// Disconnects everything from the old library to this object before connecting the new one, so
// signals never arrive twice. It then prunes at once, because the new library may not hold every
// queued id.
void DetailQueue::setServices(AppServices *services)
{
    if (services == m_services)
        return;
    if (m_services)
        disconnect(m_services->library(), nullptr, this, nullptr);
    m_services = services;
    if (services) {
        Library *library = services->library();
        connect(library, &Library::videosRemoved, this, &DetailQueue::pruneRemoved);
        connect(library, &Library::libraryReset, this, &DetailQueue::pruneMissing);
    }
    Q_EMIT servicesChanged();
    if (services)
        pruneMissing();
}

// Out-of-range positions are clamped rather than refused: with 5 ids, setIndex(9) gives 4 and
// setIndex(-2) gives 0. An empty queue always sits at 0.
void DetailQueue::setIndex(int index)
{
    if (m_ids.isEmpty())
        index = 0;
    else
        index = std::clamp(index, 0, int(m_ids.size()) - 1);
    if (index == m_index)
        return;
    m_index = index;
    Q_EMIT indexChanged();
}

QString DetailQueue::currentId() const
{
    return idAt(m_index);
}

QString DetailQueue::idAt(int position) const
{
    return position >= 0 && position < m_ids.size() ? m_ids.at(position) : QString();
}

// With the index at 0, step(-1) is -1; with 3 ids and the index at 2, step(1) is -1 too.
int DetailQueue::step(int delta) const
{
    const int target = m_index + delta;
    return target >= 0 && target < m_ids.size() ? target : -1;
}

// The count, index and shown id are taken before the reset, so each signal fires only when its
// value differs afterwards. indexChanged also fires when the index stays the same but a different
// id now sits there.
void DetailQueue::reset(const QString &videoId, const QStringList &ids)
{
    const int before = count();
    const int indexBefore = m_index;
    const QString shownBefore = currentId();
    beginResetModel();
    m_videoId = videoId;
    m_ids = ids;
    // An empty video id is not searched for or prepended: the queue is the list as given, shown
    // from 0. For ids [a, b] and video c, the queue becomes [c, a, b] at 0.
    int position = videoId.isEmpty() ? 0 : int(m_ids.indexOf(videoId));
    if (position < 0) {
        m_ids.prepend(videoId);
        position = 0;
    }
    m_index = position;
    endResetModel();
    if (count() != before)
        Q_EMIT countChanged();
    if (m_index != indexBefore || currentId() != shownBefore)
        Q_EMIT indexChanged();
    if (m_services)
        pruneMissing();
    Q_EMIT restarted();
}

// m_videoId is updated before the comparison with the shown id, so asking again for the same video
// returns Stay at once.
DetailQueue::Step DetailQueue::show(const QString &videoId, const QStringList &ids)
{
    if (videoId == m_videoId)
        return Stay;
    m_videoId = videoId;
    if (videoId == currentId())
        return Stay;
    const int position = int(m_ids.indexOf(videoId));
    // Only an id exactly one position from the shown one slides. For [a, b, c] shown at 0, b
    // animates, while c starts over through reset().
    if (position >= 0 && std::abs(position - m_index) == 1) {
        setIndex(position);
        return Animate;
    }
    reset(videoId, ids);
    return Jump;
}

void DetailQueue::tellPane()
{
    if (m_services && !currentId().isEmpty())
        m_services->nav()->openPane(currentId(), m_ids);
}

// Finds the missing ids as runs of neighbouring positions. For [a, b, c, d, e] with b, c and e
// gone, the runs are [1, 2] and [4, 4].
bool DetailQueue::prune(const std::function<bool(const QString &)> &exists)
{
    // Runs of positions to drop, [first, last], in order.
    QList<std::pair<int, int>> runs;
    for (int i = 0; i < m_ids.size(); ++i) {
        if (exists(m_ids.at(i)))
            continue;
        if (!runs.isEmpty() && runs.last().second == i - 1)
            runs.last().second = i;
        else
            runs.append({i, i});
    }
    if (runs.isEmpty())
        return false;

    const QString shown = currentId();
    // With more runs than kMaxRemovedRuns, one model reset replaces many separate row removals.
    if (runs.size() > kMaxRemovedRuns) {
        beginResetModel();
        QStringList kept;
        kept.reserve(m_ids.size());
        for (const QString &id : std::as_const(m_ids))
            if (exists(id))
                kept.append(id);
        m_ids = std::move(kept);
        endResetModel();
    } else {
        // Runs are removed from last to first, so removing one never shifts the positions of the
        // runs still to go.
        for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
            beginRemoveRows({}, run->first, run->second);
            m_ids.remove(run->first, run->second - run->first + 1);
            endRemoveRows();
        }
    }
    Q_EMIT countChanged();

    // The position follows the shown id to its new place, or goes to 0 when that id went or
    // nothing was shown. It is clamped to 0 when the queue emptied. Example: c shown at 2 with b
    // removed gives 1.
    const int follow = shown.isEmpty() ? -1 : int(m_ids.indexOf(shown));
    const int index = std::clamp(follow < 0 ? 0 : follow, 0, std::max(0, int(m_ids.size()) - 1));
    const int indexBefore = std::exchange(m_index, index);
    if (m_index != indexBefore || currentId() != shown)
        Q_EMIT indexChanged();
    if (m_ids.isEmpty())
        Q_EMIT emptied();
    return true;
}

// Used after a library reset and after services are set, when no list of removed ids exists.
void DetailQueue::pruneMissing()
{
    if (!m_services)
        return;
    const Library *library = m_services->library();
    prune([library](const QString &id) { return library->byId(id) != nullptr; });
}

void DetailQueue::pruneRemoved(const QStringList &removed)
{
    // Turns the removed ids into a set, so each queued id is looked up in constant time.
    const QSet<QString> gone(removed.begin(), removed.end());
    prune([&gone](const QString &id) { return !gone.contains(id); });
}

int DetailQueue::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

// Only the video id role has data; any other role gives an empty value.
QVariant DetailQueue::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    if (role == VideoIdRole)
        return m_ids.at(index.row());
    return {};
}

QHash<int, QByteArray> DetailQueue::roleNames() const
{
    return {{VideoIdRole, "videoId"}};
}
