/*
 * Keeps the library's counts by listening to its four notifications: a reset recounts everything,
 * while insertions, removals and changes add or take back one video's Entry at a time. Each
 * video's Entry is stored under its id, so a removal or change undoes exactly what was counted
 * before, even when the video has already left the library. Each handler notes the duration and
 * sources before it works and ends in tell, which sends only the signals whose values differ. The
 * category order is built lazily on request and cached until a key appears or disappears.
 */
#include "app/LibraryCounts.h"

#include <QSet>
#include <cmath>

LibraryCounts::LibraryCounts(Library *library, QObject *parent) : QObject(parent), m_library(library)
{
    // The old duration and sources are captured before reset wipes them, so tell can compare; the
    // counts themselves are always told.
    connect(library, &Library::libraryReset, this, [this] {
        const qint64 duration = m_durationMs;
        const QList<Source> sources = this->sources();
        reset();
        tell(true, duration, sources);
    });
    connect(library, &Library::videosInserted, this, &LibraryCounts::insert);
    connect(library, &Library::videosRemoved, this, &LibraryCounts::remove);
    connect(library, &Library::videosChanged, this, &LibraryCounts::change);
    // The first count is taken at construction, before any notification arrives.
    reset();
}

LibraryCounts::Entry LibraryCounts::entryOf(const Video &video)
{
    // Seconds become whole milliseconds, rounded: 12.3456 s gives 12346; a missing duration counts
    // 0.
    return {
        video.categoryKey(), video.folderIds, qint64(std::llround(video.duration.value_or(0.0) * 1000)), video.source};
}

QList<Source> LibraryCounts::sources() const
{
    QList<Source> out;
    // Only sources with at least one video are listed, in the order of Source's values.
    for (int i = 0; i < Sources::count; ++i)
        if (m_sources[size_t(i)] > 0)
            out.append(Source(i));
    return out;
}

void LibraryCounts::tell(bool counts, qint64 durationBefore, const QList<Source> &sourcesBefore)
{
    if (counts)
        Q_EMIT countsChanged();
    if (durationBefore != m_durationMs)
        Q_EMIT durationChanged();
    if (sourcesBefore != sources())
        Q_EMIT sourcesChanged();
}

void LibraryCounts::count(const Entry &entry, int delta)
{
    // With delta 1 the entry is added; with -1 the same figures are taken back.
    m_durationMs += delta * entry.durationMs;
    m_sources[size_t(entry.source)] += delta;
    if (!entry.key.isEmpty()) {
        // operator[] inserts a zero for an unseen key, so a first video brings it to 1; a key
        // brought back to zero is removed, so the hash holds only keys that have videos.
        int &n = m_categories[entry.key];
        n += delta;
        // A category appearing or going away changes which keys the order lists.
        if (n == 0 || n == delta)
            m_firstOrder.reset();
        if (n == 0)
            m_categories.remove(entry.key);
    }
    for (const QString &id : entry.folderIds) {
        int &n = m_folders[id];
        n += delta;
        if (n == 0)
            m_folders.remove(id);
    }
}

void LibraryCounts::reset()
{
    m_entries.clear();
    m_categories.clear();
    m_folders.clear();
    m_firstOrder.reset();
    m_total = 0;
    m_durationMs = 0;
    m_sources.fill(0);
    // Once the library is gone the QPointer is null and every count stays at zero.
    if (!m_library)
        return;
    m_entries.reserve(qsizetype(m_library->videos().size()));
    for (const auto &video : m_library->videos()) {
        Entry entry = entryOf(*video);
        count(entry, 1);
        m_entries.insert(video->id, std::move(entry));
        ++m_total;
    }
}

void LibraryCounts::insert(const QStringList &ids)
{
    const qint64 duration = m_durationMs;
    const QList<Source> sources = this->sources();
    for (const QString &id : ids) {
        const Video *video = m_library->byId(id);
        // Ids the library no longer has, or that are already counted, are skipped, so an id named
        // twice counts once.
        if (!video || m_entries.contains(id))
            continue;
        Entry entry = entryOf(*video);
        count(entry, 1);
        m_entries.insert(id, std::move(entry));
        ++m_total;
    }
    // A new video may be the newest of its category, which moves that key forward.
    m_firstOrder.reset();
    // countsChanged is sent even when every id was skipped.
    tell(true, duration, sources);
}

void LibraryCounts::remove(const QStringList &ids)
{
    const qint64 duration = m_durationMs;
    const QList<Source> sources = this->sources();
    for (const QString &id : ids) {
        const auto it = m_entries.constFind(id);
        if (it == m_entries.cend())
            continue;
        // The stored entry, not the library's video, is taken back, since the video may already be
        // gone.
        count(*it, -1);
        m_entries.erase(it);
        --m_total;
    }
    m_firstOrder.reset();
    tell(true, duration, sources);
}

void LibraryCounts::change(const QStringList &ids, VideoFields fields)
{
    // A change to none of these four fields leaves every count as it was and nothing is told.
    if (!(fields & (VideoField::category | VideoField::folders | VideoField::shape | VideoField::link)))
        return;
    const qint64 duration = m_durationMs;
    const QList<Source> sources = this->sources();
    bool any = false;
    for (const QString &id : ids) {
        const Video *video = m_library->byId(id);
        const auto it = m_entries.find(id);
        if (!video || it == m_entries.end())
            continue;
        Entry now = entryOf(*video);
        // Only a new key or folder list changes a count; a duration from 10 s to 12 s alone
        // updates the entry, leaves any false and lets tell send durationChanged only.
        const bool counted = now.key != it->key || now.folderIds != it->folderIds;
        if (!counted && now.durationMs == it->durationMs && now.source == it->source)
            continue;
        if (now.key != it->key)
            m_firstOrder.reset();
        // The old entry is taken back before the new one is added, so a key moving from A to B
        // leaves A one lower and B one higher.
        count(*it, -1);
        count(now, 1);
        *it = std::move(now);
        any = any || counted;
    }
    tell(any, duration, sources);
}

QList<std::pair<QString, int>> LibraryCounts::categories() const
{
    if (!m_firstOrder) {
        QStringList order;
        order.reserve(m_categories.size());
        QSet<QString> seen;
        // Every key is met at its newest video; most keys are met near the top of the library.
        for (const auto &video : m_library->videos()) {
            // The walk stops once every counted key has been met, rather than reading the whole
            // library.
            if (seen.size() == m_categories.size())
                break;
            const auto entry = m_entries.constFind(video->id);
            // Videos that are not counted, and unclassified ones, add no key.
            if (entry == m_entries.cend() || entry->key.isEmpty() || seen.contains(entry->key))
                continue;
            seen.insert(entry->key);
            order.append(entry->key);
        }
        m_firstOrder = std::move(order);
    }
    QList<std::pair<QString, int>> out;
    out.reserve(m_firstOrder->size());
    for (const QString &key : std::as_const(*m_firstOrder))
        out.append({key, m_categories.value(key)});
    return out;
}
