#pragma once

#include "app/LibraryStats.h"

#include <QAbstractListModel>
#include <QtQml/qqml.h>

// One section of the statistics sheet: a bar per entry, the longest for the largest count. Given
// a new list, it tells the views only the rows whose figures changed when the entries are the same
// ones in the same order, and starts afresh otherwise (a section holds at most a few dozen rows).
class StatsBarList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by StatsModel")

    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using Bar = LibraryStats::Bar;

    enum Roles { LabelRole = Qt::UserRole + 1, IconRole, CountRole, ShareRole };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return int(m_bars.size()); }
    [[nodiscard]] const QList<Bar> &bars() const { return m_bars; }
    // The largest count of the section; 0 when it is empty.
    [[nodiscard]] int largest() const { return m_largest; }
    // How long the bar of that row is beside the largest one, from 0 to 1.
    [[nodiscard]] double share(int row) const;
    void apply(const QList<Bar> &bars);

Q_SIGNALS:
    void countChanged();

private:
    QList<Bar> m_bars;
    int m_largest = 0;
};
