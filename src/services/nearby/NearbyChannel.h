#pragma once

#include <QByteArray>
#include <QObject>

// The byte stream to one peer as a server connection sees it. On the network it is a TCP socket;
// tests and the fuzzer hand bytes over in memory, cut wherever they like.
class NearbyChannel : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    [[nodiscard]] virtual qint64 bytesAvailable() const = 0;
    virtual QByteArray read(qint64 maxBytes) = 0;
    virtual void write(const QByteArray &bytes) = 0;
    // True while what is written can still reach the peer.
    [[nodiscard]] virtual bool isOpen() const = 0;
    // Ends the stream once what was written has gone out.
    virtual void close() = 0;
    // Ends the stream at once; what was not sent yet is lost.
    virtual void abort() = 0;

Q_SIGNALS:
    void readyRead();
    // The stream ended: the peer went away, it broke, or it was closed here.
    void closed();
};
