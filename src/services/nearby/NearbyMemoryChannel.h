#pragma once

#include "services/nearby/NearbyChannel.h"

// A peer inside this process: what it sends is handed over with `feed`, in pieces of any size, and
// what the server wrote back is kept whole. Like a socket it reports an end it made itself only
// from the event loop, once the bytes written before have gone out.
class NearbyMemoryChannel : public NearbyChannel
{
    Q_OBJECT

public:
    using NearbyChannel::NearbyChannel;

    // The peer's side.
    void feed(const QByteArray &bytes); // ignored once the stream ended
    void hangUp();
    [[nodiscard]] const QByteArray &written() const { return m_written; }
    // How much had been written when the server ended the stream, -1 while it has not.
    [[nodiscard]] qsizetype endedAt() const { return m_endedAt; }

    [[nodiscard]] qint64 bytesAvailable() const override { return m_inbox.size(); }
    QByteArray read(qint64 maxBytes) override;
    void write(const QByteArray &bytes) override;
    [[nodiscard]] bool isOpen() const override { return m_state == State::Open; }
    void close() override;
    void abort() override;

private:
    enum class State { Open, Closing, Ended };
    void end();

    QByteArray m_inbox;
    QByteArray m_written;
    qsizetype m_endedAt = -1;
    State m_state = State::Open;
};
