#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <chrono>
#include <coroutine>
#include <qcorotask.h>
#include <stdexcept>

// The sending side's one connection to a peer's server: writes requests as given and reads the
// answers, reconnecting when the peer closed the connection in between. Waits are QCoro tasks.
class NearbyHttpLink : public QObject
{
    Q_OBJECT

public:
    // No usable answer: refused, timed out, closed early, unreadable.
    class Failure : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    struct Reply
    {
        int status = 0;
        QByteArray body;
    };

    NearbyHttpLink(const QString &host, quint16 port, std::chrono::milliseconds connectLimit);
    ~NearbyHttpLink() override;

    // "host:port" for the Host header (an IPv6 address in brackets).
    [[nodiscard]] QByteArray hostHeader() const;

    QCoro::Task<void> open();
    // Returns once most of `bytes` left for the peer; fails when nothing moves for `stall`.
    QCoro::Task<void> write(QByteArray bytes, std::chrono::milliseconds stall);
    // The next whole answer, read within `limit`.
    QCoro::Task<Reply> reply(std::chrono::milliseconds limit);
    void close();

private:
    class Wake;
    // Suspends until the socket does anything or `limit` passes; false on time-out.
    QCoro::Task<bool> wait(std::chrono::milliseconds limit);
    void wake();

    QTcpSocket m_socket;
    QString m_host;
    quint16 m_port;
    std::chrono::milliseconds m_connectLimit;
    QTimer m_timer;
    std::coroutine_handle<> m_waiting;
    bool m_timedOut = false;
};
