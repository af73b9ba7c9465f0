#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// A peer found on the local network.
struct NearbyDevice
{
    QString id; // TXT `id`, else the service name
    QString name; // the service name, which is the name its user chose
    QString os = QStringLiteral("unknown");
    QStringList addresses; // best first
    int port = 0;
    std::optional<QString> hostname;
    int v = 1; // protocol version

    // The device type shown beside its name ("iPhone", "Linux", …; "Kavrel" for an unknown OS).
    [[nodiscard]] QString kind() const;
};
