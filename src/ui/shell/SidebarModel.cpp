#include "SidebarModel.h"

#include "app/AppServices.h"
#include "core/CategoryInfo.h"
#include "core/L10n.h"
#include "library/CategoryOrder.h"
#include "theme/KavrelIcons.h"

SidebarModel::SidebarModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void SidebarModel::setServices(AppServices *services)
{
    if (services == m_services)
        return;
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_services = services;
    if (services) {
        Library *library = services->library();
        m_connections << connect(library, &Library::videosInserted, this, &SidebarModel::rebuild)
                      << connect(library, &Library::videosRemoved, this, &SidebarModel::rebuild)
                      << connect(library, &Library::videosChanged, this, &SidebarModel::rebuild)
                      << connect(library, &Library::foldersChanged, this, &SidebarModel::rebuild)
                      << connect(library, &Library::libraryReset, this, &SidebarModel::rebuild)
                      << connect(services->prefs(), &Prefs::prefsChanged, this, &SidebarModel::rebuild)
                      << connect(services->nav(), &Nav::navChanged, this, &SidebarModel::rebuild);
    }
    Q_EMIT servicesChanged();
    rebuild();
}

QList<SidebarModel::Row> SidebarModel::build() const
{
    QList<Row> rows;
    if (!m_services)
        return rows;
    const Library &library = *m_services->library();
    const Nav &nav = *m_services->nav();
    const bool onLibrary = nav.tab() == AppTab::library;
    const bool noFilter = !nav.category() && !nav.folderId();

    const auto counts = CategoryOrder::counts(library);
    const auto countOf = [&](const QString &key) {
        for (const auto &[k, n] : counts)
            if (k == key)
                return n;
        return -1;
    };

    rows.append({Kind::item, ::tr(QStringLiteral("Библиотека")), QStringLiteral("tray_full_fill"),
                 int(library.videos().size()), onLibrary && noFilter, Target::library, {}});
    rows.append({Kind::item, ::tr(QStringLiteral("Папки")), QStringLiteral("folder_solid"), -1,
                 nav.tab() == AppTab::folders, Target::folders, {}});
    rows.append({Kind::item, ::tr(QStringLiteral("Поиск")), QStringLiteral("search"), -1, nav.tab() == AppTab::search,
                 Target::search, {}});

    const QString sound = QStringLiteral("sound");
    rows.append({Kind::section, ::tr(QStringLiteral("Медиатека")), {}, -1, false, Target::library, {}});
    rows.append({Kind::item, ::tr(QStringLiteral("Музыка")), QStringLiteral("music_note"), countOf(sound),
                 onLibrary && nav.category() == sound, Target::music, sound});
    rows.append({Kind::item, ::tr(QStringLiteral("Избранное")), QStringLiteral("heart"), -1,
                 onLibrary && nav.smart() == SmartFilter::favorites, Target::favorites, {}});

    QList<Row> categories;
    for (const QString &key : CategoryOrder::ordered(library, *m_services->prefs())) {
        if (key == sound)
            continue;
        const auto info = CategoryInfo::of(key);
        if (!info)
            continue;
        categories.append({Kind::item, info->title(), info->icon(), countOf(key), onLibrary && nav.category() == key,
                           Target::category, key});
    }
    if (!categories.isEmpty()) {
        rows.append({Kind::section, ::tr(QStringLiteral("Категории")), {}, -1, false, Target::library, {}});
        rows.append(categories);
    }

    if (!library.folders().empty()) {
        rows.append({Kind::section, ::tr(QStringLiteral("Мои папки")), {}, -1, false, Target::library, {}});
        for (const auto &folder : library.folders()) {
            int n = 0;
            for (const auto &video : library.videos())
                n += video->folderIds.contains(folder->id) ? 1 : 0;
            rows.append({Kind::item, folder->name, KavrelIcons::symbol(folder->symbol), n,
                         onLibrary && nav.folderId() == folder->id, Target::folder, folder->id});
        }
    }
    return rows;
}

void SidebarModel::rebuild()
{
    QList<Row> rows = build();
    const bool sameShape = rows.size() == m_rows.size()
        && std::equal(rows.begin(), rows.end(), m_rows.begin(),
                      [](const Row &a, const Row &b) { return a.kind == b.kind && a.key == b.key && a.target == b.target; });
    if (sameShape) {
        m_rows = std::move(rows);
        if (!m_rows.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void SidebarModel::activate(int row)
{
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
    case Target::favorites:
        nav.filter(SmartFilter::favorites);
        break;
    case Target::music:
    case Target::category:
        nav.filter(SmartFilter::all, r.key);
        break;
    case Target::folder:
        nav.filter(SmartFilter::all, std::nullopt, r.key);
        break;
    }
}

int SidebarModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant SidebarModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const Row &r = m_rows[index.row()];
    switch (role) {
    case KindRole:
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
