/*
 * List model behind one statistics section: each row has a label, icon and count, and share gives
 * each count against the section's largest. apply takes a new list and either resets the model,
 * when its length or any label or icon differs, or writes the counts in place and signals
 * dataChanged for the rows that need it.
 */
#include "settings/StatsBarList.h"

#include <algorithm>

int StatsBarList::rowCount(const QModelIndex &parent) const
{
    // A flat list: no row has children.
    return parent.isValid() ? 0 : int(m_bars.size());
}

QVariant StatsBarList::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const Bar &bar = m_bars[index.row()];
    switch (role) {
    case LabelRole: return bar.label;
    case IconRole: return bar.icon;
    case CountRole: return bar.count;
    case ShareRole: return share(index.row());
    default: return {};
    }
}

QHash<int, QByteArray> StatsBarList::roleNames() const
{
    return {{LabelRole, "label"}, {IconRole, "icon"}, {CountRole, "count"}, {ShareRole, "share"}};
}

double StatsBarList::share(int row) const
{
    // m_largest is 0 for an empty section or one with only zero counts, and every share is then 0;
    // for counts 3 and 12 the shares are 0.25 and 1.
    if (m_largest <= 0 || row < 0 || row >= count())
        return 0;
    return double(m_bars[row].count) / m_largest;
}

void StatsBarList::apply(const QList<Bar> &bars)
{
    if (bars == m_bars)
        return;
    int largest = 0;
    for (const Bar &bar : bars)
        largest = std::max(largest, bar.count);
    const bool sameRows = bars.size() == m_bars.size()
        && std::equal(bars.begin(), bars.end(), m_bars.begin(),
            [](const Bar &a, const Bar &b) { return a.label == b.label && a.icon == b.icon; });
    if (!sameRows) {
        const int before = count();
        beginResetModel();
        m_bars = bars;
        m_largest = largest;
        endResetModel();
        // countChanged only when the number of rows moved, not on every reset.
        if (count() != before)
            Q_EMIT countChanged();
        return;
    }
    // The same entries with other counts: a new largest count changes every bar's length.
    const bool rescaled = largest != m_largest;
    m_largest = largest;
    for (int i = 0; i < count(); ++i) {
        if (rescaled || m_bars[i].count != bars[i].count) {
            m_bars[i] = bars[i];
            Q_EMIT dataChanged(index(i), index(i), {CountRole, ShareRole});
        }
    }
}
