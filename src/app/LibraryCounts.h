#pragma once

#include "data/Library.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <optional>
#include <utility>

// How many videos the library holds in all, per category key and per folder — kept up to date
// from the library's notifications instead of being counted over the whole library whenever
// something changes. Screens that show counts read them here.
class LibraryCounts : public QObject
{
    Q_OBJECT

public:
    explicit LibraryCounts(Library *library, QObject *parent = nullptr);

    [[nodiscard]] int total() const { return m_total; }
    // Zero for a key no video has.
    [[nodiscard]] int category(const QString &key) const { return m_categories.value(key); }
    [[nodiscard]] int folder(const QString &folderId) const { return m_folders.value(folderId); }
    // Category key to count, in the order of each key's first video in the library (newest
    // first); unclassified videos are left out. The same answer as counting the library.
    [[nodiscard]] QList<std::pair<QString, int>> categories() const;

Q_SIGNALS:
    // Some count changed; the library's notification that caused it has already been handled.
    void countsChanged();

private:
    struct Entry
    {
        QString key;
        QStringList folderIds;
    };

    void reset();
    void insert(const QStringList &ids);
    void remove(const QStringList &ids);
    void change(const QStringList &ids, VideoFields fields);
    void count(const Entry &entry, int delta);

    QPointer<Library> m_library;
    // What each video was counted under, so a change can take back exactly what it added.
    QHash<QString, Entry> m_entries;
    int m_total = 0;
    QHash<QString, int> m_categories;
    QHash<QString, int> m_folders;
    // The key order of categories(), found by walking the library from its newest video until
    // every key has been seen; kept until a category appears or goes away.
    mutable std::optional<QStringList> m_firstOrder;
};
