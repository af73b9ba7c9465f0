#pragma once

#include "search/SearchQuery.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

class Library;
class Video;

// The folded search texts of the whole library, one after another in one buffer, so a query runs
// through them at memory speed instead of visiting fifty thousand separate strings. Each video has
// a slot; the index follows the library at the grain of its notifications (videos inserted,
// removed, changed) and starts over only when the library resets.
//
// A slot also keeps a shared copy of the record's own cached text: the record drops that cache
// whenever it is edited, so a slot whose copy is no longer the record's text is out of date, and a
// caller that meets such a video (told of the edit before the index was) asks the query itself.
class SearchIndex : public QObject
{
    Q_OBJECT

public:
    explicit SearchIndex(Library *library, QObject *parent = nullptr);

    // The slots of the videos `query` finds; with `within`, only among those slots. Slots come in
    // no particular order.
    [[nodiscard]] std::vector<int> find(const SearchQuery &query, const std::vector<int> *within = nullptr) const;

    [[nodiscard]] int slotCount() const { return int(m_entries.size()); }
    // The slot of a video, or -1 when the index does not hold it.
    [[nodiscard]] int slotOf(const Video *video) const;
    // Whether the slot still holds what the record's search text is now.
    [[nodiscard]] bool isCurrent(int slot, const Video &video) const;
    [[nodiscard]] const Video *video(int slot) const { return m_entries[size_t(slot)].video; }
    [[nodiscard]] int videoCount() const { return int(m_byId.size()); }

Q_SIGNALS:
    // These slots now hold other texts or other videos (new ones, edited ones).
    void slotsUpdated(const std::vector<int> &touched);
    // Every slot may differ: the library started over.
    void reset();

private:
    struct Entry
    {
        const Video *video = nullptr;
        QString id;
        // The record's cached text at indexing time, shared, never read for the search.
        QString source;
        qsizetype start = 0;
        qsizetype end = 0;
    };
    // A stretch of the buffer and the slot whose text it is (-1 once replaced or removed).
    struct Region
    {
        qsizetype start;
        qsizetype end;
        int slot;
    };

    void rebuild();
    void insert(const QStringList &ids);
    void remove(const QStringList &ids);
    void change(const QStringList &ids);
    // Places the video into a slot of its own; the slot.
    int add(const Video *video, const QString &id);
    void place(int slot, const QString &text);
    void drop(int slot);
    void compactIfWasteful();
    [[nodiscard]] bool wordsAt(const SearchQuery &query, int slot, qsizetype skip) const;

    QPointer<Library> m_library;
    std::vector<Entry> m_entries;
    std::vector<int> m_freeSlots;
    QHash<QString, int> m_byId;
    QHash<const Video *, int> m_byVideo;
    // Folded texts separated by a character no search word holds, so no match spans two videos.
    std::vector<char16_t> m_text;
    std::vector<Region> m_regions;
    qsizetype m_waste = 0;
};
