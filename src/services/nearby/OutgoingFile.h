#pragma once

#include "services/nearby/TransferFile.h"

// A file to send: what the offer announces, and where it lies on this device.
struct OutgoingFile
{
    TransferFile file;
    QString path;
};
