#pragma once

#include "services/nearby/MemoryDnsSd.h"
#include "services/nearby/NearbyDiscovery.h"

#include <memory>

// Makes a device's server known on an in-memory discovery network, as the program advertises
// itself; the device stays known while the returned object lives.
inline std::shared_ptr<MemoryDnsSd> advertiseInMemory(const std::shared_ptr<MemoryDnsSd::Network> &network,
    const QString &id, const QString &name, const QString &os, int v, quint16 port)
{
    auto dnsSd = std::make_shared<MemoryDnsSd>(network);
    DnsSdService service;
    service.name = name;
    service.type = QString::fromLatin1(NearbyDiscovery::kServiceType);
    service.port = port;
    service.addresses = {QStringLiteral("127.0.0.1")};
    service.txt = {{"id", id.toUtf8()}, {"os", os.toUtf8()}, {"v", QByteArray::number(v)}};
    QString error;
    if (!dnsSd->registerService(service, &error))
        return nullptr;
    return dnsSd;
}
