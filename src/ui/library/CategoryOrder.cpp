/*
 * Decides which category keys the library lists and in what order. counts tallies videos per key.
 * ordered puts pinned keys first, then the rest by count, then drops hidden ones. Both ordered
 * overloads end in the list-based one.
 */
#include "library/CategoryOrder.h"

#include "data/Library.h"
#include "data/Prefs.h"

#include <QHash>
#include <algorithm>

QList<std::pair<QString, int>> CategoryOrder::counts(const Library &library)
{
    QList<std::pair<QString, int>> result;
    // Maps each key to its index in result, so each video costs one hash lookup while result keeps
    // first-appearance order.
    QHash<QString, qsizetype> at;
    for (const auto &video : library.videos()) {
        const QString key = video->categoryKey();
        if (key.isEmpty())
            continue;
        if (auto it = at.constFind(key); it != at.constEnd()) {
            ++result[*it].second;
        } else {
            at.insert(key, result.size());
            result.append({key, 1});
        }
    }
    return result;
}

QStringList CategoryOrder::ordered(const Library &library, const Prefs &prefs, bool includeHidden)
{
    return ordered(counts(library), prefs, includeHidden);
}

QStringList CategoryOrder::ordered(const QList<std::pair<QString, int>> &all, const Prefs &prefs, bool includeHidden)
{
    QSet<QString> present;
    for (const auto &[key, n] : all)
        present.insert(key);

    QStringList result;
    for (const QString &key : prefs.pinnedCategories())
        if (present.contains(key) && !result.contains(key))
            result.append(key);
    auto rest = all;
    rest.removeIf([&](const auto &entry) { return result.contains(entry.first); });
    // The stable sort keeps ties in first-appearance order: [(a,2),(b,5),(c,2)] with c pinned
    // gives c, b, a.
    std::stable_sort(rest.begin(), rest.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    for (const auto &[key, n] : rest)
        result.append(key);

    if (!includeHidden) {
        const QSet<QString> hidden = prefs.hiddenCategories();
        result.removeIf([&](const QString &key) { return hidden.contains(key); });
    }
    return result;
}
