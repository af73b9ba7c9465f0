#pragma once

#include "data/Folder.h"
#include "data/Video.h"

#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <qcorotask.h>
#include <rapidjson/stringbuffer.h>
#include <vector>

// Writes the library file: a moment after the last change (and at least every so often while
// changes keep coming), one write at a time on a thread of its own so a large library never
// stalls the window, from a picture of the records taken on the library's thread. An unreadable
// file found at start is moved aside by the first write rather than replaced. Failures are logged
// each time and told once per run of them.
class LibraryWriter : public QObject
{
    Q_OBJECT

public:
    // The consistent picture one write puts on disk.
    struct Snapshot
    {
        std::vector<Folder> folders;
        std::vector<std::shared_ptr<const Video>> videos;
        QString path;
        bool setAside = false;
    };
    // Names the file; may throw when it cannot be located.
    using FilePath = std::function<QString()>;
    // Takes the picture, without its path.
    using TakeSnapshot = std::function<std::shared_ptr<Snapshot>()>;
    // Encodes a picture as the file's document; called on the writer's thread.
    using EncodeSnapshot = std::function<void(rapidjson::StringBuffer &, const Snapshot &)>;
    // Encodes the whole library as it stands, for the write at quitting.
    using EncodeAll = std::function<void(rapidjson::StringBuffer &)>;

    LibraryWriter(FilePath path, TakeSnapshot take, EncodeSnapshot encode, EncodeAll encodeAll, QObject *parent = nullptr);
    ~LibraryWriter() override;

    // Schedules a write after the quiet time; returns at once.
    void schedule();
    // Writes at once, on this thread, whatever a pending or running write would write.
    void flush();
    // The file on disk could not be read: the next write moves it aside first.
    void setAsideFirst(bool setAside) { m_setAsidePending = setAside; }

    // The quiet time after the last change before the file is written, and the longest a change
    // waits for its write while changes keep coming.
    void setDelay(std::chrono::milliseconds delay) { m_saveTimer.setInterval(delay); }
    void setCeiling(std::chrono::milliseconds ceiling) { m_ceilingTimer.setInterval(ceiling); }

Q_SIGNALS:
    // A write reached the disk (or failed and was logged).
    void finished(bool ok);
    // A write failed after the last one succeeded; the text is the error.
    void failed(const QString &error);

private:
    void writeSnapshot();
    QCoro::Task<> drainWrites();
    void finishedWith(const QString &error);
    static QString writeNow(const QString &path, QByteArrayView bytes, bool setAside);

    FilePath m_path;
    TakeSnapshot m_take;
    EncodeSnapshot m_encode;
    EncodeAll m_encodeAll;
    QTimer m_saveTimer;
    QTimer m_ceilingTimer;
    // The file on disk could not be read; it is moved aside before the first write replaces it.
    bool m_setAsidePending = false;
    // The last write failed; the user has been told and is not told again until one succeeds.
    bool m_failing = false;
    QThreadPool m_thread;
    bool m_writing = false;
    std::shared_ptr<Snapshot> m_next;
};
