/*
 * Keeps every video's search text in one UTF-16 buffer, each text followed by a newline separator.
 * There is one Region per text, in buffer order, and one Entry per slot that points at its
 * stretch. Library signals update the buffer piece by piece. Inserts append texts and reuse freed
 * slots. Removals, and edits whose words differ, mark the old region dead and count its length as
 * waste, and the new text goes to the end. compactIfWasteful rewrites the buffer once the waste is
 * large. find scans the buffer for the longest query word, maps each hit to its region by binary
 * search, and checks the other words only in that text.
 */
#include "search/SearchIndex.h"

#include "search/TextFind.h"
#include "core/L10n.h"
#include "core/LanguageNotifier.h"
#include "data/Library.h"

#include <algorithm>

namespace {

// Words hold letters and digits only, so this never takes part in a match.
constexpr char16_t kSeparator = u'\n';

} // namespace

SearchIndex::SearchIndex(Library *library, QObject *parent) : QObject(parent), m_library(library)
{
    // With no library the index stays empty and follows no signals.
    if (!library)
        return;
    connect(library, &Library::videosInserted, this, &SearchIndex::insert);
    connect(library, &Library::videosRemoved, this, &SearchIndex::remove);
    connect(library, &Library::videosChanged, this, &SearchIndex::change);
    // A reset can renumber every slot, so the index is rebuilt before reset() tells the
    // controller.
    connect(library, &Library::libraryReset, this, [this] {
        rebuild();
        Q_EMIT reset();
    });
    // Every text names its category in the interface language; the library has already dropped
    // the records' cached texts (it was listening first).
    connect(L10n::notifier(), &LanguageNotifier::languageChanged, this, [this] {
        rebuild();
        Q_EMIT reset();
    });
    rebuild();
}

void SearchIndex::rebuild()
{
    m_entries.clear();
    m_freeSlots.clear();
    m_byId.clear();
    m_byVideo.clear();
    m_text.clear();
    m_regions.clear();
    m_waste = 0;
    // Everything is cleared first, so a library that has been destroyed leaves an empty index.
    if (!m_library)
        return;
    const auto &videos = m_library->videos();
    qsizetype total = 0;
    // Each text needs its length plus one separator, and an eighth more is reserved so that texts
    // appended later seldom reallocate. For example, 1000 texts of 99 characters reserve 100000 +
    // 12500.
    for (const auto &video : videos)
        total += video->searchText().size() + 1;
    m_text.reserve(size_t(total + total / 8));
    m_entries.reserve(videos.size());
    m_regions.reserve(videos.size());
    m_byId.reserve(qsizetype(videos.size()));
    m_byVideo.reserve(qsizetype(videos.size()));
    for (const auto &video : videos) {
        // Slots follow the library's order at rebuild, and none are free.
        const int slot = int(m_entries.size());
        m_entries.push_back({video.get(), video->id, {}, 0, 0});
        m_byId.insert(video->id, slot);
        m_byVideo.insert(video.get(), slot);
        place(slot, video->searchText());
    }
}

void SearchIndex::place(int slot, const QString &text)
{
    Entry &entry = m_entries[size_t(slot)];
    // source shares the record's cached string, which isCurrent compares by its data pointer.
    entry.source = text;
    // Every text is appended at the buffer's end, which keeps regions sorted by start; drop and
    // find rely on that order.
    entry.start = qsizetype(m_text.size());
    m_text.insert(m_text.end(), reinterpret_cast<const char16_t *>(text.utf16()),
        reinterpret_cast<const char16_t *>(text.utf16()) + text.size());
    // end excludes the separator pushed next.
    entry.end = qsizetype(m_text.size());
    m_text.push_back(kSeparator);
    m_regions.push_back({entry.start, entry.end, slot});
}

void SearchIndex::drop(int slot)
{
    Entry &entry = m_entries[size_t(slot)];
    // Regions are in buffer order: the slot's current one is found by its start.
    const auto at = std::lower_bound(m_regions.begin(), m_regions.end(), entry.start,
        [](const Region &r, qsizetype start) { return r.start < start; });
    if (at != m_regions.end() && at->start == entry.start)
        at->slot = -1;
    // Waste counts the text plus its separator, so a 39-character text adds 40.
    m_waste += entry.end - entry.start + 1;
}

int SearchIndex::add(const Video *video, const QString &id)
{
    int slot;
    // Freed slots are reused last-in first-out, so slotCount grows only when none are free.
    if (!m_freeSlots.empty()) {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
        m_entries[size_t(slot)] = {video, id, {}, 0, 0};
    } else {
        slot = int(m_entries.size());
        m_entries.push_back({video, id, {}, 0, 0});
    }
    m_byId.insert(id, slot);
    m_byVideo.insert(video, slot);
    place(slot, video->searchText());
    return slot;
}

void SearchIndex::insert(const QStringList &ids)
{
    std::vector<int> touched;
    for (const QString &id : ids) {
        const Video *video = m_library->byId(id);
        // Ids already indexed, or unknown to the library, are skipped, so a repeated notification
        // adds nothing.
        if (video && !m_byId.contains(id))
            touched.push_back(add(video, id));
    }
    // Signals only when something was added.
    if (!touched.empty())
        Q_EMIT slotsUpdated(touched);
}

void SearchIndex::remove(const QStringList &ids)
{
    bool any = false;
    for (const QString &id : ids) {
        const auto it = m_byId.constFind(id);
        // Ids the index does not hold are ignored.
        if (it == m_byId.cend())
            continue;
        const int slot = it.value();
        m_byId.erase(it);
        drop(slot);
        Entry &entry = m_entries[size_t(slot)];
        m_byVideo.remove(entry.video);
        // The emptied entry has a null video, which find and the controller's apply skip until the
        // slot is reused. No slotsUpdated is sent for removals.
        entry = {};
        m_freeSlots.push_back(slot);
        any = true;
    }
    if (any)
        compactIfWasteful();
}

void SearchIndex::change(const QStringList &ids)
{
    std::vector<int> touched;
    for (const QString &id : ids) {
        // -1 for ids that are not indexed.
        const int slot = m_byId.value(id, -1);
        if (slot < 0)
            continue;
        Entry &entry = m_entries[size_t(slot)];
        const QString &now = entry.video->searchText();
        // Most edits (marks, thumbnails, metadata states) leave the words alone: the slot only
        // takes the record's new copy, so it reads as current again.
        // Tags a video was only suggested are not in its text but a tag query reads them: every
        // slot named is told, whether or not its words changed.
        touched.push_back(slot);
        // Compares against the slot's stretch of the buffer. Equal words leave the buffer
        // untouched.
        if (now == QStringView(m_text.data() + entry.start, entry.end - entry.start)) {
            entry.source = now;
            continue;
        }
        // Changed words: the old stretch becomes waste and the new text goes to the buffer's end,
        // so the slot's region moves.
        drop(slot);
        place(slot, now);
    }
    if (touched.empty())
        return;
    compactIfWasteful();
    Q_EMIT slotsUpdated(touched);
}

void SearchIndex::compactIfWasteful()
{
    const qsizetype size = qsizetype(m_text.size());
    // Compacts only when the waste is at least 65536 characters and at least half the buffer. For
    // example, 70000 wasted in a 120000 buffer compacts, while 70000 in 150000 does not.
    if (m_waste < 1 << 16 || m_waste * 2 < size)
        return;
    std::vector<char16_t> text;
    text.reserve(size_t(size - m_waste));
    std::vector<Region> regions;
    regions.reserve(m_regions.size());
    // Live regions are copied in their old order, so the new regions stay sorted by start. Dead
    // ones (slot -1) are left out.
    for (const Region &region : m_regions) {
        if (region.slot < 0)
            continue;
        Entry &entry = m_entries[size_t(region.slot)];
        const qsizetype start = qsizetype(text.size());
        text.insert(text.end(), m_text.begin() + region.start, m_text.begin() + region.end);
        entry.start = start;
        entry.end = qsizetype(text.size());
        text.push_back(kSeparator);
        regions.push_back({entry.start, entry.end, region.slot});
    }
    m_text = std::move(text);
    m_regions = std::move(regions);
    m_waste = 0;
}

int SearchIndex::slotOf(const Video *video) const
{
    return m_byVideo.value(video, -1);
}

bool SearchIndex::isCurrent(int slot, const Video &video) const
{
    const Entry &entry = m_entries[size_t(slot)];
    // Compares string data pointers, not contents. After an edit the record's cache is another
    // string, so the slot reads as out of date until change gives it the new copy.
    return entry.video == &video && entry.source.constData() == video.searchText().constData();
}

bool SearchIndex::wordsAt(const SearchQuery &query, int slot, qsizetype skip) const
{
    const Entry &entry = m_entries[size_t(slot)];
    const QStringView text(m_text.data() + entry.start, entry.end - entry.start);
    const QStringList &words = query.words();
    for (qsizetype i = 0; i < words.size(); ++i)
        if (i != skip && !TextFind::contains(text, words[i]))
            return false;
    return true;
}

std::vector<int> SearchIndex::find(const SearchQuery &query, const std::vector<int> *within) const
{
    std::vector<int> out;
    switch (query.kind()) {
    case SearchQuery::Kind::none: return out;
    case SearchQuery::Kind::tag:
        // A lone "#" finds nothing.
        if (query.tag().isEmpty())
            return out;
        // Tags are read from the video records, not the buffer. Freed slots with a null video are
        // skipped on both paths.
        if (within) {
            for (int slot : *within)
                if (m_entries[size_t(slot)].video && SearchQuery::hasTag(*m_entries[size_t(slot)].video, query.tag()))
                    out.push_back(slot);
        } else {
            for (int slot = 0; slot < int(m_entries.size()); ++slot)
                if (m_entries[size_t(slot)].video && SearchQuery::hasTag(*m_entries[size_t(slot)].video, query.tag()))
                    out.push_back(slot);
        }
        return out;
    case SearchQuery::Kind::words: break;
    }

    if (within) {
        out.reserve(within->size());
        for (int slot : *within)
            if (m_entries[size_t(slot)].video && wordsAt(query, slot, -1))
                out.push_back(slot);
        return out;
    }

    // One pass over the whole buffer for the longest word; the other words are looked for only in
    // the texts that hold it. After a hit the scan goes on from the next text.
    const qsizetype lead = query.leadWord();
    const QString &word = query.words()[lead];
    const QStringView all(m_text.data(), qsizetype(m_text.size()));
    // region only moves forward, since hits come in buffer order.
    auto region = m_regions.begin();
    qsizetype from = 0;
    while (from < all.size()) {
        // The hit is relative to `from`, so it is shifted back into buffer positions below.
        const qsizetype hit = TextFind::find(all.mid(from), word);
        if (hit < 0)
            break;
        const qsizetype at = from + hit;
        // The last region starting at or before the hit holds it. With regions starting at 0, 12
        // and 30, a hit at 17 gives the one at 12. Dead regions still cover their stretch, so a
        // hit there lands on slot -1 and is skipped.
        region = std::upper_bound(region, m_regions.end(), at, [](qsizetype pos, const Region &r) {
            return pos < r.start;
        }) - 1;
        if (region->slot >= 0 && wordsAt(query, region->slot, lead))
            out.push_back(region->slot);
        // Jumps past this text's separator, so each text is reported at most once.
        from = region->end + 1;
    }
    return out;
}
