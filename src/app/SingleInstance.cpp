/*
 * Lets only one process hold each library file. claim takes the library lock, then listens on a
 * local socket whose name comes from a digest of the path. A later process calls handOver, which
 * connects to that name, writes one JSON message with the items and an optional activation token,
 * and disconnects. On the holder's side, each accepted connection gathers bytes until the sender
 * disconnects, then decodes the whole message and emits activationAsked (when a token came) before
 * received. A message larger than kMaxMessage is dropped; takeWaiting lets the holder finish the
 * connections that are open before it ends.
 */
#include "app/SingleInstance.h"

#include "core/Log.h"
#include "data/JsonFields.h"
#include "data/JsonParse.h"
#include "data/JsonWriter.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>
#include <rapidjson/document.h>

namespace {
// A hand-over is a few links or backup texts; anything far larger is not one of ours.
constexpr qint64 kMaxMessage = 256LL * 1024 * 1024;

// A desktop's token is a short opaque string; anything longer is not one.
constexpr qsizetype kMaxToken = 4096;

// activation is present only when the sender asked to bring the window forward, so an empty token
// still means "come forward".
struct Message
{
    QList<HandOver> items;
    std::optional<QString> activation;
};

QByteArray encodeMessage(const QList<HandOver> &items, const SingleInstance::Activation &activation)
{
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    if (activation.bringForward) {
        w.Key("activation");
        // The token is cut to kMaxToken because decodeMessage ignores a longer one.
        writeText(w, activation.token.left(kMaxToken));
    }
    w.Key("items");
    w.StartArray();
    for (const HandOver &item : items) {
        w.StartObject();
        w.Key("text");
        writeText(w, item.text);
        w.Key("isFile");
        w.Bool(item.isFile);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return QByteArray(buffer.GetString(), qsizetype(buffer.GetSize()));
}

std::optional<Message> decodeMessage(const QByteArray &bytes)
{
    rapidjson::Document doc;
    // Encoding validation makes invalid UTF-8 reject the whole message.
    if (JsonParse::parse<rapidjson::kParseValidateEncodingFlag>(doc, bytes.constData(), size_t(bytes.size())).IsError()
        || !doc.IsObject())
        return std::nullopt;
    const auto items = doc.FindMember("items");
    if (items == doc.MemberEnd() || !items->value.IsArray())
        return std::nullopt;
    Message out;
    // An activation member that is missing, is not a string or is longer than kMaxToken is
    // ignored, and the items are still taken.
    if (const auto token = doc.FindMember("activation"); token != doc.MemberEnd() && token->value.IsString()
        && token->value.GetStringLength() <= size_t(kMaxToken))
        out.activation = jsonText(token->value);
    // Bad items are skipped one at a time: [{"text":"a","isFile":false}, 5] gives one item.
    for (const auto &item : items->value.GetArray()) {
        if (!item.IsObject())
            continue;
        const auto text = item.FindMember("text");
        const auto isFile = item.FindMember("isFile");
        if (text == item.MemberEnd() || !text->value.IsString() || isFile == item.MemberEnd() || !isFile->value.IsBool())
            continue;
        out.items.append({jsonText(text->value), isFile->value.GetBool()});
    }
    return out;
}

} // namespace

SingleInstance::SingleInstance(QString libraryPath, QObject *parent)
    : QObject(parent), m_libraryPath(std::move(libraryPath)), m_lock(m_libraryPath)
{
    // UserAccessOption limits the socket to the user who runs this process.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        // A single newConnection may stand for several connections, so all pending ones are taken.
        while (QLocalSocket *socket = m_server.nextPendingConnection())
            readConnection(socket);
    });
}

QString SingleInstance::socketName(const QString &libraryPath)
{
    // One name per library file (and so per user): the path's digest keeps it short and plain.
    const QByteArray digest = QCryptographicHash::hash(libraryPath.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("kavrel-") + QString::fromLatin1(digest.left(24));
}

bool SingleInstance::claim()
{
    if (!m_lock.tryLock())
        return false;
    // Holding the lock, any socket left under this name belongs to a program that died.
    const QString name = socketName(m_libraryPath);
    // Removing the stale name first keeps listen from failing on it. A failed listen still returns
    // true, because the lock is held; only later hand-overs are lost.
    QLocalServer::removeServer(name);
    if (!m_server.listen(name))
        qCWarning(lcApp).noquote() << "Kavrel: later starts cannot reach this one:" << m_server.errorString();
    return true;
}

void SingleInstance::takeWaiting()
{
    // Accepted sockets are children of the server. Waiting lets each one deliver its data and its
    // disconnected handling here, for up to a second each.
    for (QLocalSocket *socket : m_server.findChildren<QLocalSocket *>())
        if (socket->state() != QLocalSocket::UnconnectedState)
            socket->waitForDisconnected(1000);
}

void SingleInstance::readConnection(QLocalSocket *socket)
{
    // There is no length prefix: the sender's disconnect ends the message. Both handlers share
    // this buffer, and the disconnected handler frees it.
    auto *buffer = new QByteArray;
    connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
        buffer->append(socket->readAll());
        // Past the limit the connection is cut; the disconnected handler then sees the oversized
        // buffer and drops it.
        if (buffer->size() > kMaxMessage)
            socket->abort();
    });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        if (const auto message = decodeMessage(*buffer); message && buffer->size() <= kMaxMessage) {
            if (message->activation)
                Q_EMIT activationAsked(*message->activation);
            Q_EMIT received(message->items);
        }
        delete buffer;
        // deleteLater is used because this runs inside one of that socket's own signals.
        socket->deleteLater();
    });
}

QString SingleInstance::activationTokenOfThisStart()
{
    const QString wayland = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    // The Wayland token wins; the X11 id is used only when the Wayland one is empty.
    return wayland.isEmpty() ? qEnvironmentVariable("DESKTOP_STARTUP_ID") : wayland;
}

bool SingleInstance::handOver(
    const QString &libraryPath, const QList<HandOver> &items, const Activation &activation, int timeoutMs)
{
    // The holder may still be starting up: try again until the deadline.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    while (true) {
        socket.connectToServer(socketName(libraryPath));
        // Each wait is at least 1 ms, even when the deadline has nearly run out.
        if (socket.waitForConnected(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
        if (deadline.hasExpired())
            return false;
        // The holder may not be listening yet, so it waits 100 ms between tries.
        QThread::msleep(100);
    }
    socket.write(encodeMessage(items, activation));
    // Writes until every byte is out; each wait is bounded by what remains of the deadline.
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime()))))
            return false;
    // Disconnecting is what ends the message for the receiver. The result is true when the socket
    // closes at once or within a second.
    socket.disconnectFromServer();
    return socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(1000);
}
