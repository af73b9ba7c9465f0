#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <chrono>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 that answers GETs from fixtures, by host and path, the
// way the real services would. Tests reach it through RerouteNetwork, which keeps each request's
// own Host header. Every request is recorded for the test to look at.
class FixtureServer : public QObject
{
    Q_OBJECT

public:
    struct Reply
    {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        std::chrono::milliseconds delay{0}; // before the status line
        // When above body's size, the body is padded with filler up to this size and sent in
        // chunks, each only after the client took the one before: a large, slow download.
        qint64 totalSize = -1;
        std::chrono::milliseconds chunkPause{0};
        // False sends no Content-Length: the answer ends where the connection does.
        bool announceLength = true;
    };

    struct Request
    {
        QByteArray host; // without port
        QByteArray target; // path and query, as sent
        QHash<QByteArray, QByteArray> headers; // names in lower case
        std::chrono::steady_clock::time_point at; // when its head was read
    };

    explicit FixtureServer(QObject *parent = nullptr);

    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }

    // target is a path, or a path with its query; a request matches the exact target first,
    // then its path alone.
    void route(const QByteArray &host, const QByteArray &target, Reply reply);
    [[nodiscard]] static Reply file(const QString &fixture, const QByteArray &contentType);
    [[nodiscard]] static Reply redirect(int status, const QByteArray &location);

    [[nodiscard]] const QList<Request> &requests() const { return m_requests; }
    [[nodiscard]] QList<Request> requestsTo(const QByteArray &host) const;
    // Body bytes handed to the network so far, over all answers.
    [[nodiscard]] qint64 bodyBytesSent() const { return m_bodyBytesSent; }
    // Streamed answers that the client broke off before their end.
    [[nodiscard]] int abandoned() const { return m_abandoned; }

private:
    void onConnection();
    void onReadable(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Request &request);
    void send(QTcpSocket *socket, const Reply &reply);
    void stream(QTcpSocket *socket, Reply reply, qint64 sent);

    QTcpServer m_server;
    QHash<QByteArray, Reply> m_routes; // "host target"
    QList<Request> m_requests;
    qint64 m_bodyBytesSent = 0;
    int m_abandoned = 0;
};
