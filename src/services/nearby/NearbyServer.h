#pragma once

#include "services/nearby/NearbySession.h"
#include "services/nearby/NearbyWire.h"
#include "services/nearby/RawTransfer.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <chrono>
#include <memory>

class NearbyChannel;
class NearbyConnection;

// The HTTP side that answers peers: hello, offers that wait for the user's answer, uploads into
// accepted sessions, cancels, and the version-1 send. Everything runs on the owning thread.
class NearbyServer : public QObject
{
    Q_OBJECT

public:
    using TransferHandler = std::function<void(RawTransfer)>;
    // Makes a received file's contents durable (fsync); true when done. Runs on a worker thread.
    using Sync = std::function<bool(int fd)>;

    // Bounds on what a peer may make us hold or wait for.
    struct Limits
    {
        qint64 headBytes = 16 * 1024; // request line and headers
        std::chrono::milliseconds idle{30000}; // a connection that sends nothing while we wait for it
        std::chrono::milliseconds answerWait{180000}; // an offer waiting for the user
        // An accepted transfer from which no upload comes for this long, with files still to
        // come, is given up as failed.
        std::chrono::milliseconds sessionIdle{60000};
        // Offers waiting at once (each may hold a 20 MB document); more are declined at once.
        int waitingOffers = 4;
        // Open connections, in all and from one address: well within the descriptors the process
        // may open, so that peers holding connections open never leave the program without files
        // of its own, nor everyone else without an answer. A connection over either is closed at once.
        int connections = descriptorBudget().connections;
        int perAddress = descriptorBudget().perAddress;
        // How long accepting rests when the system has no descriptor left for a new connection.
        std::chrono::milliseconds acceptPause{500};
    };
    struct Budget
    {
        int connections;
        int perAddress;
    };
    // Connection caps from the process's limit of open files (RLIMIT_NOFILE): a reserve stays for
    // the program's own files, and each connection may hold three (its socket, a file being
    // received, and a moment's copy of that while it is synced).
    [[nodiscard]] static Budget descriptorBudget();

    explicit NearbyServer(QObject *parent = nullptr);
    ~NearbyServer() override;

    // Listens on all IPv4 interfaces at `port`, or at a port the system picks when that fails.
    // False when nothing could be bound.
    bool start(const QString &ownId, TransferHandler onTransfer, quint16 port = NearbyWire::kPort);
    // What `start` sets besides listening: for a server whose peers come only through `serve`.
    void prepare(const QString &ownId, TransferHandler onTransfer);
    // Answers the peer at the other end of `channel`, which the server takes over.
    void serve(NearbyChannel *channel);
    // Closes the server and every open connection at once.
    void stop();
    [[nodiscard]] bool isListening() const { return m_server.isListening(); }
    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }
    [[nodiscard]] QString ownId() const { return m_ownId; }

    void setLimits(const Limits &limits) { m_limits = limits; }
    [[nodiscard]] const Limits &limits() const { return m_limits; }
    // How a completed upload reaches the disk before its sender is told (tests watch it).
    void setSync(Sync sync) { m_sync = std::move(sync); }
    [[nodiscard]] const Sync &sync() const { return m_sync; }

    // Registers an accepted transfer, replacing one with the same id.
    void expect(const QString &transferId, const QList<TransferFile> &files, const QString &folder,
        std::function<void()> onCancel, std::function<void(std::optional<QString>)> onFile,
        std::function<void(qint64)> onProgress);
    // Forgets a session without telling the sender; its next upload is refused.
    std::shared_ptr<NearbySession> drop(const QString &transferId);
    [[nodiscard]] std::shared_ptr<NearbySession> session(const QString &transferId) const;

    // The downloads folder (documents when there is none) + "/Kavrel", created.
    [[nodiscard]] static QString receiveFolder();
    // This device's addresses, best first, without loopback and link-local ones.
    [[nodiscard]] static QStringList localAddresses();
    // A path inside `folder` that does not exist yet for a file a peer calls `name`.
    [[nodiscard]] static QString freeName(const QString &folder, const QString &name);

private:
    friend class NearbyConnection;
    [[nodiscard]] bool reserveWaitingOffer();
    void releaseWaitingOffer();
    void deliver(RawTransfer transfer);
    void acceptPending();
    // Something came for the session: its sender is still there.
    void touch(const std::shared_ptr<NearbySession> &session);
    void expire(const QString &transferId);
    void acceptFailed(QAbstractSocket::SocketError error);

    QTcpServer m_server;
    QString m_ownId;
    TransferHandler m_onTransfer;
    Limits m_limits;
    Sync m_sync;
    QHash<QString, std::shared_ptr<NearbySession>> m_sessions;
    int m_waitingOffers = 0;
    int m_connections = 0;
    QHash<QString, int> m_perAddress;
};
