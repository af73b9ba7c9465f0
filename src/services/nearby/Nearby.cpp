/*
 * Joins DNS-SD advertising, NearbyDiscovery, NearbyServer and NearbyClient into one sharing
 * service. start starts the server first, then advertises its port with a TXT record (id, os,
 * protocol version 2 and up to three local addresses) and browses; stop undoes all of it.
 * Transfers the server receives become IncomingTransfers, which are emitted on incoming or kept in
 * m_pending. accept gives the server the accepted files under a fresh transfer id and turns its
 * callbacks into ReceiveState changes. send picks the version-2 or version-1 client by the
 * device's protocol version.
 */
#include "services/nearby/Nearby.h"

#include "core/Log.h"

#include <QDir>
#include <QMetaMethod>
#include <QPointer>
#include <QRandomGenerator>
#include <QSysInfo>

namespace {

// Eight random bytes from the system generator, hex-encoded, give a 16-character id.
QString newTransferId()
{
    quint32 words[2];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

} // namespace

Nearby::Nearby(std::unique_ptr<DnsSd> dnsSd, QObject *parent)
    : QObject(parent), m_dnsSd(std::move(dnsSd)), m_discovery(m_dnsSd.get())
{
    connect(&m_discovery, &NearbyDiscovery::changed, this, &Nearby::changed);
}

Nearby::~Nearby()
{
    stopTransport();
}

void Nearby::start(const QString &id, const QString &name)
{
    m_ownId = id;
    m_discovery.setOwnId(id);
    m_ownName = name;
    // While running, start only updates the stored id and name; the advertisement keeps its old
    // values.
    if (!m_running)
        startTransport();
    Q_EMIT changed();
}

void Nearby::stop()
{
    stopTransport();
    Q_EMIT changed();
}

void Nearby::rename(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    // Stopping first is needed because start does not re-register a service that is already
    // running.
    stop();
    start(m_ownId, trimmed);
}

void Nearby::refresh()
{
    if (!m_running)
        return;
    // Every device seen so far is forgotten, and browsing again fills the list anew.
    m_discovery.clear();
    discover();
}

QList<NearbyDevice> Nearby::devices() const
{
    return m_discovery.devices();
}

void Nearby::startTransport()
{
    // If the server cannot start, m_running stays false and nothing is advertised or browsed.
    if (!m_server.start(m_ownId, [this](RawTransfer transfer) { onTransfer(std::move(transfer)); }))
        return; // logged by the server; nothing to advertise
    DnsSdService service;
    service.name = m_ownName;
    service.type = QString::fromLatin1(NearbyDiscovery::kServiceType);
    service.port = m_server.port();
    service.txt = {{"id", m_ownId.toUtf8()}, {"os", NearbyWire::osWord()}, {"v", "2"}};
    const QStringList addresses = NearbyServer::localAddresses();
    if (!addresses.isEmpty())
        service.txt.append({"ip", addresses.mid(0, 3).join(QLatin1Char(',')).toUtf8()});
    // Without discovery the server still takes transfers from peers that know its address.
    QString error;
    if (!m_dnsSd->registerService(service, &error))
        qCWarning(lcNearby).noquote() << "Kavrel nearby:" << error;
    // Counts as running even when registration failed, so that stopTransport still unregisters.
    m_running = true;
    discover();
}

void Nearby::stopTransport()
{
    m_discovery.stop();
    // Also after a failed registration: the facility may still hold it and advertise it once
    // its daemon appears, which must not happen to a device that stopped sharing.
    if (m_running)
        m_dnsSd->unregisterService();
    m_server.stop();
    m_running = false;
}

void Nearby::discover()
{
    QString error;
    if (!m_discovery.start(&error))
        qCWarning(lcNearby).noquote() << "Kavrel nearby:" << error;
}

void Nearby::onTransfer(RawTransfer transfer)
{
    // A transfer carrying this device's own id is declined at once and never shown.
    if (transfer.fromId == m_ownId) {
        if (transfer.answer)
            transfer.answer(std::nullopt);
        return;
    }
    IncomingTransfer offer{transfer.fromName, transfer.fromOs, transfer.body, transfer.answer};
    // With no receiver connected, the offer is kept for takePending. Its sender keeps waiting
    // until someone answers it or the server's wait runs out.
    if (isSignalConnected(QMetaMethod::fromSignal(&Nearby::incoming)))
        Q_EMIT incoming(offer);
    else
        m_pending.append(offer);
}

QList<IncomingTransfer> Nearby::takePending()
{
    return std::exchange(m_pending, {});
}

void Nearby::decline(const IncomingTransfer &transfer)
{
    if (transfer.answer)
        transfer.answer(std::nullopt);
}

void Nearby::accept(const IncomingTransfer &transfer)
{
    // A version-1 send cannot deliver files whatever its document lists: nothing to wait for.
    const QList<TransferFile> files = transfer.answer ? transfer.files() : QList<TransferFile>();
    if (files.isEmpty()) {
        if (transfer.answer)
            transfer.answer(QStringLiteral("none"));
        return;
    }
    // A folder that was set explicitly is created here; the default one comes from
    // NearbyServer::receiveFolder.
    QString folder = m_receiveFolder;
    if (folder.isEmpty())
        folder = NearbyServer::receiveFolder();
    else
        QDir().mkpath(folder);
    const QString id = newTransferId();
    qint64 total = 0;
    for (const TransferFile &file : files)
        total += file.size;
    const QString name = transfer.name;
    // Shared by all the per-file callbacks: it counts down from the number of files, and the call
    // that brings it to zero ends the receive.
    auto remaining = std::make_shared<int>(int(files.size()));
    auto anyFailed = std::make_shared<bool>(false);
    // Each callback compares its own id with m_receivingId. Once a newer accept or cancelReceive
    // replaces or clears that id, callbacks from the older receive change nothing.
    m_receivingId = id;
    setReceiveState(ReceiveState{name, 0, total, false, false, folder});

    // The callbacks may outlive this object; the QPointer turns them into no-ops once it is
    // destroyed.
    QPointer<Nearby> self(this);
    m_server.expect(
        id, files, folder,
        [self, id, name, total, folder] {
            // The callback without arguments ends the receive as done and failed.
            if (self && self->m_receivingId == id) {
                self->m_receivingId.reset();
                self->setReceiveState(ReceiveState{name, 0, total, true, true, folder});
            }
        },
        [self, id, name, total, folder, remaining, anyFailed](std::optional<QString> path) {
            if (!path)
                *anyFailed = true;
            // With three files, the third report brings the count to zero. The state then shows
            // all bytes received, and it is marked failed if any report lacked a path.
            if (--*remaining == 0 && self && self->m_receivingId == id) {
                self->m_receivingId.reset();
                self->setReceiveState(ReceiveState{name, total, total, true, *anyFailed, folder});
            }
        },
        [self, id, name, total, folder](qint64 bytes) {
            if (self && self->m_receivingId == id)
                self->setReceiveState(ReceiveState{name, bytes, total, false, false, folder});
        });
    // The sender starts uploading as soon as it hears the id, so the server is told to expect the
    // files before the answer goes out.
    if (transfer.answer)
        transfer.answer(id);
}

void Nearby::cancelReceive()
{
    if (!m_receivingId)
        return;
    // The id is cleared before the drop, so callbacks fired during the drop find no matching
    // receive.
    m_server.drop(*std::exchange(m_receivingId, std::nullopt));
    setReceiveState(std::nullopt);
}

void Nearby::clearReceiveState()
{
    if (m_receiveState && m_receiveState->done)
        setReceiveState(std::nullopt);
}

void Nearby::setReceiveState(std::optional<ReceiveState> state)
{
    // An equal state emits nothing, which keeps frequent progress calls with unchanged values
    // quiet.
    if (state == m_receiveState)
        return;
    m_receiveState = std::move(state);
    Q_EMIT receiveStateChanged();
}

QCoro::Task<SendResult> Nearby::send(NearbyDevice device, QByteArray document, std::shared_ptr<NearbyCancel> cancel,
    QList<OutgoingFile> files, std::function<void()> onAccepted, std::function<void(qint64, qint64)> onProgress)
{
    // Read before the first suspension, so a later rename or change of limits does not affect a
    // send already under way.
    const QString id = m_ownId;
    const QString name = m_ownName;
    const NearbyClient::Limits limits = m_clientLimits;
    // Only version-2 peers get the offer-and-upload exchange; for the others the files, the cancel
    // flag and both callbacks go unused.
    if (device.v > 1) {
        const SendResult result = co_await NearbyClient::deliver(std::move(device), std::move(document),
            std::move(files), std::move(cancel), id, name, std::move(onAccepted), std::move(onProgress), limits);
        co_return result;
    }
    // Such a peer knows nothing of files: only the links arrive.
    const bool sent = co_await NearbyClient::send(std::move(device), std::move(document), id, name, limits);
    if (sent)
        co_return SendResult::Done;
    co_return SendResult::Failed;
}

QString Nearby::defaultDeviceName()
{
    const QString host = QSysInfo::machineHostName().trimmed();
    // Falls back to "Kavrel" when the system reports no host name.
    return host.isEmpty() ? QStringLiteral("Kavrel") : host;
}

QString Nearby::deviceName(const QString &chosen)
{
    const QString trimmed = chosen.trimmed();
    return trimmed.isEmpty() ? defaultDeviceName() : trimmed;
}
