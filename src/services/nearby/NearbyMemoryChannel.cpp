/*
 * Plays both ends of a stream in memory. feed() fills an inbox the server reads and announces with
 * readyRead(), writes accumulate whole in m_written, and the state moves Open, Closing, Ended,
 * with closed() emitted once on reaching Ended.
 */
#include "services/nearby/NearbyMemoryChannel.h"

void NearbyMemoryChannel::feed(const QByteArray &bytes)
{
    if (m_state != State::Open || bytes.isEmpty())
        return;
    m_inbox += bytes;
    Q_EMIT readyRead();
}

void NearbyMemoryChannel::hangUp()
{
    end();
}

QByteArray NearbyMemoryChannel::read(qint64 maxBytes)
{
    const QByteArray part = m_inbox.left(qsizetype(maxBytes));
    m_inbox.remove(0, part.size());
    return part;
}

void NearbyMemoryChannel::write(const QByteArray &bytes)
{
    m_written += bytes;
}

void NearbyMemoryChannel::close()
{
    if (m_state != State::Open)
        return;
    m_state = State::Closing;
    m_endedAt = m_written.size();
    // Ending is queued so that closed() fires from the event loop after the current call returns,
    // as it would for a socket.
    QMetaObject::invokeMethod(this, &NearbyMemoryChannel::end, Qt::QueuedConnection);
}

void NearbyMemoryChannel::abort()
{
    // After close() the mark set there stands; an abort from a peer hang-up does not set it.
    if (m_endedAt < 0 && m_state == State::Open)
        m_endedAt = m_written.size();
    end();
}

void NearbyMemoryChannel::end()
{
    if (m_state == State::Ended)
        return;
    m_state = State::Ended;
    m_inbox.clear();
    Q_EMIT closed();
}
