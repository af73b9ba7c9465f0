/*
 * Exposes the MPRIS Player interface by forwarding each property read to the owning Mpris object
 * or its session. Commands emit the session's request signals or call Mpris's seek, and each
 * command is dropped unless the matching Can… value is true at that moment.
 */
#include "services/media/MprisPlayerAdaptor.h"

#include "services/media/MediaSession.h"
#include "services/media/Mpris.h"

// The parent makes this adaptor part of the Mpris object that is registered on the bus.
MprisPlayerAdaptor::MprisPlayerAdaptor(Mpris *mpris) : QDBusAbstractAdaptor(mpris), m_mpris(mpris) { }

QString MprisPlayerAdaptor::playbackStatus() const
{
    return m_mpris->playbackStatus();
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    return m_mpris->metadata();
}

qlonglong MprisPlayerAdaptor::position() const
{
    return m_mpris->position();
}

bool MprisPlayerAdaptor::canGoNext() const
{
    return m_mpris->session()->canGoNext();
}

bool MprisPlayerAdaptor::canGoPrevious() const
{
    return m_mpris->session()->canGoPrevious();
}

bool MprisPlayerAdaptor::canPlay() const
{
    return m_mpris->canControlPlayback();
}

bool MprisPlayerAdaptor::canPause() const
{
    return m_mpris->canControlPlayback();
}

bool MprisPlayerAdaptor::canSeek() const
{
    return m_mpris->canControlPlayback();
}

// A command the player cannot carry out now has no effect, as the desktop expects when the
// matching Can… property is false.
void MprisPlayerAdaptor::Next()
{
    if (canGoNext())
        Q_EMIT m_mpris->session()->nextRequested();
}

void MprisPlayerAdaptor::Previous()
{
    if (canGoPrevious())
        Q_EMIT m_mpris->session()->previousRequested();
}

void MprisPlayerAdaptor::Pause()
{
    if (canPause())
        Q_EMIT m_mpris->session()->pauseRequested();
}

void MprisPlayerAdaptor::PlayPause()
{
    if (canPause())
        Q_EMIT m_mpris->session()->toggleRequested();
}

void MprisPlayerAdaptor::Stop()
{
    // Stop is not checked against any Can… value, so it always reaches the session.
    Q_EMIT m_mpris->session()->stopRequested();
}

void MprisPlayerAdaptor::Play()
{
    if (canPlay())
        Q_EMIT m_mpris->session()->playRequested();
}

void MprisPlayerAdaptor::Seek(qlonglong Offset)
{
    if (canSeek())
        m_mpris->seek(Offset);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &TrackId, qlonglong Position)
{
    // Past this check, Mpris drops a stale track id, a negative position or a position beyond the
    // length.
    if (canSeek())
        m_mpris->setPosition(TrackId, Position);
}

void MprisPlayerAdaptor::OpenUri(const QString &Uri)
{
    m_mpris->openUri(Uri);
}
