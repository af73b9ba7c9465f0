#pragma once

#include "app/AppServices.h"

#include "KeyedListModel.h"
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

// The library screen's row of category chips: "Все" with the number of all videos, one chip per
// listed category (pinned first, then by count; hidden ones left out) and the chip that opens
// the arrangement sheet, with which one is selected. Follows the counts, the settings and the
// navigation, telling the views only the chips that came, went, moved or changed.
class CategoryChipsModel : public KeyedListModel
{
    Q_OBJECT
    QML_ELEMENT

    // input
    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)

public:
    enum class Kind : quint8 { all, category, arrange };

    struct Chip
    {
        Kind kind = Kind::all;
        QString key;
        QString label;
        QString icon;
        int count = -1; // none below zero
        bool selected = false;

        [[nodiscard]] bool samePlace(const Chip &other) const { return kind == other.kind && key == other.key; }
        [[nodiscard]] bool operator==(const Chip &other) const = default;
    };

    enum Roles { KindRole = Qt::UserRole + 1, KeyRole, LabelRole, IconRole, CountRole, SelectedRole };

    explicit CategoryChipsModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    [[nodiscard]] const QList<Chip> &chips() const { return m_chips; }

    // A tap: "Все" clears every filter; a category chip filters by its category, or clears the
    // filter when it is the filter already; the last chip asks for the arrangement sheet.
    Q_INVOKABLE void tap(int row);
    // The menu of a category chip (long press, secondary click); empty for the other chips.
    Q_INVOKABLE [[nodiscard]] QVariantList menu(int row) const;
    // Runs an entry of a chip's menu.
    Q_INVOKABLE void trigger(const QString &id);

Q_SIGNALS:
    void servicesChanged();
    void arrangeRequested();

private:
    void refresh();
    [[nodiscard]] QList<Chip> build() const;

    QPointer<AppServices> m_services;
    QList<Chip> m_chips;
    QList<QMetaObject::Connection> m_connections;
};
