#pragma once

#include "services/TransferFile.h"

// A file to send: what the offer announces, and where it lies on this device.
struct OutgoingFile
{
    TransferFile file;
    QString path;
};
