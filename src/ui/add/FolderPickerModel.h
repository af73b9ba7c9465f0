#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqml.h>

class AppServices;

// The rows of the folder picker for one video or several: every folder in library order, checked
// when all the given videos are in it. A tap files all of them into the folder or takes all of
// them out; the rows follow the library as it changes, row by row.
class FolderPickerModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

    // input
    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QStringList videoIds READ videoIds WRITE setVideoIds NOTIFY videoIdsChanged)

public:
    struct Row
    {
        QString id;
        QString name;
        QString icon;
        bool checked = false;
        [[nodiscard]] bool operator==(const Row &other) const = default;
    };

    enum Roles { IdRole = Qt::UserRole + 1, NameRole, IconRole, CheckedRole };

    explicit FolderPickerModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    [[nodiscard]] QStringList videoIds() const { return m_videoIds; }
    void setVideoIds(const QStringList &ids);
    [[nodiscard]] const QList<Row> &rows() const { return m_rows; }

    // A checked folder leaves every given video; another is added to each that lacks it.
    Q_INVOKABLE void toggle(int row);
    // A new folder holding every given video; a blank name makes nothing.
    Q_INVOKABLE void createFolder(const QString &name);

Q_SIGNALS:
    void servicesChanged();
    void videoIdsChanged();

private:
    void refresh();
    [[nodiscard]] QList<Row> build() const;
    void apply(QList<Row> rows);
    // Edits every given video that is still in the library, told as one change.
    void editAll(const QString &folderId, bool add);

    QPointer<AppServices> m_services;
    QStringList m_videoIds;
    QList<Row> m_rows;
    QList<QMetaObject::Connection> m_connections;
};
