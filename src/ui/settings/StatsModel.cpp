/*
 * Turns LibraryStats figures into properties and two StatsBarList models for the statistics sheet.
 * setServices wires library changes and language changes to stale(), which sets a flag and queues
 * one refreshIfStale on the event loop, so any number of notifications in one turn give one count.
 * refresh clears the flag, counts through LibraryStats::count and emits a property's signal only
 * when its value changed; the two lists diff themselves in apply.
 */
#include "settings/StatsModel.h"

#include "app/AppServices.h"
#include "app/LibraryCounts.h"
#include "app/LibraryStats.h"
#include "core/L10n.h"
#include "core/LanguageNotifier.h"
#include "data/Library.h"


StatsModel::StatsModel(QObject *parent) :
    QObject(parent), m_sources(new StatsBarList(this)), m_categories(new StatsBarList(this))
{
}

void StatsModel::setServices(AppServices *services)
{
    if (services == m_services)
        return;
    // Connections to the old library and to the language notifier are dropped before new ones are
    // made.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_services = services;
    if (services) {
        const Library *library = services->library();
        m_connections << connect(library, &Library::videosInserted, this, &StatsModel::stale)
                      << connect(library, &Library::videosRemoved, this, &StatsModel::stale)
                      << connect(library, &Library::libraryReset, this, &StatsModel::stale)
                      << connect(library, &Library::videosChanged, this,
                             [this](const QStringList &, VideoFields fields) {
                                 // The watched mark, the category and the source are all it shows.
                                 if (fields & (VideoField::marks | VideoField::category | VideoField::link))
                                     stale();
                             })
                      << connect(L10n::notifier(), &LanguageNotifier::languageChanged, this, &StatsModel::stale);
    }
    Q_EMIT servicesChanged();
    // Counted at once; without services the figures are those of an empty LibraryStats: zeros,
    // "0%" if percent gives that, and empty lists.
    refresh();
}

void StatsModel::stale()
{
    // A count is already queued; further changes in this turn join it.
    if (m_stale)
        return;
    m_stale = true;
    QMetaObject::invokeMethod(this, &StatsModel::refreshIfStale, Qt::QueuedConnection);
}

void StatsModel::refreshIfStale()
{
    // A direct refresh after queueing clears the flag, so the queued call then does nothing.
    if (m_stale)
        refresh();
}

void StatsModel::refresh()
{
    // Cleared first, so a change reported after this point queues a new count.
    m_stale = false;
    const LibraryStats figures =
        m_services ? LibraryStats::count(*m_services->library(), *m_services->counts(), nowUtc()) : LibraryStats{};
    // Assigns and emits the given signal only when the value differs.
    const auto set = [this](auto &field, const auto &value, void (StatsModel::*changed)()) {
        if (field == value)
            return;
        field = value;
        Q_EMIT(this->*changed)();
    };
    set(m_total, figures.total, &StatsModel::totalChanged);
    set(m_week, figures.week, &StatsModel::weekChanged);
    set(m_watched, figures.watched, &StatsModel::watchedChanged);
    set(m_watchedShare, LibraryStats::percent(figures.watched, figures.total), &StatsModel::watchedShareChanged);
    m_sources->apply(figures.sources);
    m_categories->apply(figures.categories);
}
