#pragma once

#include "library/VideoListModel.h"
#include "app/AppServices.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>

// The selection header of the library screen: its title, "Выбрать все" over the videos shown,
// and the actions menu with what its entries do to the selected videos. The actions that open a
// sheet of their own are handed on as bulkAction.
class LibrarySelection : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // input
    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    // The videos shown, for "Выбрать все".
    Q_PROPERTY(VideoListModel *videos READ videos WRITE setVideos NOTIFY videosChanged)

    // output
    // "Выбрано: {n}", or "Выберите видео" while nothing is selected.
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    // Something is selected, so "Действия" opens its menu.
    Q_PROPERTY(bool canAct READ canAct NOTIFY titleChanged)

public:
    explicit LibrarySelection(QObject *parent = nullptr);

    [[nodiscard]] AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    [[nodiscard]] VideoListModel *videos() const { return m_videos; }
    void setVideos(VideoListModel *videos);

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] bool canAct() const { return m_count > 0; }

    // The selected videos in the order they were selected; ids no longer in the library skipped.
    [[nodiscard]] QList<const Video *> selectedVideos() const;

    Q_INVOKABLE void done();
    // Selects every video shown, or clears the whole selection when they all are selected.
    Q_INVOKABLE void toggleAll();
    Q_INVOKABLE [[nodiscard]] QVariantList actionsMenu() const;
    Q_INVOKABLE void trigger(const QString &id);

Q_SIGNALS:
    void servicesChanged();
    void videosChanged();
    void titleChanged();
    // An action with a sheet of its own, for the selected ids: "folder", "category", "device",
    // "kavrel" or "delete" (which ends the selection once it is done).
    void bulkAction(const QString &name, const QStringList &ids);
    // A short message for the notice banner, with its glyph.
    void notice(const QString &text, const QString &icon);

private:
    void update();
    [[nodiscard]] QStringList selectedIds() const;

    QPointer<AppServices> m_services;
    QPointer<VideoListModel> m_videos;
    QString m_title;
    int m_count = -1;
    QMetaObject::Connection m_navConnection;
};
