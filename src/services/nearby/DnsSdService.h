#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// A DNS-SD service as registered, found or resolved. A found one carries what browsing told
// (name, type, perhaps TXT); a resolved one adds port, host name and addresses.
struct DnsSdService
{
    QString name;
    QString type;
    int port = 0;
    std::optional<QString> hostname;
    QStringList addresses;
    QList<QPair<QByteArray, QByteArray>> txt; // in the order registered

    [[nodiscard]] std::optional<QString> attribute(const QByteArray &key) const
    {
        for (const auto &entry : txt) {
            if (entry.first == key)
                return QString::fromUtf8(entry.second);
        }
        return std::nullopt;
    }
};
