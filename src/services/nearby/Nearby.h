#pragma once

#include "services/nearby/DnsSd.h"
#include "services/nearby/IncomingTransfer.h"
#include "services/nearby/NearbyClient.h"
#include "services/nearby/NearbyDevice.h"
#include "services/nearby/NearbyDiscovery.h"
#include "services/nearby/NearbyServer.h"
#include "services/nearby/ReceiveState.h"

#include <QMap>
#include <QObject>
#include <memory>
#include <optional>

// Makes this device visible to nearby ones, keeps the list of those it sees, turns their offers
// into IncomingTransfers, receives what the user accepts and sends to a chosen device.
class Nearby : public QObject
{
    Q_OBJECT

public:
    explicit Nearby(std::unique_ptr<DnsSd> dnsSd, QObject *parent = nullptr);
    ~Nearby() override;

    void start(const QString &id, const QString &name);
    void stop();
    void rename(const QString &name);
    void refresh();
    [[nodiscard]] bool running() const { return m_running; }
    // The name this device is advertised under (the last one started with; "" before any start).
    [[nodiscard]] QString name() const { return m_ownName; }
    [[nodiscard]] QList<NearbyDevice> devices() const;

    // Offers that came while nobody was connected to `incoming`; empties the list.
    [[nodiscard]] QList<IncomingTransfer> takePending();
    void accept(const IncomingTransfer &transfer);
    void decline(const IncomingTransfer &transfer);
    void cancelReceive();
    // Clears a finished receive state (the banner's "done").
    void clearReceiveState();
    [[nodiscard]] std::optional<ReceiveState> receiveState() const { return m_receiveState; }

    [[nodiscard]] QCoro::Task<SendResult> send(NearbyDevice device, QByteArray document,
        std::shared_ptr<NearbyCancel> cancel, QList<OutgoingFile> files, std::function<void()> onAccepted,
        std::function<void(qint64, qint64)> onProgress);

    [[nodiscard]] NearbyServer &server() { return m_server; }
    void setClientLimits(const NearbyClient::Limits &limits) { m_clientLimits = limits; }
    // Where accepted files go; the downloads folder's "Kavrel" unless set.
    void setReceiveFolder(const QString &folder) { m_receiveFolder = folder; }

    [[nodiscard]] static QString defaultDeviceName();
    // The name to advertise: the one the user chose, else the computer's.
    [[nodiscard]] static QString deviceName(const QString &chosen);

Q_SIGNALS:
    void changed(); // the device list or the running state
    void incoming(const IncomingTransfer &transfer);
    void receiveStateChanged();

private:
    void startTransport();
    void stopTransport();
    void discover();
    void onTransfer(RawTransfer transfer);
    void setReceiveState(std::optional<ReceiveState> state);

    std::unique_ptr<DnsSd> m_dnsSd;
    NearbyDiscovery m_discovery;
    NearbyServer m_server;
    NearbyClient::Limits m_clientLimits;
    QString m_receiveFolder;
    bool m_running = false;
    QString m_ownId;
    QString m_ownName;
    QList<IncomingTransfer> m_pending;
    std::optional<ReceiveState> m_receiveState;
    std::optional<QString> m_receivingId;
};
