#pragma once

#include "services/nearby/DnsSd.h"

#include <QList>
#include <QPointer>
#include <memory>

// Service discovery inside one process: every instance made on the same network sees the
// services the others register. For tests and for running several devices side by side.
class MemoryDnsSd : public DnsSd
{
    Q_OBJECT

public:
    class Network;
    explicit MemoryDnsSd(std::shared_ptr<Network> network, QObject *parent = nullptr);
    ~MemoryDnsSd() override;

    [[nodiscard]] static std::shared_ptr<Network> newNetwork();

    bool registerService(const DnsSdService &service, QString *error) override;
    void unregisterService() override;
    bool browse(const QString &type, QString *error) override;
    void stopBrowsing() override;
    void resolve(const DnsSdService &found) override;

    // What the facility reports on its own: another announcement of a known service, or one
    // that appears or goes away without a registration here.
    void announce(const DnsSdService &service);
    void withdraw(const DnsSdService &service);

private:
    void appeared(const DnsSdService &service);
    void disappeared(const DnsSdService &service);

    std::shared_ptr<Network> m_network;
    std::optional<DnsSdService> m_registered;
    QString m_browsing;
};
