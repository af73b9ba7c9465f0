/*
 * Adapts a QTcpSocket to the NearbyChannel interface by forwarding each call to the socket; once
 * the socket is gone, reads come back empty and writes, closes and aborts do nothing.
 */
#pragma once

#include "services/nearby/NearbyChannel.h"

#include <QPointer>
#include <QTcpSocket>

// A peer on the network.
class NearbySocketChannel : public NearbyChannel
{
    Q_OBJECT

public:
    // Takes `socket` over.
    explicit NearbySocketChannel(QTcpSocket *socket, QObject *parent = nullptr);

    [[nodiscard]] qint64 bytesAvailable() const override;
    QByteArray read(qint64 maxBytes) override;
    void write(const QByteArray &bytes) override;
    [[nodiscard]] bool isOpen() const override;
    void close() override;
    void abort() override;

private:
    // QPointer turns null when the socket is destroyed, and every method checks it before use.
    QPointer<QTcpSocket> m_socket;
};
