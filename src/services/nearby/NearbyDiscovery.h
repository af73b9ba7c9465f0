#pragma once

#include "services/nearby/DnsSd.h"
#include "services/nearby/NearbyDevice.h"

#include <QMap>
#include <QObject>

// The table of peers that service discovery reports, kept as it changes. Shared by the service,
// which advertises as well, and by tools that only look around.
class NearbyDiscovery : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kServiceType = "_kavrel._tcp";

    // `dnsSd` must outlive this object.
    explicit NearbyDiscovery(DnsSd *dnsSd, QObject *parent = nullptr);

    // This device's own id: a service carrying it is never resolved nor listed.
    void setOwnId(const QString &id) { m_ownId = id; }
    // Starts browsing again from nothing known; false with `error` set when discovery is unusable.
    bool start(QString *error);
    void stop();
    // Forgets every device (and says so); browsing goes on.
    void clear();

    // The known devices sorted by name.
    [[nodiscard]] QList<NearbyDevice> devices() const;
    // A device from a resolved service, as the table stores it.
    [[nodiscard]] static NearbyDevice deviceFrom(const DnsSdService &service);

Q_SIGNALS:
    void changed();

private:
    void add(const DnsSdService &service);

    DnsSd *m_dnsSd;
    QString m_ownId;
    QMap<QString, NearbyDevice> m_devices;
};
