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

    // Bounds on what a peer may make us hold or wait for.
    struct Limits
    {
        qint64 headBytes = 16 * 1024; // request line and headers
        std::chrono::milliseconds idle{30000}; // a connection that sends nothing while we wait for it
        std::chrono::milliseconds answerWait{180000}; // an offer waiting for the user
        // Offers waiting at once (each may hold a 20 MB document); more are declined at once.
        int waitingOffers = 4;
    };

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

    QTcpServer m_server;
    QString m_ownId;
    TransferHandler m_onTransfer;
    Limits m_limits;
    QHash<QString, std::shared_ptr<NearbySession>> m_sessions;
    int m_waitingOffers = 0;
};
