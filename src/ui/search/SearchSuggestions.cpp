/*
 * Keeps the search screen's suggestions: whether the library is empty, up to categoryLimit
 * categories in CategoryOrder's order, and the tagLimit most used tags. Library and Prefs signals
 * (wired by connectInputs) and language changes call stale(), which only sets flags and, while
 * active, restarts the settle timer; its timeout runs refresh, which rebuilds just the stale lists
 * and signals only a real difference. Becoming active refreshes at once, so changes made while
 * hidden are counted when the screen shows. libraryEmpty is updated on every stale() and
 * refresh(), active or not.
 */
#include "search/SearchSuggestions.h"

#include "app/Nav.h"
#include "core/CategoryInfo.h"
#include "core/L10n.h"
#include "core/LanguageNotifier.h"
#include "data/Library.h"
#include "data/Prefs.h"
#include "library/CategoryOrder.h"

#include <QHash>
#include <QSet>
#include <algorithm>

using namespace std::chrono_literals;

SearchSuggestions::SearchSuggestions(QObject *parent) : QObject(parent)
{
    // A burst of changes (the sorter filing videos one by one, an import) is counted once.
    m_settle.setSingleShot(true);
    // Each stale() restarts this timer, so refresh runs 150 ms after the last change of a burst,
    // not after the first.
    m_settle.setInterval(150ms);
    connect(&m_settle, &QTimer::timeout, this, &SearchSuggestions::refresh);
    // Category titles are words of the interface language.
    connect(L10n::notifier(), &LanguageNotifier::languageChanged, this, [this] { stale(false); });
}

void SearchSuggestions::setLibrary(Library *library)
{
    if (library == m_library)
        return;
    m_library = library;
    connectInputs();
    Q_EMIT inputChanged();
    // Tags come from the library, so both lists need counting again; the refresh below does it
    // only when active and otherwise just updates libraryEmpty.
    stale(true);
    refresh();
}

void SearchSuggestions::setPrefs(Prefs *prefs)
{
    if (prefs == m_prefs)
        return;
    m_prefs = prefs;
    connectInputs();
    Q_EMIT inputChanged();
    // Prefs hold only the pinned and hidden categories, so the tags stay as they are.
    stale(false);
    refresh();
}

void SearchSuggestions::setNav(Nav *nav)
{
    if (nav == m_nav)
        return;
    m_nav = nav;
    Q_EMIT inputChanged();
}

void SearchSuggestions::pickCategory(const QString &key)
{
    // Without a nav the chip does nothing.
    if (m_nav)
        m_nav->filter(SmartCollection::all, key);
}

void SearchSuggestions::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
    if (active)
        refresh();
}

void SearchSuggestions::connectInputs()
{
    // Both setters rebuild every connection, so old ones go first: a replaced library or prefs
    // must stop marking this stale, and an input kept must not be connected twice.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    if (m_library) {
        m_connections << connect(m_library, &Library::videosInserted, this, [this] { stale(true); })
                      << connect(m_library, &Library::videosRemoved, this, [this] { stale(true); })
                      << connect(m_library, &Library::libraryReset, this, [this] { stale(true); })
                      << connect(
                             m_library, &Library::videosChanged, this, [this](const QStringList &, VideoFields fields) {
                                 // Only tag or category edits matter; a category-only edit (fields
                                 // = category) calls stale(false), so only categories are counted
                                 // again.
                                 if (fields & (VideoField::tags | VideoField::category))
                                     stale(fields.testFlag(VideoField::tags));
                             });
    }
    if (m_prefs) {
        m_connections << connect(m_prefs, &Prefs::pinnedCategoriesChanged, this, [this] { stale(false); })
                      << connect(m_prefs, &Prefs::hiddenCategoriesChanged, this, [this] { stale(false); });
    }
}

void SearchSuggestions::stale(bool tags)
{
    updateEmpty();
    m_categoriesStale = true;
    // The OR keeps a pending tag recount from being dropped by a later category-only change before
    // refresh ran.
    m_tagsStale = m_tagsStale || tags;
    // While hidden nothing is scheduled; setActive(true) calls refresh, which picks up the flags.
    if (m_active)
        m_settle.start();
}

void SearchSuggestions::updateEmpty()
{
    // No library counts as empty.
    const bool empty = !m_library || m_library->videos().empty();
    if (empty != m_libraryEmpty) {
        m_libraryEmpty = empty;
        Q_EMIT libraryEmptyChanged();
    }
}

void SearchSuggestions::refresh()
{
    // Stopped so that a direct call (tests, setActive) is not followed by a second run from a
    // pending timeout.
    m_settle.stop();
    updateEmpty();
    // The stale flags stay set here, so the first refresh once active and with a library does the
    // work.
    if (!m_active || !m_library)
        return;
    // Without prefs the flag is not cleared; setPrefs later marks categories stale and refreshes.
    if (m_categoriesStale && m_prefs) {
        m_categoriesStale = false;
        QVariantList categories;
        for (const QString &key : CategoryOrder::ordered(*m_library, *m_prefs)) {
            const auto info = CategoryInfo::of(key);
            // Keys CategoryInfo does not know are skipped and do not count toward the limit.
            if (!info)
                continue;
            categories.append(QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("title"), info->title()},
                {QStringLiteral("icon"), info->icon()}});
            if (categories.size() == categoryLimit)
                break;
        }
        // Compared first so the screen rebinds only when something visible changed.
        if (categories != m_categories) {
            m_categories = std::move(categories);
            Q_EMIT categoriesChanged();
        }
    }
    if (m_tagsStale) {
        m_tagsStale = false;
        QStringList tags = topTags(*m_library, tagLimit);
        if (tags != m_tags) {
            m_tags = std::move(tags);
            Q_EMIT tagsChanged();
        }
    }
}

QStringList SearchSuggestions::topTags(const Library &library, int limit)
{
    QHash<QString, int> counts;
    for (const auto &video : library.videos()) {
        const QStringList &tags = video->tags;
        for (qsizetype i = 0; i < tags.size(); ++i) {
            // Once per video, however often a video lists it.
            if (tags.indexOf(tags[i]) == i)
                ++counts[tags[i]];
        }
    }
    std::vector<std::pair<QString, int>> ranked(counts.keyValueBegin(), counts.keyValueEnd());
    const auto better
        = [](const auto &a, const auto &b) { return a.second != b.second ? a.second > b.second : a.first < b.first; };
    // A negative limit clamps to 0 and gives an empty list; 5 distinct tags with limit 12 give n =
    // 5, all of them.
    const size_t n = std::min(ranked.size(), size_t(std::max(0, limit)));
    // Only the first n places are sorted; the rest stay in no particular order and are not read.
    std::partial_sort(ranked.begin(), ranked.begin() + qsizetype(n), ranked.end(), better);
    QStringList out;
    for (size_t i = 0; i < n; ++i)
        out.append(ranked[i].first);
    return out;
}
