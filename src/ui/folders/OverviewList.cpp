#include "OverviewList.h"

int OverviewList::rowCount(const QModelIndex &parent) const
{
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
    const int before = count();
    const auto samePlace = [](const Entry &a, const Entry &b) { return a.ref == b.ref; };
    // Entries whose collection is gone, from the end so the ones before keep their rows.
    for (int i = count() - 1; i >= 0; --i) {
        const bool kept
            = std::any_of(entries.begin(), entries.end(), [&](const Entry &e) { return samePlace(e, m_entries[i]); });
        if (!kept) {
            beginRemoveRows({}, i, i);
            m_entries.removeAt(i);
            endRemoveRows();
        }
    }
    // Then each wanted entry is where it was, further down (moved up), or new.
    for (int i = 0; i < int(entries.size()); ++i) {
        const Entry &want = entries[i];
        if (i < count() && samePlace(m_entries[i], want)) {
            if (!(m_entries[i] == want)) {
                m_entries[i] = want;
                Q_EMIT dataChanged(index(i), index(i));
            }
            continue;
        }
        int from = -1;
        for (int j = i + 1; j < count(); ++j) {
            if (samePlace(m_entries[j], want)) {
                from = j;
                break;
            }
        }
        if (from >= 0) {
            beginMoveRows({}, from, from, {}, i);
            m_entries.move(from, i);
            endMoveRows();
            if (!(m_entries[i] == want)) {
                m_entries[i] = want;
                Q_EMIT dataChanged(index(i), index(i));
            }
        } else {
            beginInsertRows({}, i, i);
            m_entries.insert(i, want);
            endInsertRows();
        }
    }
    if (count() != before)
        Q_EMIT countChanged();
}
