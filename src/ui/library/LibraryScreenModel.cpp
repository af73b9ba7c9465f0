/*
 * Derives the library screen's title, summary line, hasVideos flag and body state from the
 * services and the screen's video list, and builds and runs the more and filter menus. Each output
 * has its own update function, which recomputes from scratch and emits only when the value
 * changes. setServices, setVideos and the service and language signals decide which of these run.
 * The source filter is kept on the VideoListModel, not in navigation, so smart and source choices
 * are cleared separately.
 */
#include "library/LibraryScreenModel.h"

#include "library/LibraryMenuItem.h"
#include "library/VideoListModel.h"
#include "app/AppServices.h"
#include "core/Fmt.h"
#include "core/L10n.h"
#include "core/LanguageNotifier.h"
#include "files/Imports.h"
#include "theme/KavrelIcons.h"

namespace {

// These are prefixes of menu entry ids; trigger strips them to get the value, such as the sort
// prefix plus a sort name or the smart prefix plus a collection's integer value.
const QString kSmart = QStringLiteral("smart:");
const QString kSource = QStringLiteral("source:");
const QString kView = QStringLiteral("view:");
const QString kSort = QStringLiteral("sort:");

} // namespace

LibraryScreenModel::LibraryScreenModel(QObject *parent) : QObject(parent)
{
    // Title and summary hold translated text and are redone on a language change; the body value
    // is a fixed keyword and needs no redo.
    connect(L10n::notifier(), &LanguageNotifier::languageChanged, this, [this] {
        updateTitle();
        updateSummary();
    });
}

void LibraryScreenModel::setServices(AppServices *services)
{
    if (services == m_services)
        return;
    m_services = services;
    // Connections are remade before anything is recomputed, so later signals from the new services
    // reach the updates.
    connectServices();
    Q_EMIT servicesChanged();
    updateTitle();
    updateSummary();
    updateBody();
}

void LibraryScreenModel::connectServices()
{
    // Dropping the old connections keeps a replaced services object from driving this model.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    if (!m_services)
        return;
    const auto body = [this] {
        updateSummary();
        updateBody();
    };
    // Counts and a library reset affect both summary and body; a duration change affects only the
    // summary; folder edits and filter changes affect only the title.
    m_connections << connect(m_services->counts(), &LibraryCounts::countsChanged, this, body)
                  << connect(m_services->counts(), &LibraryCounts::durationChanged, this,
                         &LibraryScreenModel::updateSummary)
                  << connect(m_services->library(), &Library::libraryReset, this, body)
                  << connect(m_services->library(), &Library::foldersChanged, this, &LibraryScreenModel::updateTitle)
                  << connect(m_services->nav(), &Nav::filterChanged, this, &LibraryScreenModel::updateTitle);
}

void LibraryScreenModel::setVideos(VideoListModel *videos)
{
    if (videos == m_videos)
        return;
    // The list is handled the same way as services: old connections go before the new list is
    // wired.
    for (const auto &c : std::as_const(m_videoConnections))
        disconnect(c);
    m_videoConnections.clear();
    m_videos = videos;
    if (videos)
        m_videoConnections << connect(videos, &VideoListModel::countChanged, this, &LibraryScreenModel::updateBody)
                           << connect(videos, &QAbstractItemModel::modelReset, this, &LibraryScreenModel::updateBody)
                           << connect(videos, &VideoListModel::sourceChanged, this,
                                  &LibraryScreenModel::sourceFilterChanged);
    Q_EMIT videosChanged();
    // The source filter is read from the list, so it changes whenever the list does, and QML is
    // told even when no list is set.
    Q_EMIT sourceFilterChanged();
    updateBody();
}

void LibraryScreenModel::setImports(Imports *imports)
{
    if (imports == m_imports)
        return;
    m_imports = imports;
    Q_EMIT importsChanged();
}

QString LibraryScreenModel::sourceFilter() const
{
    return m_videos ? m_videos->sourceName() : QString();
}

void LibraryScreenModel::updateTitle()
{
    // The fixed name stays unless navigation is inside a folder the library still has; a folder id
    // with no matching folder keeps the default.
    QString title = QStringLiteral("Kavrel");
    if (m_services)
        if (const auto &id = m_services->nav()->folderId())
            if (const Folder *folder = m_services->library()->folder(*id))
                title = folder->name;
    if (title != m_title) {
        m_title = title;
        Q_EMIT titleChanged();
    }
}

void LibraryScreenModel::updateSummary()
{
    QString summary;
    bool hasVideos = false;
    // While the file is still being read the count would be of the first records only: the line
    // waits for the whole library rather than show a number that is not its size.
    if (m_services && m_services->library()->isLoaded()) {
        const LibraryCounts &counts = *m_services->counts();
        summary = Fmt::items(counts.total());
        // The duration is added only from 60 (a minute) on: a total of 45 shows just the item
        // count, while 125 appends the long duration after a middle dot.
        if (const double total = counts.totalDuration(); total >= 60)
            summary += QStringLiteral(" · ") + Fmt::longDuration(total);
        hasVideos = counts.total() > 0;
    } else if (m_services) {
        hasVideos = m_services->counts()->total() > 0;
    }
    if (summary != m_summary) {
        m_summary = summary;
        Q_EMIT summaryChanged();
    }
    if (hasVideos != m_hasVideos) {
        m_hasVideos = hasVideos;
        Q_EMIT hasVideosChanged();
    }
}

void LibraryScreenModel::updateBody()
{
    QString body = QStringLiteral("none");
    // The first records a read gives early are shown as they come; "empty" and "nothing" wait
    // for the whole library.
    const bool loaded = m_services && m_services->library()->isLoaded();
    // The order of checks matters. A loaded library with no videos is empty whatever the list
    // holds. Rows in the list show as a list even before loading ends. The nothing state needs
    // both a full load and an empty list. Not loaded with an empty list stays none.
    if (loaded && m_services->counts()->total() == 0)
        body = QStringLiteral("empty");
    else if (m_services && m_videos && m_videos->count() > 0)
        body = QStringLiteral("list");
    else if (loaded)
        body = QStringLiteral("nothing");
    if (body != m_body) {
        m_body = body;
        Q_EMIT bodyChanged();
    }
}

QVariantList LibraryScreenModel::moreMenu() const
{
    if (!m_services)
        return {};
    const Prefs &prefs = *m_services->prefs();
    const LibraryView view = prefs.view();
    const LibrarySort sort = prefs.sort();
    // A sort entry is checked when it matches the current sort; its id carries the sort's name, so
    // trigger can read it back with sortFromName.
    const auto sortEntry = [&](LibrarySort value, const QString &title) {
        return LibraryMenuItem::entry(kSort + Prefs::name(value), title, {}, sort == value);
    };
    return {
        LibraryMenuItem::entry(
            QStringLiteral("select"), ::tr(QStringLiteral("Выбрать")), QStringLiteral("check_mark_circled")),
        LibraryMenuItem::separator(),
        LibraryMenuItem::entry(kView + Prefs::name(LibraryView::grid), ::tr(QStringLiteral("Сетка")),
            QStringLiteral("square_grid_2x2"), view == LibraryView::grid),
        LibraryMenuItem::entry(kView + Prefs::name(LibraryView::list), ::tr(QStringLiteral("Список")),
            QStringLiteral("list_bullet"), view == LibraryView::list),
        LibraryMenuItem::separator(),
        sortEntry(LibrarySort::newest, ::tr(QStringLiteral("Сначала новые"))),
        sortEntry(LibrarySort::oldest, ::tr(QStringLiteral("Сначала старые"))),
        sortEntry(LibrarySort::title, ::tr(QStringLiteral("По названию"))),
        sortEntry(LibrarySort::duration, ::tr(QStringLiteral("Сначала длинные"))),
        LibraryMenuItem::separator(),
        LibraryMenuItem::entry(QStringLiteral("arrange"), ::tr(QStringLiteral("Порядок категорий")),
            QStringLiteral("slider_horizontal_3")),
        LibraryMenuItem::entry(
            QStringLiteral("import"), ::tr(QStringLiteral("Импорт из файла")), QStringLiteral("arrow_down_doc")),
        LibraryMenuItem::entry(QStringLiteral("settings"), ::tr(QStringLiteral("Настройки")), QStringLiteral("gear")),
    };
}

QVariantList LibraryScreenModel::filterMenu() const
{
    if (!m_services)
        return {};
    const Nav &nav = *m_services->nav();
    const std::optional<Source> source = m_videos ? m_videos->source() : std::nullopt;
    QVariantList entries;
    // There is one entry per smart collection, in table order, and each id holds the collection's
    // integer value.
    for (const SmartCollectionInfo &smart : SmartCollections::table()) {
        // "Все" names a folder symbol, drawn through the symbol lookup.
        const QString icon = QString::fromLatin1(smart.icon);
        // An entry is checked only when its collection is current and neither a source nor a
        // category narrows the view, so under a category filter none of them is checked.
        entries.append(LibraryMenuItem::entry(kSmart + QString::number(int(smart.value)), smart.title(),
            icon.contains(u'.') ? KavrelIcons::symbol(icon) : icon,
            smart.value == nav.smart() && !source && !nav.category()));
    }
    const QList<Source> sources = m_services->counts()->sources();
    // The source section appears only when the counts know more than one source.
    if (sources.size() > 1) {
        entries.append(LibraryMenuItem::separator());
        for (const Source s : sources)
            entries.append(LibraryMenuItem::entry(
                kSource + Sources::name(s), Sources::displayName(s), Sources::icon(s), source == s));
    }
    return entries;
}

void LibraryScreenModel::trigger(const QString &id)
{
    if (!m_services)
        return;
    Prefs &prefs = *m_services->prefs();
    // Exact ids are tested alongside prefixes; a view or sort id whose tail names no known value
    // does nothing.
    if (id == u"select") {
        m_services->nav()->startSelection();
    } else if (id.startsWith(kView)) {
        if (const auto view = Prefs::viewFromName(QStringView(id).mid(kView.size())))
            prefs.setView(*view);
    } else if (id.startsWith(kSort)) {
        if (const auto sort = Prefs::sortFromName(QStringView(id).mid(kSort.size())))
            prefs.setSort(*sort);
    } else if (id == u"arrange") {
        Q_EMIT arrangeRequested();
    } else if (id == u"import") {
        if (m_imports)
            m_imports->importFromFile();
    } else if (id == u"settings") {
        Q_EMIT settingsRequested();
    } else if (id.startsWith(kSmart)) {
        bool ok = false;
        const int smart = QStringView(id).mid(kSmart.size()).toInt(&ok);
        // The number must parse and lie in 0 to count - 1, or nothing changes. The source filter
        // is cleared first, so picking a smart collection always shows every source.
        if (!ok || smart < 0 || smart >= SmartCollections::count)
            return;
        if (m_videos)
            m_videos->setSource(std::nullopt);
        m_services->nav()->filter(SmartCollection(smart));
    } else if (id.startsWith(kSource) && m_videos) {
        const QString name = id.mid(kSource.size());
        // The checked source again takes the filter off.
        m_videos->setSourceName(name == m_videos->sourceName() ? QString() : name);
    }
}

void LibraryScreenModel::showAll()
{
    // Clears both parts of the filtering: the list's source and navigation's filter.
    if (m_videos)
        m_videos->setSource(std::nullopt);
    if (m_services)
        m_services->nav()->filter();
}
