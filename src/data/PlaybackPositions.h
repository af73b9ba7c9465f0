#pragma once

#include "core/DateTime.h"
#include "data/PositionsFile.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <chrono>
#include <optional>

// Where the user stopped in the videos they started, to play on from there. A player reports its
// position as it plays; what is kept follows three rules: more than 30 s in and more than 30 s
// before the end keeps the position, the end (or the last 30 s) clears it, and the first 30 s
// keep nothing new (a look at the start does not lose where the user was).
//
// Kept in memory and written to the program's own file beside the library, at most every few
// seconds while a video plays, with the library's safe write (temporary file, flush, rename), on
// a thread of its own; whatever waits is written at once when the program quits. Without a file
// (tests of the interface alone) the positions live for the run only.
class PlaybackPositions : public QObject
{
    Q_OBJECT

public:
    // Seconds from the start, and before the end, within which nothing is kept.
    static constexpr double kMargin = 30;

    enum class Verdict : quint8 { keep, clear, nothingNew };
    // What a position means for a video of `duration` seconds (none: not known, so only the
    // player's own end clears it).
    [[nodiscard]] static Verdict verdict(double seconds, std::optional<double> duration);

    explicit PlaybackPositions(QObject *parent = nullptr);
    ~PlaybackPositions() override;

    // Reads the file (missing: nothing kept; broken: logged and ignored) and writes there from now on.
    void open(const QString &path);
    [[nodiscard]] QString filePath() const { return m_path; }

    // The player of a video of `duration` seconds is at `seconds`.
    void note(const QString &videoId, double seconds, std::optional<double> duration);
    // The player reached the end of the video.
    void finish(const QString &videoId);
    // The videos left the library: their positions go with them.
    void forget(const QStringList &videoIds);

    // The whole second to play on from; none when nothing is kept.
    [[nodiscard]] std::optional<int> position(const QString &videoId) const;
    [[nodiscard]] std::optional<DateTime> keptAt(const QString &videoId) const;
    [[nodiscard]] bool contains(const QString &videoId) const { return m_kept.contains(videoId); }
    // How far into the video the kept position is, from 0 (nothing kept or the length not known) to 1.
    [[nodiscard]] double progress(const QString &videoId, std::optional<double> duration) const;
    // The videos with a kept position, the most recently watched first.
    [[nodiscard]] QStringList recent() const;
    [[nodiscard]] int count() const { return int(m_kept.size()); }
    // Everything kept, most recent first, as the file holds it.
    [[nodiscard]] std::vector<PlaybackPosition> entries() const;

    // Writes what waits now, on this thread (quitting).
    void flush();
    // The longest a kept change waits for its write; writes are never closer together.
    void setWriteInterval(std::chrono::milliseconds interval) { m_timer.setInterval(interval); }

Q_SIGNALS:
    // The video's kept position appeared, moved to another second, or went.
    void changed(const QString &videoId);
    // The set of videos with a kept position, or which of them was watched last, changed: lists in
    // the order of recent() need more than the video's own row.
    void listChanged();
    // A write reached the disk (or failed and was logged).
    void written(bool ok);

private:
    struct Kept
    {
        int seconds = 0;
        DateTime at;
    };
    void keep(const QString &videoId, int seconds);
    void clear(const QString &videoId);
    void schedule();
    void writeNow();
    [[nodiscard]] QString mostRecent() const;

    QHash<QString, Kept> m_kept;
    QString m_path;
    QTimer m_timer;
    bool m_dirty = false;
    QThreadPool m_writer;
};
