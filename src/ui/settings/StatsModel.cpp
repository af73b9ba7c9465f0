#include "StatsModel.h"

#include "app/AppServices.h"
#include "app/LibraryCounts.h"
#include "core/CategoryInfo.h"
#include "core/ItemCategory.h"
#include "core/L10n.h"
#include "core/LanguageNotifier.h"
#include "core/Source.h"
#include "data/Library.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Whole days from its creation to now below seven; one made "in the future" by a wrong clock
// counts as new.
bool addedThisWeek(const Video &video, DateTime now)
{
    return std::chrono::duration_cast<std::chrono::days>(now - video.createdAt).count() < 7;
}

void mostFirst(QList<StatsBarList::Bar> &bars)
{
    std::stable_sort(bars.begin(), bars.end(),
        [](const StatsBarList::Bar &a, const StatsBarList::Bar &b) { return a.count > b.count; });
}

} // namespace

StatsModel::StatsModel(QObject *parent) :
    QObject(parent), m_sources(new StatsBarList(this)), m_categories(new StatsBarList(this))
{
}

StatsModel::Figures StatsModel::count(const Library &library, const LibraryCounts &counts, DateTime now)
{
    Figures out;
    std::array<int, Sources::count> perSource{};
    // The sources in the order the library first names them.
    std::array<Source, Sources::count> met{};
    int metCount = 0;
    for (const auto &owned : library.videos()) {
        const Video &video = *owned;
        int &n = perSource[size_t(video.source)];
        if (n++ == 0)
            met[size_t(metCount++)] = video.source;
        if (video.isWatched)
            ++out.watched;
        if (addedThisWeek(video, now))
            ++out.week;
    }
    out.total = int(library.videos().size());

    // Keyed by the name the user reads: sources that share one are one row.
    for (int i = 0; i < metCount; ++i) {
        const Source source = met[size_t(i)];
        const QString name = Sources::displayName(source);
        const auto same = std::find_if(
            out.sources.begin(), out.sources.end(), [&](const StatsBarList::Bar &bar) { return bar.label == name; });
        if (same != out.sources.end())
            same->count += perSource[size_t(source)];
        else
            out.sources.append({name, {}, perSource[size_t(source)]});
    }
    mostFirst(out.sources);

    for (const auto &[key, n] : counts.categories()) {
        const auto info = CategoryInfo::of(key);
        // Only a built-in category has a glyph of its own here.
        const auto builtIn = ItemCategories::fromName(key);
        out.categories.append({info ? info->title() : key, builtIn ? ItemCategories::icon(*builtIn) : QString(), n});
    }
    mostFirst(out.categories);
    if (out.categories.size() > kCategories)
        out.categories.resize(kCategories);
    return out;
}

QString StatsModel::percent(int part, int whole)
{
    const long rounded = whole > 0 ? std::lround(100.0 * part / whole) : 0;
    return QString::number(rounded) + u'%';
}

void StatsModel::setServices(AppServices *services)
{
    if (services == m_services)
        return;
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
    refresh();
}

void StatsModel::stale()
{
    if (m_stale)
        return;
    m_stale = true;
    QMetaObject::invokeMethod(this, &StatsModel::refreshIfStale, Qt::QueuedConnection);
}

void StatsModel::refreshIfStale()
{
    if (m_stale)
        refresh();
}

void StatsModel::refresh()
{
    m_stale = false;
    const Figures figures = m_services ? count(*m_services->library(), *m_services->counts(), nowUtc()) : Figures{};
    const auto set = [this](auto &field, const auto &value, void (StatsModel::*changed)()) {
        if (field == value)
            return;
        field = value;
        Q_EMIT(this->*changed)();
    };
    set(m_total, figures.total, &StatsModel::totalChanged);
    set(m_week, figures.week, &StatsModel::weekChanged);
    set(m_watched, figures.watched, &StatsModel::watchedChanged);
    set(m_watchedShare, percent(figures.watched, figures.total), &StatsModel::watchedShareChanged);
    m_sources->apply(figures.sources);
    m_categories->apply(figures.categories);
}
