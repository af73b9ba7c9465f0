#pragma once

#include "KeyedListModel.h"
#include <QPointer>
#include <QtQml/qqml.h>

class AppServices;

// The sidebar's scrolling list: the main places, the media places, the categories and the user's
// folders, with section titles between them, their counts and which one is selected.
class SidebarModel : public KeyedListModel
{
    Q_OBJECT
    QML_ELEMENT

    // input
    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)

public:
    enum class Kind : quint8 { item, section };
    enum class Target : quint8 { library, folders, search, music, smart, category, folder };

    struct Row
    {
        Kind kind = Kind::item;
        QString label;
        QString icon;
        int count = -1; // none below zero
        bool selected = false;
        Target target = Target::library;
        QString key; // the category key, the folder id or the smart collection's key; a section's own name

        // The same place in the list (its label, count or selection may differ).
        [[nodiscard]] bool samePlace(const Row &other) const
        {
            return kind == other.kind && target == other.target && key == other.key;
        }
        [[nodiscard]] bool operator==(const Row &other) const = default;
    };

    enum Roles { KindRole = Qt::UserRole + 1, LabelRole, IconRole, CountRole, SelectedRole };

    explicit SidebarModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    [[nodiscard]] const QList<Row> &rows() const { return m_rows; }

    // What a tap on the row does (section titles do nothing).
    Q_INVOKABLE void activate(int row);

Q_SIGNALS:
    void servicesChanged();

private:
    // Builds the rows anew and tells the views only what differs: rows that went, rows that
    // came, and the rows whose label, count or selection changed.
    void refresh();
    [[nodiscard]] QList<Row> build() const;

    QPointer<AppServices> m_services;
    QList<Row> m_rows;
    QList<QMetaObject::Connection> m_connections;
};
