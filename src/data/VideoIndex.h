#pragma once

#include <QHash>
#include <QString>
#include <QVarLengthArray>

class Video;

// Videos by canonical key and by id, so lookups need not walk a large library. It holds every
// video once under the key and id it had when last indexed; the library updates it wherever the
// list or a video's key changes.
class VideoIndex
{
public:
    using Candidates = QVarLengthArray<Video *, 1>;

    void clear();
    // Room for this many videos, so filling a large library does not grow the tables step by step.
    void reserve(qsizetype size);
    void insert(Video *video);
    void remove(Video *video);
    // The video's key or id may have changed in place.
    void refresh(Video *video);

    [[nodiscard]] bool contains(const Video *video) const { return m_entries.contains(video); }
    [[nodiscard]] Candidates withKey(const QString &key) const { return m_keys.value(key); }
    [[nodiscard]] Candidates withId(const QString &id) const { return m_ids.value(id); }

private:
    static void drop(QHash<QString, Candidates> &map, const QString &name, Video *video);

    QHash<QString, Candidates> m_keys;
    QHash<QString, Candidates> m_ids;
    // What each video was indexed under.
    QHash<const Video *, std::pair<QString, QString>> m_entries;
};
