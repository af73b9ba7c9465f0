/*
 * Keeps a table of peers found by DNS-SD browsing. Each found service that is not this device is
 * resolved, and each resolved or updated record becomes a NearbyDevice stored under its id,
 * replacing any earlier entry. A lost service removes every entry of its name. Every change to the
 * table emits changed(), except stop(), which empties it silently.
 */
#include "services/nearby/NearbyDiscovery.h"

NearbyDiscovery::NearbyDiscovery(DnsSd *dnsSd, QObject *parent) : QObject(parent), m_dnsSd(dnsSd)
{
    connect(m_dnsSd, &DnsSd::found, this, [this](const DnsSdService &service) {
        // An empty own id filters nothing here. add() checks the id again after resolution, where
        // a missing TXT id falls back to the service name.
        if (m_ownId.isEmpty() || service.attribute("id") != m_ownId)
            m_dnsSd->resolve(service);
    });
    connect(m_dnsSd, &DnsSd::resolved, this, &NearbyDiscovery::add);
    connect(m_dnsSd, &DnsSd::updated, this, &NearbyDiscovery::add);
    connect(m_dnsSd, &DnsSd::lost, this, [this](const DnsSdService &service) {
        // Names are what the user sees; two entries of one name leave together.
        m_devices.removeIf([&](const auto &entry) { return entry.value().name == service.name; });
        Q_EMIT changed();
    });
}

bool NearbyDiscovery::start(QString *error)
{
    m_dnsSd->stopBrowsing();
    return m_dnsSd->browse(QString::fromLatin1(kServiceType), error);
}

void NearbyDiscovery::stop()
{
    m_dnsSd->stopBrowsing();
    m_devices.clear();
}

void NearbyDiscovery::clear()
{
    m_devices.clear();
    Q_EMIT changed();
}

QList<NearbyDevice> NearbyDiscovery::devices() const
{
    QList<NearbyDevice> list = m_devices.values();
    std::stable_sort(
        list.begin(), list.end(), [](const NearbyDevice &a, const NearbyDevice &b) { return a.name < b.name; });
    return list;
}

NearbyDevice NearbyDiscovery::deviceFrom(const DnsSdService &service)
{
    NearbyDevice device;
    device.id = service.attribute("id").value_or(service.name);
    device.name = service.name;
    device.os = service.attribute("os").value_or(QStringLiteral("unknown"));
    QStringList addresses;
    const auto add = [&](const QString &address) {
        if (!address.isEmpty() && !addresses.contains(address))
            addresses.append(address);
    };
    for (const QString &entry : service.attribute("ip").value_or(QString()).split(QLatin1Char(',')))
        add(entry.trimmed());
    for (const QString &address : service.addresses) {
        if (!address.contains(QLatin1Char(':')))
            add(address);
    }
    for (const QString &address : service.addresses)
        add(address);
    device.addresses = addresses;
    device.port = service.port;
    device.hostname = service.hostname;
    bool ok = false;
    // A missing or non-numeric `v` counts as version 1.
    const int v = service.attribute("v").value_or(QString()).trimmed().toInt(&ok);
    device.v = ok ? v : 1;
    return device;
}

void NearbyDiscovery::add(const DnsSdService &service)
{
    const NearbyDevice device = deviceFrom(service);
    if (!m_ownId.isEmpty() && device.id == m_ownId)
        return;
    // A record with the same id replaces the earlier one, so an update never duplicates a device.
    m_devices.insert(device.id, device);
    Q_EMIT changed();
}
