/*
 * Keeps three hashes in step: the videos under each canonical key, the videos under each id, and
 * the pair each video was filed under. remove works from that recorded pair, not from the video's
 * current fields, so a video whose key changed in place is still found in its old buckets. refresh
 * does nothing while both values still match.
 */
#include "data/VideoIndex.h"

#include "data/Video.h"

void VideoIndex::clear()
{
    m_keys.clear();
    m_ids.clear();
    m_entries.clear();
}

void VideoIndex::reserve(qsizetype size)
{
    m_keys.reserve(size);
    m_ids.reserve(size);
    m_entries.reserve(size);
}

void VideoIndex::insert(Video *video)
{
    m_keys[video->canonicalKey].append(video);
    m_ids[video->id].append(video);
    m_entries.insert(video, {video->canonicalKey, video->id});
}

void VideoIndex::drop(QHash<QString, Candidates> &map, const QString &name, Video *video)
{
    const auto it = map.find(name);
    if (it == map.end())
        return;
    Candidates &list = it.value();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i] == video) {
            list.remove(i);
            break;
        }
    }
    // Empty buckets are erased, so the tables hold no key that has no video left.
    if (list.isEmpty())
        map.erase(it);
}

void VideoIndex::remove(Video *video)
{
    const auto it = m_entries.constFind(video);
    if (it == m_entries.cend())
        return;
    drop(m_keys, it->first, video);
    drop(m_ids, it->second, video);
    m_entries.erase(it);
}

void VideoIndex::refresh(Video *video)
{
    const auto it = m_entries.constFind(video);
    if (it != m_entries.cend() && it->first == video->canonicalKey && it->second == video->id)
        return;
    remove(video);
    insert(video);
}
