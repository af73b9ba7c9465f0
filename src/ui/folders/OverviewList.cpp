/*
 * Serves one overview list to QML through a fixed set of roles, holding its entries in m_entries.
 * apply hands a whole new list to KeyedListModel's applyRows and signals countChanged only when
 * the length differs.
 */
#include "folders/OverviewList.h"

int OverviewList::rowCount(const QModelIndex &parent) const
{
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant OverviewList::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const Entry &e = m_entries[index.row()];
    switch (role) {
    case RefRole: return QVariant::fromValue(e.ref);
    case IconRole: return e.icon;
    case TitleRole: return e.title;
    case SubtitleRole: return e.subtitle;
    case SampleRole: return e.sample;
    case BlankRole: return e.blank;
    // Any collection other than a folder gives an empty string here.
    case FolderIdRole: return e.ref.folderId().value_or(QString());
    default: return {};
    }
}

QHash<int, QByteArray> OverviewList::roleNames() const
{
    return {{RefRole, "ref"}, {IconRole, "icon"}, {TitleRole, "title"}, {SubtitleRole, "subtitle"},
        {SampleRole, "sample"}, {BlankRole, "blank"}, {FolderIdRole, "folderId"}};
}

void OverviewList::apply(const QList<Entry> &entries)
{
    // Read before applying, so a reorder or an in-place change of entries does not fire
    // countChanged.
    const int before = count();
    applyRows(m_entries, entries);
    if (count() != before)
        Q_EMIT countChanged();
}
