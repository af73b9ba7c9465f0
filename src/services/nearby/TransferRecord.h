#pragma once

#include "services/nearby/TransferFile.h"

#include <QString>
#include <optional>

// One object record of a transfer document's `videos`: a link to import, or a file sent beside.
struct TransferRecord
{
    QString url; // "" when absent or not a text
    QString title;
    std::optional<TransferFile> file;
};
