/*
 * Answers test HTTP GET requests over a loopback TCP listener with canned replies. Each
 * connection's bytes gather in the socket's "head" property until the blank line that ends the
 * head. The request is then parsed, recorded and answered by host and target, after any delay.
 * send writes the head and then either the whole body or, when totalSize is larger than the body,
 * the start of a paced stream of chunks. Per-connection state lives in the socket properties
 * "head", "answered" and "streaming".
 */
#include "support/FixtureServer.h"

#include "support/TestPaths.h"

#include <QFile>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Only the listed statuses get their usual phrase; any other, 405 included, goes out with the word
// Status.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 404: return "Not Found";
    default: return "Status";
    }
}

} // namespace

FixtureServer::FixtureServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FixtureServer::onConnection);
    m_server.listen(QHostAddress::LocalHost);
}

void FixtureServer::route(const QByteArray &host, const QByteArray &target, Reply reply)
{
    // The key is host, one space, target, the same form answer builds for its lookups; a second
    // route for the same pair replaces the first.
    m_routes.insert(host + ' ' + target, std::move(reply));
}

FixtureServer::Reply FixtureServer::file(const QString &fixture, const QByteArray &contentType)
{
    QFile f(fixturePath(fixture));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(fixture));
    Reply reply;
    reply.headers.append(qMakePair(QByteArray("Content-Type"), contentType));
    reply.body = f.readAll();
    return reply;
}

FixtureServer::Reply FixtureServer::redirect(int status, const QByteArray &location)
{
    Reply reply;
    reply.status = status;
    reply.headers.append(qMakePair(QByteArray("Location"), location));
    return reply;
}

QList<FixtureServer::Request> FixtureServer::requestsTo(const QByteArray &host) const
{
    QList<Request> out;
    for (const Request &r : m_requests)
        if (r.host == host)
            out.append(r);
    return out;
}

void FixtureServer::onConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // stream clears the property before closing its own side, so only a client leaving
            // mid-stream is counted.
            if (socket->property("streaming").toBool())
                ++m_abandoned;
            socket->deleteLater();
        });
    }
}

void FixtureServer::onReadable(QTcpSocket *socket)
{
    // Once the head is answered, anything more the client sends is dropped.
    if (socket->property("answered").toBool())
        return;
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("head", head);
        return;
    }
    socket->setProperty("answered", true);
    const QList<QByteArray> lines = head.left(end).split('\n');
    // Lines were split on the line feed and trimmed, which also drops each carriage return; for
    // GET /v?x=1 HTTP/1.1 the target is /v?x=1.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    Request request;
    request.at = std::chrono::steady_clock::now();
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    request.host = request.headers.value("host");
    // a.com:8080 becomes a.com, so routes are keyed on the host alone.
    if (const qsizetype colon = request.host.lastIndexOf(':'); colon >= 0)
        request.host.truncate(colon);
    // Recorded before the method is checked, so refused requests appear in requests() too.
    m_requests.append(request);
    if (requestLine.value(0) != "GET") {
        Reply refused;
        refused.status = 405;
        send(socket, refused);
        return;
    }
    answer(socket, request);
}

void FixtureServer::answer(QTcpSocket *socket, const Request &request)
{
    const QByteArray path = request.target.left(request.target.indexOf('?'));
    Reply reply;
    // For /v?x=1 on a.com, the key a.com /v?x=1 is tried first, then a.com /v; with neither, the
    // reply is a bare 404.
    if (const auto it = m_routes.constFind(request.host + ' ' + request.target); it != m_routes.constEnd())
        reply = *it;
    else if (const auto byPath = m_routes.constFind(request.host + ' ' + path); byPath != m_routes.constEnd())
        reply = *byPath;
    else
        reply.status = 404;

    if (reply.delay.count() > 0) {
        // The socket is the timer's context, so Qt drops the call if the socket is destroyed
        // before the delay ends.
        QTimer::singleShot(reply.delay, socket, [this, socket, reply] { send(socket, reply); });
        return;
    }
    send(socket, reply);
}

void FixtureServer::send(QTcpSocket *socket, const Reply &reply)
{
    const qint64 size = std::max<qint64>(reply.totalSize, reply.body.size());
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    if (reply.announceLength)
        head += "Content-Length: " + QByteArray::number(size) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    // Unset or not above the body's size, totalSize sends everything at once; a 10-byte body with
    // totalSize 1 MiB is streamed instead.
    if (reply.totalSize <= reply.body.size()) {
        socket->write(reply.body);
        m_bodyBytesSent += reply.body.size();
        socket->disconnectFromHost();
        return;
    }
    // Marks the connection, so a client disconnecting before the end counts as abandoned.
    socket->setProperty("streaming", true);
    stream(socket, reply, 0);
}

// One chunk at a time, the next only when the client has taken this one off the wire.
void FixtureServer::stream(QTcpSocket *socket, Reply reply, qint64 sent)
{
    // The body goes out in 64 KiB slices, then filler bytes: a 100 KiB body with totalSize 200 KiB
    // leaves as 64, 36, 64 and 36 KiB.
    constexpr qint64 chunk = 64 * 1024;
    const qint64 total = reply.totalSize;
    QByteArray piece;
    if (sent < reply.body.size())
        piece = reply.body.mid(sent, chunk);
    else
        piece = QByteArray(qMin(chunk, total - sent), 'x');
    socket->write(piece);
    m_bodyBytesSent += piece.size();
    sent += piece.size();
    if (sent >= total) {
        socket->setProperty("streaming", false);
        socket->disconnectFromHost();
        return;
    }
    // The shared handle lets the slot disconnect itself, which it does only once the socket's
    // buffer is empty, so each chunk is fully handed over before the pause and the next one.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket, reply, sent, connection] {
        if (socket->bytesToWrite() > 0)
            return;
        disconnect(*connection);
        QTimer::singleShot(reply.chunkPause, socket, [this, socket, reply, sent] {
            // If the client left during the pause, the stream stops here.
            if (socket->state() == QAbstractSocket::ConnectedState)
                stream(socket, reply, sent);
        });
    });
}
