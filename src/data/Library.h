#pragma once

#include "data/Folder.h"
#include "data/Video.h"

#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <vector>

// The in-memory library: every video (newest first) and every folder (in folder order). It owns
// the records, tells its listeners synchronously when anything changes and saves the whole file a
// moment after the last change.
class Library : public QObject
{
    Q_OBJECT

public:
    // An empty path means the user's library file, located when it is needed.
    explicit Library(QString filePath = {}, QObject *parent = nullptr);
    ~Library() override;

    // The start-up read. Never fails: an unreadable file is logged and the library starts with
    // what could be read before the fault.
    QCoro::Task<> load();
    // Fills the library from a document; throws on the first fault (records read before it stay).
    void decode(QByteArray bytes);
    [[nodiscard]] QByteArray encode() const;

    // Schedules a write of the whole file after the debounce delay; returns at once.
    void save();
    // Writes at once, on this thread, whatever a pending or running save would write. For quitting.
    void flush();
    // Touches the video when given one, notifies the listeners once and schedules a save.
    void changed(Video *video = nullptr);

    // Puts a new video in front of the list (the newest place); the caller reports the change.
    Video *prepend(std::unique_ptr<Video> video);

    [[nodiscard]] const std::vector<std::unique_ptr<Video>> &videos() const { return m_videos; }
    [[nodiscard]] const std::vector<std::unique_ptr<Folder>> &folders() const { return m_folders; }
    [[nodiscard]] bool isLoaded() const { return m_loaded; }
    [[nodiscard]] QString filePath() const;

    std::optional<QString> highlightId;
    QSet<QString> poppedIds;

    void setSaveDelay(std::chrono::milliseconds delay) { m_saveTimer.setInterval(delay); }

    // The consistent picture a save writes, taken on this thread when the save timer fires.
    struct Snapshot;
    [[nodiscard]] std::shared_ptr<Snapshot> takeSnapshot();

Q_SIGNALS:
    // The change notification: listeners rebuild from the library's current content.
    void libraryChanged();
    // A save reached the disk (or failed and was logged); mostly for tests and the quit path.
    void saveFinished(bool ok);

protected:
    // For the operations that change the lists.
    std::vector<std::unique_ptr<Video>> &mutableVideos() { return m_videos; }
    std::vector<std::unique_ptr<Folder>> &mutableFolders() { return m_folders; }

private:
    void writeSnapshot();
    QCoro::Task<> drainWrites();
    static QByteArray encodeRecords(const std::vector<Folder> &folders,
                                    const std::vector<std::shared_ptr<const Video>> &videos);
    static QString writeNow(const QString &path, const QByteArray &bytes, bool setAside);

    QString m_filePath;
    std::vector<std::unique_ptr<Video>> m_videos;
    std::vector<std::unique_ptr<Folder>> m_folders;
    bool m_loaded = false;
    // A change was reported without naming its video, so the next picture copies every record.
    bool m_unnamedEdits = true;
    // The file on disk could not be read; it is moved aside before the first save replaces it.
    bool m_setAsidePending = false;

    QTimer m_saveTimer;
    QThreadPool m_writer;
    bool m_writing = false;
    std::shared_ptr<Snapshot> m_nextWrite;
};
