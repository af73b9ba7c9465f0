/*
 * Listens for peers on TCP, caps connections overall and per address, and gives each accepted
 * socket to a NearbyConnection parented to the server. Expected transfers are shared sessions
 * keyed by transfer id, each with a single-shot timer that gives the transfer up when nothing
 * comes for a while; connections look sessions up, touch and drop them. Offers waiting for the
 * user are counted against a limit, and incoming transfers go to the handler given to start().
 * Helpers pick the receive folder, list local addresses best first and choose a free file name.
 */
#include "services/nearby/NearbyServer.h"

#include "core/Log.h"
#include "services/nearby/NearbyConnection.h"
#include "services/nearby/NearbySocketChannel.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// File systems here take names of at most 255 bytes; room is kept for a " (k)" suffix.
constexpr qsizetype kNameBytes = 255 - 12;
// An extension longer than this is kept as part of the base when a long name is cut.
constexpr qsizetype kExtensionBytes = 32;

int addressRank(const QString &interfaceName, const QString &address)
{
    // Rank 0 for Wi-Fi interface names, 1 for the 192.168 and 10 private ranges, 2 for the rest;
    // lower ranks come first.
    if (interfaceName.startsWith(QLatin1String("wlan")) || interfaceName == QLatin1String("en0")
        || interfaceName.toLower().contains(QLatin1String("wi-fi")))
        return 0;
    if (address.startsWith(QLatin1String("192.168.")) || address.startsWith(QLatin1String("10.")))
        return 1;
    return 2;
}

// A name that would still not fit once a suffix is added is cut at a character boundary.
QString cutToBytes(QString text, qsizetype bytes)
{
    // Chopping one UTF-16 unit can leave a lone high surrogate, which goes too so no half
    // character remains.
    while (text.toUtf8().size() > bytes) {
        text.chop(1);
        if (!text.isEmpty() && text.back().isHighSurrogate())
            text.chop(1);
    }
    return text;
}

// A dangling symbolic link does not "exist" for QFileInfo, yet writing to it would create its
// target wherever it points.
bool taken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

// m_sync reports whether flushing a descriptor to disk succeeded.
NearbyServer::NearbyServer(QObject *parent) : QObject(parent), m_sync([](int fd) { return ::fsync(fd) == 0; })
{
    connect(&m_server, &QTcpServer::newConnection, this, &NearbyServer::acceptPending);
    connect(&m_server, &QTcpServer::acceptError, this, &NearbyServer::acceptFailed);
}

NearbyServer::~NearbyServer()
{
    stop();
    // Now, while the counts they give back still exist.
    qDeleteAll(findChildren<NearbyConnection *>(Qt::FindDirectChildrenOnly));
}

NearbyServer::Budget NearbyServer::descriptorBudget()
{
    rlimit limit{};
    // 1024 is used when the limit is unknown or unlimited, and huge limits are capped at 2^20.
    rlim_t files = 1024;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        files = limit.rlim_cur;
    files = std::min<rlim_t>(files, 1 << 20);
    // With a limit of 1024, the reserve is 256, giving (1024 − 256) / 3 = 256 connections and 64
    // per address. With 256, the reserve is 64, giving 64 connections and 16 per address. Results
    // are clamped to 4…4096.
    const rlim_t reserve = std::max<rlim_t>(64, files / 4);
    const int connections = int(std::clamp<rlim_t>(files > reserve ? (files - reserve) / 3 : 0, 4, 4096));
    return {connections, std::max(4, connections / 4)};
}

void NearbyServer::acceptPending()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        const QString peer = socket->peerAddress().toString();
        // A socket over either limit is closed at once rather than left queued, so the queue keeps
        // draining.
        if (m_connections >= m_limits.connections || m_perAddress.value(peer) >= m_limits.perAddress) {
            qCDebug(lcNearby).noquote() << "Kavrel nearby: too many connections; one from" << peer << "is closed";
            socket->abort();
            delete socket;
            continue;
        }
        ++m_connections;
        ++m_perAddress[peer];
        auto *connection = new NearbyConnection(new NearbySocketChannel(socket), this);
        // Counts go back when the connection object is destroyed, whatever ended it.
        connect(connection, &QObject::destroyed, this, [this, peer] {
            --m_connections;
            if (--m_perAddress[peer] <= 0)
                m_perAddress.remove(peer);
        });
    }
}

// With no descriptor left the socket of a new connection cannot be taken, and stays in the
// queue: trying again at once would only fail again as fast as it can. Accepting rests a moment
// while connections close, and then goes on.
void NearbyServer::acceptFailed(QAbstractSocket::SocketError error)
{
    qCDebug(lcNearby).noquote() << "Kavrel nearby: a connection could not be taken:" << m_server.errorString();
    // Only running out of resources pauses accepting; other errors are logged and accepting goes
    // on.
    if (error != QAbstractSocket::SocketResourceError && error != QAbstractSocket::TemporaryError)
        return;
    m_server.pauseAccepting();
    QTimer::singleShot(m_limits.acceptPause, this, [this] {
        // The check keeps stop() during the pause from being undone.
        if (m_server.isListening())
            m_server.resumeAccepting();
    });
}

bool NearbyServer::start(const QString &ownId, TransferHandler onTransfer, quint16 port)
{
    prepare(ownId, std::move(onTransfer));
    if (m_server.isListening())
        return true;
    // Listens on IPv4 only; when the given port is busy, any free port is taken instead.
    if (m_server.listen(QHostAddress::AnyIPv4, port))
        return true;
    qCDebug(lcNearby).noquote() << "Kavrel nearby: port" << port << "is not free:" << m_server.errorString();
    if (m_server.listen(QHostAddress::AnyIPv4, 0))
        return true;
    qCWarning(lcNearby).noquote() << "Kavrel nearby: the server could not listen:" << m_server.errorString();
    return false;
}

void NearbyServer::prepare(const QString &ownId, TransferHandler onTransfer)
{
    m_ownId = ownId;
    m_onTransfer = std::move(onTransfer);
}

void NearbyServer::serve(NearbyChannel *channel)
{
    // Channels given here are not counted against the connection limits.
    new NearbyConnection(channel, this);
}

void NearbyServer::stop()
{
    m_server.close();
    const auto connections = findChildren<NearbyConnection *>(Qt::FindDirectChildrenOnly);
    // Each connection closes itself; their counts come back through the destroyed handlers.
    for (NearbyConnection *connection : connections)
        connection->closeNow();
}

void NearbyServer::expect(const QString &transferId, const QList<TransferFile> &files, const QString &folder,
    std::function<void()> onCancel, std::function<void(std::optional<QString>)> onFile,
    std::function<void(qint64)> onProgress)
{
    auto session = std::make_shared<NearbySession>();
    session->folder = folder;
    for (const TransferFile &file : files)
        session->files.insert(file.id, file);
    session->onCancel = std::move(onCancel);
    session->onFile = std::move(onFile);
    session->onProgress = std::move(onProgress);
    // Files are keyed by id, so duplicate ids collapse and `pending` counts distinct ids.
    session->pending = int(session->files.size());
    session->expiry = std::make_shared<QTimer>();
    session->expiry->setSingleShot(true);
    session->expiry->setInterval(m_limits.sessionIdle);
    connect(session->expiry.get(), &QTimer::timeout, this, [this, transferId] { expire(transferId); });
    // With no files the timer never starts, so the session waits without limit.
    if (session->pending > 0)
        session->expiry->start();
    // The replaced session's timer is stopped; otherwise its expire(transferId) would find and
    // cancel the new session.
    if (const std::shared_ptr<NearbySession> old = m_sessions.value(transferId); old && old->expiry)
        old->expiry->stop();
    m_sessions.insert(transferId, std::move(session));
}

std::shared_ptr<NearbySession> NearbyServer::drop(const QString &transferId)
{
    std::shared_ptr<NearbySession> session = m_sessions.take(transferId);
    if (session && session->expiry)
        session->expiry->stop();
    return session;
}

void NearbyServer::touch(const std::shared_ptr<NearbySession> &session)
{
    // Each touch restarts the full idle interval, but only while files remain.
    if (session->expiry && session->pending > 0)
        session->expiry->start();
}

// The sender took the offer for refused, or went away between files: nothing more will come, so
// the transfer ends as the sender's cancel would end it.
void NearbyServer::expire(const QString &transferId)
{
    const std::shared_ptr<NearbySession> session = m_sessions.value(transferId);
    // Unknown or finished sessions are left alone.
    if (!session || session->pending <= 0)
        return;
    if (session->uploading > 0) {
        // A stalled upload is the connection's to end (its idle time-out); then this one runs again.
        session->expiry->start();
        return;
    }
    qCDebug(lcNearby).noquote() << "Kavrel nearby: nothing came for transfer" << transferId << "; it is given up";
    drop(transferId);
    // Partial files are removed only after the session left the table, so no connection finds it
    // again.
    for (const QString &path : std::as_const(session->partial))
        QFile::remove(path);
    if (session->onCancel)
        session->onCancel();
}

std::shared_ptr<NearbySession> NearbyServer::session(const QString &transferId) const
{
    return m_sessions.value(transferId);
}

bool NearbyServer::reserveWaitingOffer()
{
    // Returns false at the limit, and every true must be paired with releaseWaitingOffer().
    if (m_waitingOffers >= m_limits.waitingOffers)
        return false;
    ++m_waitingOffers;
    return true;
}

void NearbyServer::releaseWaitingOffer()
{
    --m_waitingOffers;
}

void NearbyServer::deliver(RawTransfer transfer)
{
    // Without a handler the transfer is answered at once with no value.
    if (m_onTransfer)
        m_onTransfer(std::move(transfer));
    else if (transfer.answer)
        transfer.answer(std::nullopt);
}

QString NearbyServer::receiveFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Documents stands in when the platform names no download folder.
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = base + QStringLiteral("/Kavrel");
    QDir().mkpath(folder);
    return folder;
}

QStringList NearbyServer::localAddresses()
{
    struct Entry
    {
        int rank;
        QString address;
    };
    QList<Entry> entries;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            // Loopback and link-local addresses are skipped; a peer on another machine could not
            // use them.
            if (ip.isNull() || ip.isLoopback() || ip.isLinkLocal())
                continue;
            const QString text = ip.toString();
            entries.append({addressRank(interface.name(), text), text});
        }
    }
    // Stable, so addresses of equal rank keep their interface order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.rank < b.rank; });
    QStringList result;
    for (const Entry &entry : std::as_const(entries))
        result.append(entry.address);
    return result;
}

QString NearbyServer::freeName(const QString &folder, const QString &name)
{
    static const QRegularExpression unsafe(QStringLiteral("[/\\\\:*?\"<>|]"));
    // Separators and characters Windows forbids become "-", so a name cannot leave the folder.
    QString clean = QString(name).replace(unsafe, QStringLiteral("-")).trimmed();
    // "." and ".." name the folder itself and its parent, never a file.
    if (clean.isEmpty() || clean == QLatin1String(".") || clean == QLatin1String(".."))
        clean = QStringLiteral("file");
    const qsizetype dot = clean.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 starts no extension: ".profile" stays whole as the base.
    QString base = dot >= 1 ? clean.left(dot) : clean;
    QString extension = dot >= 1 ? clean.mid(dot) : QString();
    // A name over 243 bytes is cut in its base so the extension survives, unless the extension is
    // over 32 bytes; then the whole name is cut with no extension.
    if (clean.toUtf8().size() > kNameBytes) {
        if (extension.toUtf8().size() > kExtensionBytes) {
            base = clean;
            extension.clear();
        }
        base = cutToBytes(base, kNameBytes - extension.toUtf8().size());
    }
    QString candidate = folder + QLatin1Char('/') + base + extension;
    // "photo.jpg" taken gives "photo (2).jpg", then "photo (3).jpg", until a path neither exists
    // nor is a link.
    for (int k = 2; taken(candidate); ++k)
        candidate = folder + QLatin1Char('/') + base + QStringLiteral(" (%1)").arg(k) + extension;
    return candidate;
}
