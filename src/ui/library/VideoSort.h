#pragma once

#include "core/DateTime.h"
#include "data/Prefs.h"

#include <QList>
#include <QString>

class Library;
class Video;

// The four orders of a list of videos. Lists hold each video's sort key beside it, so switching
// the order or placing one changed video never asks the records again.
//
// Lower-casing and comparing fifty thousand titles is too slow for a switch to the title order:
// prepareTitles() has a worker lower-case and sort a library's titles once, after which a key
// carries its title's rank in that sorting, and two keys of the same sorting compare by rank.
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
        // The title's place among the titles of one sorting of them (equal titles, equal ranks),
        // and which sorting that was (0: none).
        quint32 titleRank = 0;
        quint32 titleSorting = 0;
    };

    [[nodiscard]] static Key keyOf(const Video &video, LibrarySort sort);
    // Whether a video with key `a` comes before one with key `b`. Title and duration ties go
    // newest first, so every list shows ties the same way.
    [[nodiscard]] static bool before(const Key &a, const Key &b, LibrarySort sort);
    // Whether a change of these fields (VideoFields bits) can move a video in this order.
    [[nodiscard]] static bool movedBy(unsigned fields, LibrarySort sort);

    // A sorted copy; `newest` keeps the given order (the library's order is newest first).
    [[nodiscard]] static QList<const Video *> sortVideos(const QList<const Video *> &videos, LibrarySort sort);

    // Has the titles of the library's videos lower-cased and sorted on a worker (soon, once however
    // often it is asked meanwhile), so no switch to the title order does it on the UI thread.
    static void prepareTitles(Library *library);
    // Whether a sorting prepareTitles() started is still under way (for tests and benchmarks).
    [[nodiscard]] static bool preparingTitles();
};
