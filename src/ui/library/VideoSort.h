#pragma once

#include "core/DateTime.h"
#include "data/Prefs.h"

#include <QList>
#include <QString>

class Video;

// The four orders of a list of videos. Lists hold each video's sort key beside it, so switching
// the order or placing one changed video never asks the records again.
class VideoSort
{
public:
    struct Key
    {
        DateTime created;
        // Seconds; a video without a duration counts as 0.
        double duration = 0;
        // The display title in lower case; only filled for the title order.
        QString title;
    };

    [[nodiscard]] static Key keyOf(const Video &video, LibrarySort sort);
    // Whether a video with key `a` comes before one with key `b`. Title and duration ties go
    // newest first, so every list shows ties the same way.
    [[nodiscard]] static bool before(const Key &a, const Key &b, LibrarySort sort);
    // Whether a change of these fields (VideoFields bits) can move a video in this order.
    [[nodiscard]] static bool movedBy(unsigned fields, LibrarySort sort);

    // A sorted copy; `newest` keeps the given order (the library's order is newest first).
    [[nodiscard]] static QList<const Video *> sortVideos(const QList<const Video *> &videos, LibrarySort sort);
};
