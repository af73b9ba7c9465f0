#include "data/PendingChanges.h"

void PendingChanges::inserted(const Video *video)
{
    m_inserted.insert(video);
}

void PendingChanges::changed(const Video *video, VideoFields fields)
{
    // A video added in this batch is told as inserted, with whatever it holds by then.
    if (!m_inserted.contains(video))
        m_changed[video] |= fields;
}

void PendingChanges::removed(std::unique_ptr<Video> video)
{
    if (!m_inserted.remove(video.get()))
        m_removedIds.append(video->id);
    m_changed.remove(video.get());
    m_removed.push_back(std::move(video));
}
