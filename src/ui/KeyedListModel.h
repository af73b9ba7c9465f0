#pragma once

#include <QAbstractListModel>
#include <QList>
#include <algorithm>

// A list model over plain row values that have a place (`samePlace`: the same chip, category or
// folder) and contents (`==`). applyRows() brings the shown rows to a freshly built list by telling
// the views only the rows that went, moved, came or changed, never a reset: a view keeps the
// delegates, the keyboard and the scroll of every row that stayed.
class KeyedListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

protected:
    template <typename Row> void applyRows(QList<Row> &shown, const QList<Row> &wanted)
    {
        // Rows whose place is gone, from the end so the rows before them keep their positions.
        for (int i = int(shown.size()) - 1; i >= 0; --i) {
            const bool kept
                = std::any_of(wanted.cbegin(), wanted.cend(), [&](const Row &row) { return row.samePlace(shown[i]); });
            if (!kept) {
                beginRemoveRows({}, i, i);
                shown.removeAt(i);
                endRemoveRows();
            }
        }
        // Then walk the wanted list: each place is where it was, further down (moved up), or new.
        for (int i = 0; i < int(wanted.size()); ++i) {
            const Row &want = wanted[i];
            if (i >= int(shown.size()) || !shown[i].samePlace(want)) {
                int from = -1;
                for (int j = i + 1; j < int(shown.size()); ++j) {
                    if (shown[j].samePlace(want)) {
                        from = j;
                        break;
                    }
                }
                if (from < 0) {
                    beginInsertRows({}, i, i);
                    shown.insert(i, want);
                    endInsertRows();
                    continue;
                }
                beginMoveRows({}, from, from, {}, i);
                shown.move(from, i);
                endMoveRows();
            }
            if (!(shown[i] == want)) {
                shown[i] = want;
                Q_EMIT dataChanged(index(i), index(i));
            }
        }
    }
};
