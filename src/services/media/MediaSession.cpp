/*
 * Keeps the published track, play state and position, and emits changed or positionChanged only
 * when a stored value really differs.
 */
#include "services/media/MediaSession.h"

MediaSession::MediaSession(QObject *parent) : QObject(parent) { }

void MediaSession::publish(const QString &id, const QString &title, const QString &artist, const QString &artUrl,
    double length, bool canPlay, bool canGoPrevious, bool canGoNext)
{
    const Track track{id, title, artist, artUrl, length};
    if (m_active && track == m_track && canPlay == m_canPlay && canGoPrevious == m_canGoPrevious
        && canGoNext == m_canGoNext)
        return;
    // Only the first publish or a different id counts as a new track. A republish that changes
    // just the title keeps the position, while a new track resets it to 0 and signals
    // positionChanged before changed.
    const bool newTrack = !m_active || track.id != m_track.id;
    m_active = true;
    m_track = track;
    m_canPlay = canPlay;
    m_canGoPrevious = canGoPrevious;
    m_canGoNext = canGoNext;
    if (newTrack && m_position != 0) {
        m_position = 0;
        Q_EMIT positionChanged();
    }
    Q_EMIT changed();
}

void MediaSession::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    Q_EMIT changed();
}

void MediaSession::setPosition(double seconds)
{
    if (m_position == seconds)
        return;
    m_position = seconds;
    Q_EMIT positionChanged();
}

void MediaSession::end()
{
    if (!m_active)
        return;
    // Resets everything to the constructed state; a second end, or an end before any publish,
    // emits nothing.
    m_active = false;
    m_track = {};
    m_playing = false;
    m_canPlay = m_canGoNext = m_canGoPrevious = false;
    m_position = 0;
    Q_EMIT changed();
}
