#pragma once

#include "services/nearby/TransferFile.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTimer>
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
    int pending = 0; // announced files not yet told through onFile
    int uploading = 0; // uploads being written now
    // Runs while nothing comes for the session: a sender that went (its wait for the answer ran
    // out, it crashed, it left the network) never says so.
    std::shared_ptr<QTimer> expiry;
};
