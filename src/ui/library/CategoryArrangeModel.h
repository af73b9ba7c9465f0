#pragma once

#include "KeyedListModel.h"
#include <QPointer>
#include <QStringList>
#include <QtQml/qqml.h>

class AppServices;

// The rows of the category arrangement sheet: first the pinned categories in the order the user
// gave them (those with videos, and "sound" always, so music keeps its place while there is
// none), then the others as the library lists them, hidden ones included. Every change is
// stored in the settings at once; the rows are then read from the settings again and the views
// told only what moved or changed.
class CategoryArrangeModel : public KeyedListModel
{
    Q_OBJECT
    QML_ELEMENT

    // input
    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)

    // output
    // The first this many rows are the pinned ones.
    Q_PROPERTY(int pinnedCount READ pinnedCount NOTIFY pinnedCountChanged)

public:
    struct Row
    {
        QString key;
        QString label;
        QString icon;
        int count = 0;
        bool pinned = false;
        bool hidden = false;
        [[nodiscard]] bool samePlace(const Row &other) const { return key == other.key; }
        [[nodiscard]] bool operator==(const Row &other) const = default;
    };

    enum Roles { KeyRole = Qt::UserRole + 1, LabelRole, IconRole, CountRole, PinnedRole, HiddenRole };

    explicit CategoryArrangeModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    [[nodiscard]] const QList<Row> &rows() const { return m_rows; }
    [[nodiscard]] int pinnedCount() const;

    // The pin button: a pinned row leaves the pinned list; another is pinned after the last one.
    Q_INVOKABLE void togglePin(int row);
    // The eye button.
    Q_INVOKABLE void toggleHidden(int row);
    // A pinned row dropped at another pinned row's place; the new order is stored at once.
    Q_INVOKABLE void movePinned(int from, int to);
    // While a row is dragged it moves among the pinned rows without storing anything;
    // finishDrag stores the order it ended in.
    Q_INVOKABLE void dragTo(int from, int to);
    Q_INVOKABLE void finishDrag();

Q_SIGNALS:
    void servicesChanged();
    void pinnedCountChanged();

private:
    void refresh();
    [[nodiscard]] QList<Row> build() const;
    void apply(const QList<Row> &rows);
    // Moves a row in place and tells the views; false when either end is not a pinned row.
    bool moveRow(int from, int to);
    [[nodiscard]] QStringList listedPinned() const;
    void storePinned(const QStringList &keys);

    QPointer<AppServices> m_services;
    QList<Row> m_rows;
    int m_pinnedCount = 0;
    // A drag holds the settings' answer back until it ends, so the rows do not jump under it.
    bool m_dragging = false;
    QList<QMetaObject::Connection> m_connections;
};
