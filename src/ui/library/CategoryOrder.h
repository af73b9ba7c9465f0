#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

class Library;
class Prefs;

// Which category keys the library lists and in which order: the pinned ones first (while they
// have videos), then the rest by how many videos they hold, most first.
class CategoryOrder
{
public:
    // For every category key some video has, how many videos have it; keys in the order of their
    // first video in the library (newest first). Unclassified videos are left out.
    [[nodiscard]] static QList<std::pair<QString, int>> counts(const Library &library);
    [[nodiscard]] static QStringList ordered(const Library &library, const Prefs &prefs, bool includeHidden = false);
    // The same order from counts already known (as counts() gives them).
    [[nodiscard]] static QStringList ordered(const QList<std::pair<QString, int>> &counts, const Prefs &prefs,
                                             bool includeHidden = false);
};
