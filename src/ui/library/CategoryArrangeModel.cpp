/*
 * Builds the category arrangement rows from the settings and library counts, and turns the sheet's
 * pin, hide and drag actions into settings writes. Each relevant signal calls refresh, which
 * rebuilds the whole list. The base class's applyRows reports only the differences, and
 * pinnedCount is then brought up to date. Pin toggles and moves store the pinned keys in current
 * row order, and the settings signal brings the rows in line. During a drag, rows move locally and
 * refresh is held back until finishDrag stores the order and rebuilds.
 */
#include "library/CategoryArrangeModel.h"

#include "library/CategoryOrder.h"
#include "app/AppServices.h"
#include "core/CategoryInfo.h"
#include "core/L10n.h"
#include "core/LanguageNotifier.h"

namespace {
// The one category kept pinned even with no videos.
const QString kSound = QStringLiteral("sound");
}

CategoryArrangeModel::CategoryArrangeModel(QObject *parent) : KeyedListModel(parent) { }

void CategoryArrangeModel::setServices(AppServices *services)
{
    if (services == m_services)
        return;
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_services = services;
    if (services) {
        const Prefs *prefs = services->prefs();
        m_connections << connect(
            services->counts(), &LibraryCounts::countsChanged, this, &CategoryArrangeModel::refresh)
                      << connect(services->library(), &Library::libraryReset, this, &CategoryArrangeModel::refresh)
                      << connect(prefs, &Prefs::pinnedCategoriesChanged, this, &CategoryArrangeModel::refresh)
                      << connect(prefs, &Prefs::hiddenCategoriesChanged, this, &CategoryArrangeModel::refresh)
                      << connect(L10n::notifier(), &LanguageNotifier::languageChanged, this,
                             &CategoryArrangeModel::refresh);
    }
    Q_EMIT servicesChanged();
    // With services cleared this empties the rows, since build then returns none.
    refresh();
}

int CategoryArrangeModel::pinnedCount() const
{
    return m_pinnedCount;
}

QList<CategoryArrangeModel::Row> CategoryArrangeModel::build() const
{
    QList<Row> rows;
    if (!m_services)
        return rows;
    const Prefs &prefs = *m_services->prefs();
    const LibraryCounts &counts = *m_services->counts();
    // Hidden categories still get rows, only flagged.
    const QSet<QString> hidden = prefs.hiddenCategories();
    const auto row = [&](const QString &key, bool pinned) -> std::optional<Row> {
        // A key CategoryInfo does not know yields no row, pinned or not.
        const auto info = CategoryInfo::of(key);
        if (!info)
            return std::nullopt;
        return Row{key, info->title(), info->icon(), counts.category(key), pinned, hidden.contains(key)};
    };

    QStringList pinned;
    for (const QString &key : prefs.pinnedCategories()) {
        // Skips repeated keys and pinned keys without videos, "sound" excepted; e.g. stored
        // ["sound", "x", "sound"] with x at 0 videos gives ["sound"]. A key is recorded here even
        // if it gets no row, so the second loop skips it too.
        if (pinned.contains(key) || (key != kSound && counts.category(key) == 0))
            continue;
        pinned.append(key);
        if (const auto r = row(key, true))
            rows.append(*r);
    }
    for (const QString &key : CategoryOrder::ordered(counts.categories(), prefs, true)) {
        if (pinned.contains(key))
            continue;
        if (const auto r = row(key, false))
            rows.append(*r);
    }
    return rows;
}

void CategoryArrangeModel::refresh()
{
    // During a drag the local order stands; finishDrag calls refresh itself.
    if (!m_dragging)
        apply(build());
}

void CategoryArrangeModel::apply(const QList<Row> &rows)
{
    applyRows(m_rows, rows);
    // Counted from the applied rows, since pinned keys CategoryInfo does not know get no row:
    // pinned ["sound", "x"] with x unknown gives 1.
    const int pinned = int(std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Row &r) { return r.pinned; }));
    if (pinned != m_pinnedCount) {
        m_pinnedCount = pinned;
        Q_EMIT pinnedCountChanged();
    }
}

QStringList CategoryArrangeModel::listedPinned() const
{
    QStringList keys;
    for (const Row &r : m_rows)
        if (r.pinned)
            keys.append(r.key);
    return keys;
}

void CategoryArrangeModel::storePinned(const QStringList &keys)
{
    if (m_services)
        m_services->prefs()->setPinnedCategories(keys);
}

void CategoryArrangeModel::togglePin(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // Starts from the pinned rows as listed, so any stored pinned key without a row is left out of
    // what is stored.
    QStringList keys = listedPinned();
    const Row &r = m_rows[row];
    if (r.pinned)
        keys.removeAll(r.key);
    else
        keys.append(r.key);
    storePinned(keys);
}

void CategoryArrangeModel::toggleHidden(int row)
{
    if (!m_services || row < 0 || row >= m_rows.size())
        return;
    Prefs &prefs = *m_services->prefs();
    // Toggles the key in the stored hidden list; removing drops every copy of it.
    QStringList hidden = prefs.hiddenCategoryList();
    const QString key = m_rows[row].key;
    if (hidden.contains(key))
        hidden.removeAll(key);
    else
        hidden.append(key);
    prefs.setHiddenCategories(hidden);
}

bool CategoryArrangeModel::moveRow(int from, int to)
{
    // Both ends must be pinned rows, so unpinned rows can neither move nor be moved onto.
    if (from == to || from < 0 || to < 0 || from >= m_pinnedCount || to >= m_pinnedCount)
        return false;
    // beginMoveRows wants the row the item lands before in the old numbering, so moving down adds
    // one: from 0 to 2 gives 3, and QList::move(0, 2) then puts it at index 2.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    m_rows.move(from, to);
    endMoveRows();
    return true;
}

void CategoryArrangeModel::movePinned(int from, int to)
{
    if (moveRow(from, to))
        storePinned(listedPinned());
}

void CategoryArrangeModel::dragTo(int from, int to)
{
    // Set before moving, so a settings answer arriving mid-drag does not rebuild the rows.
    m_dragging = true;
    moveRow(from, to);
}

void CategoryArrangeModel::finishDrag()
{
    // A finishDrag without a drag does nothing.
    if (!m_dragging)
        return;
    // Cleared before storing, so a refresh triggered by storing rebuilds the rows instead of being
    // held back.
    m_dragging = false;
    storePinned(listedPinned());
    // Whatever else changed during the drag shows now.
    refresh();
}

int CategoryArrangeModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CategoryArrangeModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const Row &r = m_rows[index.row()];
    switch (role) {
    case KeyRole: return r.key;
    case LabelRole: return r.label;
    case IconRole: return r.icon;
    case CountRole: return r.count;
    case PinnedRole: return r.pinned;
    case HiddenRole: return r.hidden;
    default: return {};
    }
}

QHash<int, QByteArray> CategoryArrangeModel::roleNames() const
{
    return {{KeyRole, "key"}, {LabelRole, "label"}, {IconRole, "icon"}, {CountRole, "count"}, {PinnedRole, "pinned"},
        {HiddenRole, "hidden"}};
}
