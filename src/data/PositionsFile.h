#pragma once

#include "core/DateTime.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

// Where the user stopped in one video: the whole second to play on from, and when it was kept.
struct PlaybackPosition
{
    QString videoId;
    int seconds = 0;
    DateTime at;
    bool operator==(const PlaybackPosition &) const = default;
};

// The program's own small file of playback positions, kept beside the library file and apart from
// it, so that backups and the sibling programs never see them. The file is read as outside input:
// anything too large, not JSON or not shaped as this program writes it is left out, entry by entry
// where it can be, never a failure of the program.
class PositionsFile
{
public:
    // Far above what kMaxEntries entries take (about 100 bytes each); a larger file is not ours.
    static constexpr qsizetype kMaxBytes = 256 * 1024;
    // The most recent positions kept; older ones make way.
    static constexpr int kMaxEntries = 500;
    // Longer than any id this program makes (36 characters); anything longer is no id of ours.
    static constexpr qsizetype kMaxIdLength = 64;
    // Three weeks of video: beyond it a second is no position.
    static constexpr int kMaxSeconds = 3 * 7 * 24 * 3600;

    // The positions the bytes hold, most recent first, one per video (its most recent), at most
    // kMaxEntries. `fault` (when given) says why nothing could be read; empty when the text was
    // read, even if some entries were left out.
    [[nodiscard]] static std::vector<PlaybackPosition> decode(QByteArrayView bytes, QString *fault = nullptr);
    // The file's text for positions given most recent first.
    [[nodiscard]] static QByteArray encode(const std::vector<PlaybackPosition> &positions);
};
