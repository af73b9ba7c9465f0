#pragma once

#include "services/nearby/TransferFile.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// One accepted incoming transfer: where its uploads go and whom to tell about them.
struct NearbySession
{
    QString folder;
    QHash<QString, TransferFile> files; // by file id
    std::function<void(qint64)> onProgress; // bytes received so far in the whole session
    std::function<void(std::optional<QString>)> onFile; // the written file, or none when it failed
    std::function<void()> onCancel; // the sender gave up
    qint64 received = 0; // bytes of the completed uploads
    QStringList partial; // files of uploads that broke off, removed if the sender cancels
};
