/*
 * Runs a search from the field's text. setText parses a SearchQuery, search runs it through a
 * SearchIndex built on first need, and apply hands the results list both the found videos and a
 * matcher that calls passes. Results are held as slot numbers in m_found plus one mark per slot.
 * Each search increments m_searchNumber, which makes every older mark stale at once, so no slot
 * needs clearing. The index's slotsUpdated and reset keep the marks in step between searches, and
 * updateOutputs recomputes hasQuery, count and status after each change or language switch.
 */
#include "search/SearchController.h"

#include "search/SearchIndex.h"
#include "app/Nav.h"
#include "core/L10n.h"
#include "core/LanguageNotifier.h"
#include "data/Library.h"
#include "data/Prefs.h"
#include "library/VideoListModel.h"

using namespace std::chrono_literals;

SearchController::SearchController(QObject *parent) : QObject(parent)
{
    // Single-shot and restarted by each setText, so only a text left unchanged for the interval is
    // recorded. The interval is 2 s unless setRecentDelay changes it. Without prefs nothing is
    // recorded.
    m_recentTimer.setSingleShot(true);
    m_recentTimer.setInterval(2s);
    connect(&m_recentTimer, &QTimer::timeout, this, [this] {
        if (m_prefs)
            m_prefs->addRecentSearch(m_text);
    });
    // The status line is translated, so it is rebuilt when the language changes.
    connect(L10n::notifier(), &LanguageNotifier::languageChanged, this, &SearchController::updateOutputs);
}

SearchController::~SearchController()
{
    // The list may outlive this object: it lists nothing more rather than ask a dead matcher.
    if (m_results)
        m_results->setMatcher([](const Video &) { return false; }, true);
}

void SearchController::setLibrary(Library *library)
{
    if (library == m_library)
        return;
    m_library = library;
    // Slot numbers belong to the old library, so the index, results and marks are dropped. The
    // next word or tag search builds the index again, and search(false) runs the current query
    // over everything.
    m_index.reset();
    m_found.clear();
    m_marks.clear();
    Q_EMIT libraryChanged();
    search(false);
}

void SearchController::setPrefs(Prefs *prefs)
{
    if (prefs == m_prefs)
        return;
    m_prefs = prefs;
    Q_EMIT prefsChanged();
}

void SearchController::setResults(VideoListModel *results)
{
    if (results == m_results)
        return;
    // The old list no longer drives the outputs through its count, and it is given an empty
    // matcher.
    if (m_results) {
        disconnect(m_countConnection);
        m_results->setMatcher({}, false);
    }
    m_results = results;
    if (results)
        m_countConnection = connect(results, &VideoListModel::countChanged, this, &SearchController::updateOutputs);
    Q_EMIT resultsChanged();
    // The new list gets the current results at once.
    apply();
}

void SearchController::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
    m_recentTimer.start();
    SearchQuery query = SearchQuery::parse(text);
    if (query == m_query) {
        // Spaces and punctuation around the words: the same results.
        updateOutputs();
        return;
    }
    // No query finds nothing: every row goes, which is a narrowing too.
    const bool narrowing = query.narrows(m_query) || query.kind() == SearchQuery::Kind::none;
    m_query = std::move(query);
    // Going from "ca" to "cat" narrows, so only the earlier results are searched. Going from "cat"
    // to "ca" does not, so the whole index is scanned.
    search(narrowing);
}

void SearchController::submit()
{
    // Stopped so the timer does not record the same text a second time.
    m_recentTimer.stop();
    if (m_prefs)
        m_prefs->addRecentSearch(m_text);
}

void SearchController::ensureIndex()
{
    // Built only once a library is set; after that it lives until setLibrary drops it.
    if (m_index || !m_library)
        return;
    m_index = std::make_unique<SearchIndex>(m_library);
    // Marks start at 0. Search numbers start at 1 and each search increments them, so a new slot
    // reads as no result.
    m_marks.assign(size_t(m_index->slotCount()), 0);
    connect(m_index.get(), &SearchIndex::slotsUpdated, this, &SearchController::slotsUpdated);
    // After a reset any slot may hold another video, so all marks are cleared and the query runs
    // from scratch.
    connect(m_index.get(), &SearchIndex::reset, this, [this] {
        m_marks.assign(size_t(m_index->slotCount()), 0);
        search(false);
    });
}

void SearchController::search(bool narrowing)
{
    ++m_searchNumber;
    if (m_query.kind() == SearchQuery::Kind::none) {
        // No query finds nothing, and the index is not built for it.
        m_found.clear();
    } else {
        ensureIndex();
        if (m_index) {
            // When narrowing, only the slots in m_found are searched. Slots there that no longer
            // match or hold no video are filtered by find against the current buffer.
            m_found = m_index->find(m_query, narrowing ? &m_found : nullptr);
            // The index may have grown through insertions since the marks were sized; the new
            // slots start unmarked.
            m_marks.resize(size_t(m_index->slotCount()), 0);
            for (int slot : m_found)
                m_marks[size_t(slot)] = m_searchNumber;
        }
    }
    apply();
}

void SearchController::apply()
{
    if (m_results) {
        // The index hands the list what it found, so the list looks at no other video.
        std::vector<const Video *> found;
        if (m_index && m_query.kind() != SearchQuery::Kind::none) {
            found.reserve(m_found.size());
            // A slot edited out of the results and back in is in m_found twice.
            std::vector<bool> seen(m_marks.size());
            for (int slot : m_found) {
                const Video *video = m_index->video(slot);
                // A slot is handed over only if it still holds a video, carries the current
                // search's mark and has not been handed already. slotsUpdated zeroes the mark of a
                // slot that stopped matching, which drops it here even though it stays in m_found.
                if (video && m_marks[size_t(slot)] == m_searchNumber && !seen[size_t(slot)]) {
                    seen[size_t(slot)] = true;
                    found.push_back(video);
                }
            }
        }
        // The matcher holds a QPointer, so once this object is destroyed it answers false instead
        // of calling passes.
        m_results->setMatches([self = QPointer(this)](const Video &video) { return self && self->passes(video); },
            found);
    }
    // Runs after the list has its new matches, so count reads the updated list.
    updateOutputs();
}

bool SearchController::passes(const Video &video) const
{
    if (m_query.kind() == SearchQuery::Kind::none)
        return false;
    if (m_index) {
        const int slot = m_index->slotOf(&video);
        // A held video whose slot text is current is answered from its mark, with no text
        // matching.
        if (slot >= 0 && m_index->isCurrent(slot, video))
            return m_marks[size_t(slot)] == m_searchNumber;
    }
    // A video the index has not taken in yet (the list heard of it first): ask the query.
    return m_query.matches(video);
}

void SearchController::slotsUpdated(const std::vector<int> &touched)
{
    // Inserted slots can lie past the end of m_marks; they start at 0.
    m_marks.resize(size_t(m_index->slotCount()), 0);
    for (int slot : touched) {
        const Video *video = m_index->video(slot);
        const bool match = video && m_query.matches(*video);
        quint32 &mark = m_marks[size_t(slot)];
        // With search number 5, a newly added matching slot (mark 0) is appended to m_found and
        // marked 5. An edited slot that no longer matches gets 0. Only m_found and the marks
        // change here; apply is not called.
        if (match && mark != m_searchNumber)
            // Still among the earlier results when the next query narrows this one.
            m_found.push_back(slot);
        mark = match ? m_searchNumber : 0;
    }
}

void SearchController::updateOutputs()
{
    // hasQuery follows the raw text, not the parsed query, so a text that parses to no query still
    // shows the nothing-found line.
    const bool hasQuery = !m_text.trimmed().isEmpty();
    const int count = m_results ? m_results->count() : 0;
    QString status;
    if (hasQuery)
        status = count > 0 ? ::trf(QStringLiteral("Найдено: {n}"), {{QStringLiteral("n"), QString::number(count)}})
                           : ::tr(QStringLiteral("По словам ничего не нашлось"));
    // Each output signals only when its value actually changes.
    if (hasQuery != m_hasQuery) {
        m_hasQuery = hasQuery;
        Q_EMIT hasQueryChanged();
    }
    if (count != m_count) {
        m_count = count;
        Q_EMIT countChanged();
    }
    if (status != m_status) {
        m_status = status;
        Q_EMIT statusChanged();
    }
}
