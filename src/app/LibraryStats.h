#pragma once

#include "core/DateTime.h"

#include <QList>
#include <QString>

class Library;
class LibraryCounts;

// The library's figures as the statistics show them: how many videos there are, how many came
// this week and how many were watched, where they come from and their largest categories. Counted
// in one walk over the videos (the category counts are kept up to date already), for the sheet and
// for the command line alike.
class LibraryStats
{
public:
    // One row of a section: a source or a category with its count.
    struct Bar
    {
        QString label;
        // A glyph name; empty for none.
        QString icon;
        int count = 0;

        [[nodiscard]] bool operator==(const Bar &other) const = default;
    };

    // How many categories are listed at most.
    static constexpr int maxCategories = 12;

    int total = 0;
    // Added within the last seven whole days.
    int week = 0;
    int watched = 0;
    // Per source (sources that read the same are one row), the most videos first.
    QList<Bar> sources;
    // The largest categories, the most videos first.
    QList<Bar> categories;

    // Everything, counted as of `now`.
    [[nodiscard]] static LibraryStats count(const Library &library, const LibraryCounts &counts, DateTime now);
    // A rounded percentage: "42%"; "0%" of nothing.
    [[nodiscard]] static QString percent(int part, int whole);
};
