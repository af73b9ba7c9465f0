/*
 * Builds the sidebar's rows from the library, its counts, the preferences and navigation, and
 * turns a tapped row back into a navigation call. Every watched change in those services, and a
 * change of language, rebuilds the whole list through refresh, which hands it to applyRows
 * together with the rows held. The rows are the three tab items, then sections with their items:
 * media (music and the sidebar's smart collections), categories, and folders. Each item keeps a
 * target and a key that activate reads.
 */
#include "shell/SidebarModel.h"

#include "app/AppServices.h"
#include "core/CategoryInfo.h"
#include "core/L10n.h"
#include "core/LanguageNotifier.h"
#include "library/CategoryOrder.h"
#include "theme/KavrelIcons.h"

SidebarModel::SidebarModel(QObject *parent)
    : KeyedListModel(parent)
{
}

void SidebarModel::setServices(AppServices *services)
{
    if (services == m_services)
        return;
    // The old services' signals are cut first, so a replaced services object no longer triggers
    // refreshes.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_services = services;
    if (services) {
        const Library *library = services->library();
        const Prefs *prefs = services->prefs();
        const Nav *nav = services->nav();
        m_connections << connect(services->counts(), &LibraryCounts::countsChanged, this, &SidebarModel::refresh)
                      << connect(library, &Library::foldersChanged, this, &SidebarModel::refresh)
                      << connect(library, &Library::libraryReset, this, &SidebarModel::refresh)
                      << connect(prefs, &Prefs::pinnedCategoriesChanged, this, &SidebarModel::refresh)
                      << connect(prefs, &Prefs::hiddenCategoriesChanged, this, &SidebarModel::refresh)
                      << connect(nav, &Nav::tabChanged, this, &SidebarModel::refresh)
                      << connect(nav, &Nav::filterChanged, this, &SidebarModel::refresh)
                      << connect(L10n::notifier(), &LanguageNotifier::languageChanged, this, &SidebarModel::refresh);
    }
    Q_EMIT servicesChanged();
    // Also runs with no services: build then returns no rows and the sidebar empties.
    refresh();
}

QList<SidebarModel::Row> SidebarModel::build() const
{
    QList<Row> rows;
    if (!m_services)
        return rows;
    const Library &library = *m_services->library();
    const LibraryCounts &counts = *m_services->counts();
    const Nav &nav = *m_services->nav();
    const bool onLibrary = nav.tab() == AppTab::library;
    // A smart collection is not checked here, only category and folder.
    const bool noFilter = !nav.category() && !nav.folderId();
    const auto categoryCounts = counts.categories();
    // Counts of the first records a read gives early are not the library's: none is shown until
    // the whole library is in.
    const bool exact = library.isLoaded();
    // A category's count is shown only when positive and the library is loaded; otherwise -1. With
    // 3 videos while loading gives -1, once loaded gives 3; with 0 it stays -1.
    const auto countOf = [&](const QString &key) {
        const int n = counts.category(key);
        return n > 0 && exact ? n : -1;
    };
    // Headers target the library and carry their own name as key; activate ignores them because
    // they are not items.
    const auto section = [](const QString &label, const QString &name) {
        return Row{Kind::section, label, {}, -1, false, Target::library, name};
    };

    rows.append({Kind::item, AppTabs::title(AppTab::library), AppTabs::icon(AppTab::library), exact ? counts.total() : -1,
                 onLibrary && noFilter, Target::library, {}});
    rows.append({Kind::item, AppTabs::title(AppTab::folders), AppTabs::icon(AppTab::folders), -1,
                 nav.tab() == AppTab::folders, Target::folders, {}});
    rows.append({Kind::item, AppTabs::title(AppTab::search), AppTabs::icon(AppTab::search), -1,
                 nav.tab() == AppTab::search, Target::search, {}});

    // The sound category appears only as the music row here, which is why the category loop skips
    // it.
    const QString sound = QStringLiteral("sound");
    rows.append(section(::tr(QStringLiteral("Медиатека")), QStringLiteral("media")));
    rows.append({Kind::item, ::tr(QStringLiteral("Музыка")), QStringLiteral("music_note"), countOf(sound),
                 onLibrary && nav.category() == sound, Target::music, sound});
    for (const SmartCollectionInfo &info : SmartCollections::table())
        if (info.inSidebar)
            rows.append({Kind::item, info.title(), QString::fromLatin1(info.icon), -1,
                         onLibrary && nav.smart() == info.value, Target::smart, QString::fromLatin1(info.key)});

    QList<Row> categories;
    // Keys without CategoryInfo are dropped, so the categories header is added only when at least
    // one row survives.
    for (const QString &key : CategoryOrder::ordered(categoryCounts, *m_services->prefs())) {
        if (key == sound)
            continue;
        const auto info = CategoryInfo::of(key);
        if (!info)
            continue;
        categories.append({Kind::item, info->title(), info->icon(), countOf(key), onLibrary && nav.category() == key,
                           Target::category, key});
    }
    if (!categories.isEmpty()) {
        rows.append(section(::tr(QStringLiteral("Категории")), QStringLiteral("categories")));
        rows.append(categories);
    }

    if (!library.folders().empty()) {
        rows.append(section(::tr(QStringLiteral("Мои папки")), QStringLiteral("folders")));
        // Unlike a category, a folder shows a zero count as 0 once the library is loaded.
        for (const auto &folder : library.folders())
            rows.append({Kind::item, folder->name, KavrelIcons::symbol(folder->symbol),
                exact ? counts.folder(folder->id) : -1,
                         onLibrary && nav.folderId() == folder->id, Target::folder, folder->id});
    }
    return rows;
}

void SidebarModel::refresh()
{
    applyRows(m_rows, build());
}


void SidebarModel::activate(int row)
{
    // Out-of-range rows and section headers do nothing.
    if (!m_services || row < 0 || row >= m_rows.size() || m_rows[row].kind != Kind::item)
        return;
    Nav &nav = *m_services->nav();
    const Row &r = m_rows[row];
    switch (r.target) {
    case Target::library:
        nav.filter();
        break;
    case Target::folders:
        nav.go(AppTab::folders);
        break;
    case Target::search:
        nav.go(AppTab::search);
        break;
    case Target::smart:
        // An unknown key falls back to the all collection.
        nav.filter(SmartCollections::fromKey(r.key).value_or(SmartCollection::all));
        break;
    case Target::music:
    case Target::category:
        // Music filters by its key, sound, just as any category does.
        nav.filter(SmartCollection::all, r.key);
        break;
    case Target::folder:
        nav.filter(SmartCollection::all, std::nullopt, r.key);
        break;
    }
}

int SidebarModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant SidebarModel::data(const QModelIndex &index, int role) const
{
    // Only checked in debug builds; callers must pass a valid row of this flat list.
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const Row &r = m_rows[index.row()];
    switch (role) {
    case KindRole:
        // The kind reaches QML as the text section or item.
        return r.kind == Kind::section ? QStringLiteral("section") : QStringLiteral("item");
    case LabelRole:
        return r.label;
    case IconRole:
        return r.icon;
    case CountRole:
        return r.count;
    case SelectedRole:
        return r.selected;
    default:
        return {};
    }
}

QHash<int, QByteArray> SidebarModel::roleNames() const
{
    return {{KindRole, "kind"}, {LabelRole, "label"}, {IconRole, "icon"}, {CountRole, "count"}, {SelectedRole, "selected"}};
}
