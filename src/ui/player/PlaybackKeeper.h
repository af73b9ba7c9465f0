#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>

class AppServices;
class PlayerController;

// Follows one player for the playback positions: every position it reports for the video it
// plays, and its end, go to the positions the program keeps, which decide what is worth keeping.
// A screen that plays a video holds one beside its player.
class PlaybackKeeper : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // input
    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    // The video the player plays now.
    Q_PROPERTY(QString videoId READ videoId WRITE setVideoId NOTIFY videoIdChanged)
    Q_PROPERTY(PlayerController *controller READ controller WRITE setController NOTIFY controllerChanged)

public:
    explicit PlaybackKeeper(QObject *parent = nullptr);

    [[nodiscard]] AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    [[nodiscard]] QString videoId() const { return m_videoId; }
    void setVideoId(const QString &id);
    [[nodiscard]] PlayerController *controller() const { return m_controller; }
    void setController(PlayerController *controller);

Q_SIGNALS:
    void servicesChanged();
    void videoIdChanged();
    void controllerChanged();

private:
    void reported();
    void ended();

    QPointer<AppServices> m_services;
    QString m_videoId;
    QPointer<PlayerController> m_controller;
    QList<QMetaObject::Connection> m_connections;
};
