#pragma once

#include "data/Library.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <array>
#include <optional>
#include <utility>

// How many videos the library holds in all, per category key, per folder and per source, and how
// long they last together — kept up to date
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
    // Seconds of all videos together; a video without a duration counts 0.
    [[nodiscard]] double totalDuration() const { return double(m_durationMs) / 1000; }
    // The sources the videos come from, each once, in the order of Source.
    [[nodiscard]] QList<Source> sources() const;

Q_SIGNALS:
    // Some count changed; the library's notification that caused it has already been handled.
    void countsChanged();
    // The total duration changed.
    void durationChanged();
    // A source came or went from sources().
    void sourcesChanged();

private:
    struct Entry
    {
        QString key;
        QStringList folderIds;
        // In milliseconds: whole numbers add and take away without drifting.
        qint64 durationMs = 0;
        Source source = Source::web;
    };
    [[nodiscard]] static Entry entryOf(const Video &video);
    // Told once a notification has been handled, for what it changed.
    void tell(bool counts, qint64 durationBefore, const QList<Source> &sourcesBefore);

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
    qint64 m_durationMs = 0;
    std::array<int, Sources::count> m_sources{};
    // The key order of categories(), found by walking the library from its newest video until
    // every key has been seen; kept until a category appears or goes away.
    mutable std::optional<QStringList> m_firstOrder;
};
