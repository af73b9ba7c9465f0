#pragma once

#include "services/nearby/TransferFile.h"
#include "services/nearby/TransferRecord.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// An offer (or a version-1 send) waiting for the user's answer.
struct IncomingTransfer
{
    QString name; // the sender's device name
    QString os;
    QString body; // the transfer document
    std::function<void(std::optional<QString>)> answer; // empty for a version-1 send

    // The object records of the document's `videos`, in order; none when the body is malformed.
    [[nodiscard]] QList<TransferRecord> records() const;
    [[nodiscard]] int videoCount() const;
    [[nodiscard]] QList<TransferFile> files() const;
    [[nodiscard]] qint64 totalBytes() const;
};
