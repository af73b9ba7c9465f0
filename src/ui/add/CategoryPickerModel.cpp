/*
 * Builds the category picker's rows from the built-in categories, the library's custom category
 * names and their video counts, and keeps them current as counts, the library or the language
 * change. Every change goes through refresh, which rebuilds the whole list with build and compares
 * it with the shown one. A different length resets the model; otherwise only rows that differ are
 * announced. Rows do not store the current mark: data works it out from m_current on each read, so
 * setCurrent only has to tell the rows whose mark flips.
 */
#include "add/CategoryPickerModel.h"

#include "app/AppServices.h"
#include "core/ItemCategory.h"
#include "core/L10n.h"
#include "core/LanguageNotifier.h"

// The language connection lasts for the model's whole life. The first refresh fills the rows
// before any services arrive, so the built-in categories show at once with zero counts.
CategoryPickerModel::CategoryPickerModel(QObject *parent) : QAbstractListModel(parent)
{
    connect(L10n::notifier(), &LanguageNotifier::languageChanged, this, &CategoryPickerModel::refresh);
    refresh();
}

void CategoryPickerModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    // Connections to the previous services are dropped so that their signals no longer rebuild
    // this model.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_services = services;
    if (services) {
        m_connections << connect(services->counts(), &LibraryCounts::countsChanged, this, &CategoryPickerModel::refresh)
                      << connect(services->library(), &Library::libraryReset, this, &CategoryPickerModel::refresh);
    }
    Q_EMIT servicesChanged();
    // Counts and custom names now come from the new services, so the rows are rebuilt.
    refresh();
}

void CategoryPickerModel::setCurrent(const QString &key)
{
    if (m_current == key)
        return;
    // Rows are gathered before m_current changes, both those marked under the old key and those
    // marked under the new one. For example, going from "" to "custom:Cats" flips the automatic
    // row and the "custom:Cats" row, and only CurrentRole is sent for each.
    QList<int> touched;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (isCurrent(m_rows[i], m_current) || isCurrent(m_rows[i], key))
            touched << i;
    }
    m_current = key;
    for (const int i : std::as_const(touched))
        Q_EMIT dataChanged(index(i), index(i), {CurrentRole});
    Q_EMIT currentChanged();
}

void CategoryPickerModel::setAutomatic(bool automatic)
{
    if (m_automatic == automatic)
        return;
    m_automatic = automatic;
    // The automatic row appears or goes away at the top, so the row count changes and refresh
    // resets the model.
    refresh();
    Q_EMIT automaticChanged();
}

bool CategoryPickerModel::isCurrent(const Row &row, const QString &current) const
{
    switch (row.kind) {
    // An empty key stands for the automatic choice. It marks only the automatic row and never a
    // category row; dividers and the create row are never marked.
    case Kind::category: return !current.isEmpty() && row.key == current;
    case Kind::automatic: return current.isEmpty();
    case Kind::divider:
    case Kind::create: break;
    }
    return false;
}

QString CategoryPickerModel::customKey(const QString &name)
{
    // Only the blank test trims the name; the key keeps it as typed, so " Cats" gives "custom:
    // Cats".
    return name.trimmed().isEmpty() ? QString() : QStringLiteral("custom:") + name;
}

QList<CategoryPickerModel::Row> CategoryPickerModel::build() const
{
    const LibraryCounts *counts = m_services ? m_services->counts() : nullptr;
    const auto count = [counts](const QString &key) { return counts ? counts->category(key) : 0; };
    QList<Row> rows;
    if (m_automatic)
        rows.append({Kind::automatic, {}, ::tr(QStringLiteral("Kavrel решит сам")), QStringLiteral("sparkles"), 0});
    for (const ItemCategory category : ItemCategories::all()) {
        const QString key = ItemCategories::name(category);
        rows.append({Kind::category, key, ItemCategories::title(category), ItemCategories::icon(category), count(key)});
    }
    // The custom section and its divider appear only when the library holds custom names; with no
    // services there are none.
    const QStringList custom = m_services ? m_services->library()->customCategoryNames() : QStringList();
    if (!custom.isEmpty()) {
        rows.append({Kind::divider, {}, {}, {}, 0});
        for (const QString &name : custom) {
            const QString key = QStringLiteral("custom:") + name;
            rows.append({Kind::category, key, name, QStringLiteral("sparkles"), count(key)});
        }
    }
    rows.append({Kind::divider, {}, {}, {}, 0});
    rows.append({Kind::create, {}, ::tr(QStringLiteral("Новая категория")), QStringLiteral("plus"), 0});
    return rows;
}

void CategoryPickerModel::refresh()
{
    QList<Row> rows = build();
    // Length is the only sign of a structural change. A same-length list is sent row by row.
    if (rows.size() != m_rows.size()) {
        // Custom categories came or went: the picker is short and open briefly.
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    for (int i = 0; i < rows.size(); ++i) {
        // Row equality compares every field, so a changed count re-sends that whole row.
        if (rows[i] == m_rows[i])
            continue;
        m_rows[i] = rows[i];
        Q_EMIT dataChanged(index(i), index(i));
    }
}

int CategoryPickerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CategoryPickerModel::data(const QModelIndex &index, int role) const
{
    // Child indexes and rows out of range read as an empty value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case KindRole:
        switch (row.kind) {
        case Kind::divider: return QStringLiteral("divider");
        case Kind::create: return QStringLiteral("create");
        case Kind::automatic: return QStringLiteral("automatic");
        case Kind::category: break;
        }
        return QStringLiteral("category");
    case KeyRole: return row.key;
    case TitleRole: return row.title;
    case IconRole: return row.icon;
    case CountRole: return row.count;
    case CurrentRole: return isCurrent(row, m_current);
    default: return {};
    }
}

QHash<int, QByteArray> CategoryPickerModel::roleNames() const
{
    return {{KindRole, "kind"}, {KeyRole, "key"}, {TitleRole, "title"}, {IconRole, "icon"}, {CountRole, "count"},
        {CurrentRole, "current"}};
}
