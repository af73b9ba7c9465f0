#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqml.h>

class AppServices;

// The rows of the category picker: where no category need be chosen, first "Kavrel решит сам"
// (answered as ""); the built-in categories in their natural order, then (after a divider) the
// user's own categories by name, then a divider and "Новая категория". Each category row carries
// the number of videos under its key; the current key's row is marked ("Kavrel решит сам" with
// no current key).
class CategoryPickerModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

    // input
    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QString current READ current WRITE setCurrent NOTIFY currentChanged)
    // Whether leaving the choice to the program is offered (a video not yet saved).
    Q_PROPERTY(bool automatic READ automatic WRITE setAutomatic NOTIFY automaticChanged)

public:
    enum class Kind : quint8 { category, divider, create, automatic };

    struct Row
    {
        Kind kind = Kind::category;
        QString key;
        QString title;
        QString icon;
        int count = 0;
        [[nodiscard]] bool operator==(const Row &other) const = default;
    };

    enum Roles { KindRole = Qt::UserRole + 1, KeyRole, TitleRole, IconRole, CountRole, CurrentRole };

    explicit CategoryPickerModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    [[nodiscard]] QString current() const { return m_current; }
    void setCurrent(const QString &key);
    [[nodiscard]] bool automatic() const { return m_automatic; }
    void setAutomatic(bool automatic);
    [[nodiscard]] const QList<Row> &rows() const { return m_rows; }

    // The key a name typed for a new category gives; "" for a blank name.
    Q_INVOKABLE static QString customKey(const QString &name);

Q_SIGNALS:
    void servicesChanged();
    void currentChanged();
    void automaticChanged();

private:
    void refresh();
    [[nodiscard]] QList<Row> build() const;
    [[nodiscard]] bool isCurrent(const Row &row, const QString &current) const;

    QPointer<AppServices> m_services;
    QString m_current;
    bool m_automatic = false;
    QList<Row> m_rows;
    QList<QMetaObject::Connection> m_connections;
};
