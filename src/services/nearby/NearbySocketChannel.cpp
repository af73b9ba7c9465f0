#include "services/nearby/NearbySocketChannel.h"

namespace {

// Qt stops taking bytes from the kernel beyond this, so a fast peer and a slow disk cost no memory.
constexpr qint64 kReadBuffer = 1024 * 1024;

} // namespace

NearbySocketChannel::NearbySocketChannel(QTcpSocket *socket, QObject *parent) : NearbyChannel(parent), m_socket(socket)
{
    socket->setParent(this);
    socket->setReadBufferSize(kReadBuffer);
    connect(socket, &QTcpSocket::readyRead, this, &NearbyChannel::readyRead);
    connect(socket, &QTcpSocket::disconnected, this, &NearbyChannel::closed);
    // A peer that hangs up is reported by `disconnected` as well, after the bytes it sent last.
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error != QAbstractSocket::RemoteHostClosedError)
            Q_EMIT closed();
    });
}

qint64 NearbySocketChannel::bytesAvailable() const
{
    return m_socket ? m_socket->bytesAvailable() : 0;
}

QByteArray NearbySocketChannel::read(qint64 maxBytes)
{
    return m_socket ? m_socket->read(maxBytes) : QByteArray();
}

void NearbySocketChannel::write(const QByteArray &bytes)
{
    if (m_socket)
        m_socket->write(bytes);
}

bool NearbySocketChannel::isOpen() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void NearbySocketChannel::close()
{
    if (m_socket)
        m_socket->disconnectFromHost();
}

void NearbySocketChannel::abort()
{
    if (m_socket)
        m_socket->abort();
}
