#pragma once

#include "services/nearby/OutgoingFile.h"

#include <QByteArray>
#include <QList>

class Library;
class Video;

// The body of an offer: a backup of the videos being sent whose video list ends with one record
// per file, so that a receiver of any version imports the links and sees the files.
class TransferDocument
{
public:
    // Compact JSON; folders are those of `library` that the videos are in.
    [[nodiscard]] static QByteArray make(
        const Library &library, const QList<const Video *> &videos, const QList<OutgoingFile> &files);
    // A file of this device to send as the `index`-th of its list: its id is the time in
    // microseconds and that place, which keeps ids unique within an offer.
    [[nodiscard]] static OutgoingFile outgoing(const QString &path, int index);
};
