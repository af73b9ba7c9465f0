#pragma once

#include "data/Folder.h"
#include "data/Video.h"
#include "data/VideoIndex.h"

#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <vector>

enum class AddOutcome : quint8 { added, duplicate, invalid };

struct AddResult
{
    AddOutcome outcome;
    // The new video for added, the one already there for duplicate, none for invalid.
    Video *video = nullptr;
};

struct AddOptions
{
    // A category key: a built-in category's name or "custom:" and a user's category.
    std::optional<QString> category;
    bool favorite = false;
    QStringList folderIds;
    QString note;
    bool select = true;
    QStringList tags;
};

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

    // Adds the link unless the library holds its canonical key already; notifies once when added.
    AddResult add(const Link &link, const AddOptions &options = {});
    // The first video in library order with the link's canonical key.
    [[nodiscard]] Video *matching(const Link &link) const;
    [[nodiscard]] Video *withKey(const QString &canonicalKey) const;
    [[nodiscard]] Video *byId(const QString &id) const;
    [[nodiscard]] Folder *folder(const QString &id) const;
    // ("delete" in the interface's words; the name is taken by the language.)
    void deleteVideos(const QSet<QString> &ids);
    void setCategory(Video *video, const QString &key);
    void toggleFolder(Video *video, const Folder *folder);
    Folder *createFolder(const QString &name, const QString &symbol = QStringLiteral("folder"),
        const std::optional<QString> &id = std::nullopt);
    void deleteFolder(const Folder *folder);
    [[nodiscard]] QList<Video *> videosIn(const Folder *folder) const;
    // Category key to count, in the order of each key's first video.
    [[nodiscard]] QList<std::pair<QString, int>> categoryCounts() const;
    [[nodiscard]] QStringList customCategoryNames() const;
    [[nodiscard]] double totalDuration() const;
    [[nodiscard]] static double totalDuration(const QList<Video *> &videos);
    // Files the video into folders whose rules match; the caller reports the change.
    void applyFolderRules(Video &video) const;
    [[nodiscard]] static QStringList cleanTags(const QStringList &tags);

    // Puts a new video in front of the list (the newest place); the caller reports the change.
    Video *prepend(std::unique_ptr<Video> video);
    // Puts a new video where its creation time belongs (newest first); the caller reports the change.
    Video *insertByCreation(std::unique_ptr<Video> video);

    // Newest first. A deque, so a new video goes in front without moving the whole library.
    using VideoList = std::deque<std::unique_ptr<Video>>;
    [[nodiscard]] const VideoList &videos() const { return m_videos; }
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
    // Just before libraryChanged when the change names its video, so a listener can look at that
    // video alone instead of the whole library.
    void videoChanged(Video *video);
    // A save reached the disk (or failed and was logged); mostly for tests and the quit path.
    void saveFinished(bool ok);

private:
    [[nodiscard]] Video *firstInOrder(const VideoIndex::Candidates &candidates) const;
    void rebuildIndex();

    void writeSnapshot();
    QCoro::Task<> drainWrites();
    void encodeInto(rapidjson::StringBuffer &buffer) const;
    static void encodeRecords(rapidjson::StringBuffer &buffer, const std::vector<Folder> &folders,
                              const std::vector<std::shared_ptr<const Video>> &videos);
    static QString writeNow(const QString &path, QByteArrayView bytes, bool setAside);

    QString m_filePath;
    VideoList m_videos;
    std::vector<std::unique_ptr<Folder>> m_folders;
    VideoIndex m_index;
    bool m_loaded = false;
    // False only after a read stopped part-way and left the videos in document order.
    bool m_sortedByCreation = true;
    // A change was reported without naming its video, so the next picture copies every record.
    bool m_unnamedEdits = true;
    // The file on disk could not be read; it is moved aside before the first save replaces it.
    bool m_setAsidePending = false;

    QTimer m_saveTimer;
    QThreadPool m_writer;
    bool m_writing = false;
    std::shared_ptr<Snapshot> m_nextWrite;
};
