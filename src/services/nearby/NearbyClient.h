#pragma once

#include "services/nearby/NearbyCancel.h"
#include "services/nearby/NearbyDevice.h"
#include "services/nearby/OutgoingFile.h"
#include "services/nearby/SendResult.h"

#include <QByteArray>
#include <QList>
#include <chrono>
#include <functional>
#include <memory>
#include <qcorotask.h>

// The sending side: offers a transfer to a peer and uploads its files, or hands links to a
// peer of the first protocol version.
class NearbyClient
{
public:
    struct Limits
    {
        std::chrono::milliseconds connect{6000};
        std::chrono::milliseconds answerWait{180000}; // the receiving user decides meanwhile
        std::chrono::milliseconds stall{60000}; // an upload or its answer making no progress
        std::chrono::milliseconds versionOne{6000}; // the whole version-1 exchange
    };

    // `onAccepted` once the receiver accepted; `onProgress(sent, total)` after every chunk.
    [[nodiscard]] static QCoro::Task<SendResult> deliver(NearbyDevice device, QByteArray document,
        QList<OutgoingFile> files, std::shared_ptr<NearbyCancel> cancel, QString myId, QString myName,
        std::function<void()> onAccepted, std::function<void(qint64, qint64)> onProgress, Limits limits);
    // The version-1 send: the links of `document` only.
    [[nodiscard]] static QCoro::Task<bool> send(
        NearbyDevice device, QByteArray document, QString myId, QString myName, Limits limits);

    [[nodiscard]] static qint64 sizeOf(const QString &path);
    // The device's addresses in order, then its host name without the trailing dot.
    [[nodiscard]] static QStringList hosts(const NearbyDevice &device);
};
