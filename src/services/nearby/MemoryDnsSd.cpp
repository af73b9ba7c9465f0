/*
 * Simulates DNS-SD service discovery inside one process, where every instance made from the same
 * Network sees the others' registrations. Registering adds the service to the shared list and
 * tells each live member. Each member passes it on only if it matches the type it browses, and
 * then only on a later turn of the event loop. Unregistering removes the entry and tells the
 * members, which report it lost. Browsing replays the list as it stands. Resolving answers only
 * while browsing and only with entries still listed.
 */
#include "services/nearby/MemoryDnsSd.h"

#include <QTimer>

// Shared by every instance made from one newNetwork(). Members are held as QPointers, so the loops
// over them skip an instance that has gone away.
class MemoryDnsSd::Network
{
public:
    QList<QPointer<MemoryDnsSd>> members;
    QList<DnsSdService> services;
};

MemoryDnsSd::MemoryDnsSd(std::shared_ptr<Network> network, QObject *parent) :
    DnsSd(parent), m_network(std::move(network))
{
    m_network->members.append(this);
}

MemoryDnsSd::~MemoryDnsSd()
{
    unregisterService();
    m_network->members.removeAll(this);
}

std::shared_ptr<MemoryDnsSd::Network> MemoryDnsSd::newNetwork()
{
    return std::make_shared<Network>();
}

bool MemoryDnsSd::registerService(const DnsSdService &service, QString *)
{
    // Whatever was registered before is withdrawn first, so one instance advertises at most one
    // service at a time.
    unregisterService();
    m_registered = service;
    m_network->services.append(service);
    for (const auto &member : std::as_const(m_network->members)) {
        if (member)
            member->appeared(service);
    }
    return true;
}

void MemoryDnsSd::unregisterService()
{
    if (!m_registered)
        return;
    // Clearing m_registered before withdrawing makes a second call, such as the destructor's after
    // an explicit unregister, return at once.
    const DnsSdService service = *std::exchange(m_registered, std::nullopt);
    // Every listed entry with this name and port is removed.
    m_network->services.removeIf(
        [&](const DnsSdService &s) { return s.name == service.name && s.port == service.port; });
    withdraw(service);
}

bool MemoryDnsSd::browse(const QString &type, QString *)
{
    m_browsing = type;
    // Replaying the list lets a browser find services that were registered before it started
    // browsing.
    for (const DnsSdService &service : std::as_const(m_network->services))
        appeared(service);
    return true;
}

void MemoryDnsSd::stopBrowsing()
{
    m_browsing.clear();
}

void MemoryDnsSd::resolve(const DnsSdService &found)
{
    // Answers come from the event loop, as a real resolver's do.
    QTimer::singleShot(0, this, [this, found] {
        for (const DnsSdService &service : std::as_const(m_network->services)) {
            // After stopBrowsing nothing is emitted; several listed entries with the same name and
            // type each emit resolved.
            if (service.name == found.name && service.type == found.type && !m_browsing.isEmpty())
                Q_EMIT resolved(service);
        }
    });
}

void MemoryDnsSd::announce(const DnsSdService &service)
{
    if (!m_browsing.isEmpty() && service.type == m_browsing)
        Q_EMIT updated(service);
}

void MemoryDnsSd::withdraw(const DnsSdService &service)
{
    for (const auto &member : std::as_const(m_network->members)) {
        if (member)
            member->disappeared(service);
    }
}

void MemoryDnsSd::appeared(const DnsSdService &service)
{
    if (m_browsing.isEmpty() || service.type != m_browsing)
        return;
    // The port is left out, so a browser learns it only through resolve.
    DnsSdService found;
    found.name = service.name;
    found.type = service.type;
    found.txt = service.txt;
    // Because the emission is queued with this as the context, it comes after registerService or
    // browse has returned, and never for an instance destroyed in the meantime.
    QTimer::singleShot(0, this, [this, found] { Q_EMIT this->found(found); });
}

void MemoryDnsSd::disappeared(const DnsSdService &service)
{
    if (m_browsing.isEmpty() || service.type != m_browsing)
        return;
    QTimer::singleShot(0, this, [this, service] { Q_EMIT lost(service); });
}
