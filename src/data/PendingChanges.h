#pragma once

#include "data/Video.h"
#include "data/VideoFields.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <memory>
#include <vector>

// What happened to the library since its outermost batch opened, folded so that each video is
// told once: a video added and then changed is told as added, one added and removed again is not
// told at all, and a removed record stays alive here until the notice has gone out.
class PendingChanges
{
public:
    void inserted(const Video *video);
    void changed(const Video *video, VideoFields fields);
    void removed(std::unique_ptr<Video> video);
    void foldersChanged() { m_folders = true; }
    // Anything may differ: listeners rebuild.
    void reset() { m_reset = true; }

    [[nodiscard]] bool any() const
    {
        return !m_inserted.isEmpty() || !m_changed.isEmpty() || !m_removed.empty() || m_folders || m_reset;
    }
    [[nodiscard]] const QSet<const Video *> &insertedVideos() const { return m_inserted; }
    [[nodiscard]] const QHash<const Video *, VideoFields> &changedVideos() const { return m_changed; }
    // The videos that were in the list when the batch opened, in the order they left.
    [[nodiscard]] const QStringList &removedIds() const { return m_removedIds; }
    [[nodiscard]] bool folders() const { return m_folders; }
    [[nodiscard]] bool isReset() const { return m_reset; }

private:
    QSet<const Video *> m_inserted;
    QHash<const Video *, VideoFields> m_changed;
    // Taken out of the list, kept alive until the notification has gone out.
    std::vector<std::unique_ptr<Video>> m_removed;
    QStringList m_removedIds;
    bool m_folders = false;
    bool m_reset = false;
};
