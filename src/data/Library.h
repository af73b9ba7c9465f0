#pragma once

#include "data/Folder.h"
#include "data/LibraryWriter.h"
#include "data/PendingChanges.h"
#include "data/Video.h"
#include "data/VideoFields.h"
#include "data/VideoIndex.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <vector>

struct EarlyRecords;
struct LibraryContents;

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
    //
    // A file in the program's own layout gives its folders and first videos early, while the rest
    // is still being read: they become the library's records at once (told as folders changed and
    // videos inserted, not a reset), so screens show them and the user can open or change them
    // through the usual calls. isLoaded() stays false until the whole file is in; a count taken
    // meanwhile is not the library's. The end of the read is told as a reset as ever, with those
    // records, as they are then, at the head of the list.
    QCoro::Task<> load();
    // Fills the library from a document; throws on the first fault (records read before it stay).
    void decode(QByteArray bytes);
    [[nodiscard]] QByteArray encode() const;

    // Schedules a write of the whole file after the debounce delay; returns at once.
    void save();
    // Writes at once, on this thread, whatever a pending or running save would write. For quitting.
    void flush();
    // Touches the video when given one, tells the listeners (the named fields of that video, or a
    // reset when no video is named) and schedules a save. For services that own a record's
    // pipeline; screens change videos through edit and the intent setters below.
    void changed(Video *video = nullptr, VideoFields fields = VideoField::all);
    // The one way for screens to change a video: the function edits the record, then the library
    // touches it, keeps its index and tells the listeners which fields changed. False when no
    // video has the id (nothing is called).
    bool edit(const QString &id, VideoFields fields, const std::function<void(Video &)> &change);
    // The intents screens name most. Each is false when no video has the id and tells nothing
    // when the value is what the video has already.
    bool setFavorite(const QString &id, bool favorite);
    bool setWatched(const QString &id, bool watched);
    bool setNote(const QString &id, const QString &note);
    // Cleaned as cleanTags does.
    bool setTags(const QString &id, const QStringList &tags);
    // A title the user wrote; an empty one gives the fetched title back (the sorter fetches it
    // again).
    bool setTitle(const QString &id, const QString &title);

    // Adds the link unless the library holds its canonical key already; tells videosInserted when added.
    AddResult add(const Link &link, const AddOptions &options = {});
    // What add works out from the link alone, without looking at any library: pure work that any
    // thread may do ahead of time (an import prepares thousands of links this way).
    struct PreparedAdd
    {
        QString key;
        // None when the link has no host.
        std::unique_ptr<Video> video;
    };
    [[nodiscard]] static PreparedAdd prepareAdd(const Link &link, const AddOptions &options);
    // add with what prepareAdd made of a link: the same checks and the same outcome.
    AddResult add(PreparedAdd prepared, bool select);
    // The first video in library order with the link's canonical key.
    [[nodiscard]] const Video *matching(const Link &link) const;
    [[nodiscard]] const Video *withKey(const QString &canonicalKey) const;
    [[nodiscard]] const Video *byId(const QString &id) const;
    // The record behind a video this library answered, to be changed in place and then reported
    // with changed(video, fields). For services that own a record's pipeline (the sorter, the
    // import); none for a video that is not in the library (any more).
    [[nodiscard]] Video *editable(const Video *video);
    [[nodiscard]] const Folder *folder(const QString &id) const;
    // ("delete" in the interface's words; the name is taken by the language.)
    void deleteVideos(const QSet<QString> &ids);
    // A video a delete took away, with the place it had in the list, so it can be put back.
    struct Removed
    {
        qsizetype index = 0;
        Video video;
    };
    // deleteVideos that hands back copies of what left, in the order they stood.
    [[nodiscard]] std::vector<Removed> takeVideos(const QSet<QString> &ids);
    // Puts back what takeVideos took: each record as it was, at its old place when the list
    // around it still allows that (else where its creation time belongs), in the folders that
    // still exist. A video whose id or link is in the library again stays out. Told as one
    // insertion; answers how many came back.
    int restoreVideos(std::vector<Removed> removed);
    // False when no video has the id; a key the video has already (chosen by hand) tells nothing.
    bool setCategory(const QString &id, const QString &key);
    // Takes the video out of the folder when it is in it, else puts it in. False when either is missing.
    bool toggleFolder(const QString &videoId, const QString &folderId);
    // A new folder at the end; the caller may fill in its rules before anything else happens.
    Folder *createFolder(const QString &name, const QString &symbol = QStringLiteral("folder"),
        const std::optional<QString> &id = std::nullopt);
    // Changes a folder's own fields (name, symbol, rules) and tells foldersChanged. False when no
    // folder has the id.
    bool editFolder(const QString &id, const std::function<void(Folder &)> &change);
    // The videos stay; each loses the folder. False when no folder has the id.
    bool deleteFolder(const QString &folderId);
    [[nodiscard]] QList<Video *> videosIn(const Folder *folder) const;
    // Category key to count, in the order of each key's first video.
    [[nodiscard]] QList<std::pair<QString, int>> categoryCounts() const;
    [[nodiscard]] QStringList customCategoryNames() const;
    [[nodiscard]] double totalDuration() const;
    [[nodiscard]] static double totalDuration(const QList<Video *> &videos);
    // Files the video into folders whose rules match; the caller reports the change.
    void applyFolderRules(Video &video) const;
    [[nodiscard]] static QStringList cleanTags(const QStringList &tags);

    // Puts a new video in front of the list (the newest place) and tells it as inserted.
    Video *prepend(std::unique_ptr<Video> video);
    // Puts a new video where its creation time belongs (newest first) and tells it as inserted.
    Video *insertByCreation(std::unique_ptr<Video> video);

    // Newest first. A deque, so a new video goes in front without moving the whole library.
    using VideoList = std::deque<std::unique_ptr<Video>>;
    [[nodiscard]] const VideoList &videos() const { return m_videos; }
    [[nodiscard]] const std::vector<std::unique_ptr<Folder>> &folders() const { return m_folders; }
    [[nodiscard]] bool isLoaded() const { return m_loaded; }
    [[nodiscard]] QString filePath() const;

    std::optional<QString> highlightId;
    QSet<QString> poppedIds;

    // The quiet time after the last change before the file is written, and the longest a change
    // waits for its write while changes keep coming.
    void setSaveDelay(std::chrono::milliseconds delay) { m_writer.setDelay(delay); }
    void setSaveCeiling(std::chrono::milliseconds ceiling) { m_writer.setCeiling(ceiling); }

    // The consistent picture a save writes, taken on this thread when the save timer fires.
    [[nodiscard]] std::shared_ptr<LibraryWriter::Snapshot> takeSnapshot();

    // Changes made while a batch is open are told once, when the outermost batch closes: what
    // was added and is still there, what was there before and is gone, and what changed in the
    // videos that were there all along. Records removed meanwhile stay alive until then, so a
    // listener never holds a freed record between two notifications.
    class Batch
    {
    public:
        explicit Batch(Library &library);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        Library &m_library;
    };
    [[nodiscard]] bool inBatch() const { return m_batchDepth > 0; }

Q_SIGNALS:
    // At the grain of the change; a listener updates the rows concerned. Ids are in library order
    // (removed ones in the order they left). Videos now in the list that were not in it before.
    void videosInserted(const QStringList &ids);
    // Videos gone from videos(); their records live until every listener has been told.
    void videosRemoved(const QStringList &ids);
    // Videos still in the list whose fields changed.
    void videosChanged(const QStringList &ids, VideoFields fields);
    // The folder list, or a folder's own fields (not which videos it holds: that is the videos'
    // folders field).
    void foldersChanged();
    // Anything may differ (the start-up read, a change that names no video): listeners rebuild.
    void libraryReset();
    // A save reached the disk (or failed and was logged); mostly for tests and the quit path.
    void saveFinished(bool ok);
    // A save failed after the last one succeeded (told once per run of failures); the text is the
    // error. The next change tries again.
    void saveFailed(const QString &error);

private:
    void closeBatch();
    void tell(PendingChanges pending);
    [[nodiscard]] QStringList idsInOrder(const QSet<const Video *> &videos) const;

    [[nodiscard]] Video *firstInOrder(const VideoIndex::Candidates &candidates) const;
    void rebuildIndex();
    // Takes what a read of the file gave; throws the read's fault once the records before it are in.
    void adopt(LibraryContents &&contents);
    // What the user did while load() read the file joins what it read: videos and folders made
    // meanwhile are added to the contents, those the file holds already go to `dropped`.
    void joinMeanwhile(LibraryContents &contents, std::vector<std::unique_ptr<Video>> &dropped);
    // The first records of the file, handed over while the rest is read; see load().
    void takeEarly(EarlyRecords &&records);
    // A read that failed after handing its first records over takes them back: the library is then
    // what it would have been had nothing been handed over.
    void dropEarly(std::vector<std::unique_ptr<Video>> &dropped);

    void encodeInto(rapidjson::StringBuffer &buffer) const;
    static void encodeSnapshot(rapidjson::StringBuffer &buffer, const LibraryWriter::Snapshot &snapshot);

    QString m_filePath;
    VideoList m_videos;
    std::vector<std::unique_ptr<Folder>> m_folders;
    VideoIndex m_index;
    bool m_loaded = false;
    // While load() reads the file, the file on disk is the library: nothing is written over it
    // until the records are in, and a save asked for meanwhile happens then.
    bool m_loading = false;
    bool m_saveAfterLoad = false;
    // Records the file gave early that are still in the list, and the ids of the folders it gave
    // early; both only until the read ends.
    QSet<const Video *> m_early;
    QSet<QString> m_earlyFolderIds;
    // False only after a read stopped part-way and left the videos in document order.
    bool m_sortedByCreation = true;
    // A change was reported without naming its video, so the next picture copies every record.
    bool m_unnamedEdits = true;

    int m_batchDepth = 0;
    PendingChanges m_pending;

    LibraryWriter m_writer;
};
