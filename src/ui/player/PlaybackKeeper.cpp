#include "player/PlaybackKeeper.h"

#include "app/AppServices.h"
#include "data/PlaybackPositions.h"
#include "player/PlayerController.h"

PlaybackKeeper::PlaybackKeeper(QObject *parent) : QObject(parent) { }

void PlaybackKeeper::setServices(AppServices *services)
{
    if (services == m_services)
        return;
    m_services = services;
    Q_EMIT servicesChanged();
}

void PlaybackKeeper::setVideoId(const QString &id)
{
    if (id == m_videoId)
        return;
    m_videoId = id;
    Q_EMIT videoIdChanged();
}

void PlaybackKeeper::setController(PlayerController *controller)
{
    if (controller == m_controller)
        return;
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_controller = controller;
    if (controller) {
        // Told at once, while the video that ended is still the one the screen plays: a screen
        // that goes on to the next video does so after.
        m_connections << connect(controller, &PlayerController::changed, this, &PlaybackKeeper::reported)
                      << connect(controller, &PlayerController::ended, this, &PlaybackKeeper::ended);
    }
    Q_EMIT controllerChanged();
}

void PlaybackKeeper::reported()
{
    if (!m_services || !m_controller || m_videoId.isEmpty())
        return;
    // Nothing is known of a player that has not started (a new video's player reports 0); one
    // that ended was told as such, and its last position is the end.
    const int state = m_controller->state();
    if ((state == -1 && m_controller->time() == 0) || state == 0)
        return;
    const Video *video = m_services->library()->byId(m_videoId);
    if (!video)
        return;
    m_services->positions()->note(m_videoId, m_controller->time(), video->duration);
}

void PlaybackKeeper::ended()
{
    if (m_services && !m_videoId.isEmpty())
        m_services->positions()->finish(m_videoId);
}
