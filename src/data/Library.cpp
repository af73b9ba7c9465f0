/*
 * Keeps the library's folders and videos as owned lists, with an index by canonical key and id,
 * and a writer that saves a snapshot of them. load reads the file on a worker; records the reader
 * gives early are shown at once, and at the end the file's contents are joined with whatever the
 * user made meanwhile. Every edit runs inside a Batch: nested batches only count depth, and when
 * the outermost closes, the pending changes are saved and then told to listeners as signals.
 * takeSnapshot gives the writer copies, reusing the frozen copy of each video not touched since
 * the last snapshot.
 */
#include "data/Library.h"

#include "core/Fmt.h"
#include "core/L10n.h"
#include "core/LanguageNotifier.h"
#include "core/LinkParser.h"
#include "core/Log.h"
#include "data/JsonFields.h"
#include "data/LibraryReader.h"
#include "data/Storage.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <exception>
#include <qcorosignal.h>

namespace {

// Serves both the live lists and writer snapshots; folderOf and videoOf turn each element, whether
// a pointer or a value, into a reference. The output keeps list order:
// {"app":"Kavrel","version":1,"folders":[…],"videos":[…]}.
template <class Folders, class Videos, class FolderOf, class VideoOf>
void encodeDocument(
    rapidjson::StringBuffer &buffer, const Folders &folders, const Videos &videos, FolderOf folderOf, VideoOf videoOf)
{
    // A video takes about 1.3 KB; reserving once saves copying the document while it grows.
    buffer.Reserve(size_t(videos.size()) * 1800 + 256);
    JsonWriter w(buffer);
    w.StartObject();
    w.Key("app");
    w.String("Kavrel");
    w.Key("version");
    w.Int(1);
    w.Key("folders");
    w.StartArray();
    for (const auto &folder : folders)
        folderOf(folder).toJson(w);
    w.EndArray();
    w.Key("videos");
    w.StartArray();
    for (const auto &video : videos)
        videoOf(video).toJson(w);
    w.EndArray();
    w.EndObject();
}

// A read of the library file on a worker: what it gave, or what it threw. The worker gives at most
// two of these: the first records, when the file allows (see LibraryReader::read), then the read.
struct FileRead
{
    std::optional<EarlyRecords> early;
    std::optional<LibraryContents> contents;
    // An exception caught on the worker, rethrown by load on the main thread.
    std::exception_ptr error;
};

// Each early batch is added as a result of its own while the file is read, and the final FileRead
// is always added last, whether it holds contents or an error. A missing or empty file gives a
// final FileRead with neither.
void readFile(QPromise<std::shared_ptr<FileRead>> &promise, const QString &path)
{
    auto read = std::make_shared<FileRead>();
    try {
        if (auto bytes = readLibrary(path); bytes && !bytes->isEmpty())
            read->contents = LibraryReader::read(std::move(*bytes), [&promise](EarlyRecords records) {
                auto early = std::make_shared<FileRead>();
                early->early = std::move(records);
                promise.addResult(std::move(early));
            });
    } catch (...) {
        read->error = std::current_exception();
    }
    promise.addResult(std::move(read));
}

} // namespace

// The writer gets callbacks for the path, for taking a snapshot, and for encoding either a
// snapshot or the live lists.
Library::Library(QString filePath, QObject *parent)
    : QObject(parent), m_filePath(std::move(filePath)),
      m_writer([this] { return this->filePath(); }, [this] { return takeSnapshot(); }, &Library::encodeSnapshot,
          [this](rapidjson::StringBuffer &buffer) { encodeInto(buffer); })
{
    connect(&m_writer, &LibraryWriter::finished, this, &Library::saveFinished);
    connect(&m_writer, &LibraryWriter::failed, this, &Library::saveFailed);
    // A search for a category's name finds it in the language the interface now speaks.
    connect(L10n::notifier(), &LanguageNotifier::languageChanged, this, [this] {
        for (const auto &video : m_videos)
            video->forgetSearchText();
    });
}

Library::~Library() = default;

QString Library::filePath() const
{
    // An empty path given at construction means the default library file.
    return m_filePath.isEmpty() ? libraryFilePath() : m_filePath;
}

// m_loading holds saves back (save sets m_saveAfterLoad instead) and lets takeEarly accept records
// until the read is joined.
QCoro::Task<> Library::load()
{
    // The coroutine resumes after an await; if the library was destroyed meanwhile, it returns
    // before touching any member.
    QPointer<Library> self(this);
    m_loading = true;
    // Records made while the file was read that it already held; listeners may hold them until
    // they hear of the reset.
    std::vector<std::unique_ptr<Video>> dropped;
    QString path;
    try {
        path = filePath();
        // Read and parsed on a worker, so the window stays responsive meanwhile; only handing the
        // records over happens here.
        QFutureWatcher<std::shared_ptr<FileRead>> watcher;
        // Fires on the main thread for each result. Early parts go to takeEarly, and the exchange
        // leaves nullopt so no part is taken twice; the final part has no early records and is
        // passed over here.
        connect(&watcher, &QFutureWatcherBase::resultReadyAt, this, [this, &watcher](int at) {
            if (const auto part = watcher.resultAt(at); part->early)
                takeEarly(std::move(*std::exchange(part->early, std::nullopt)));
        });
        watcher.setFuture(QtConcurrent::run(readFile, path));
        co_await qCoro(&watcher, &QFutureWatcherBase::finished);
        if (!self)
            co_return;
        // The last result is the final read, because readFile always adds it after every early
        // batch.
        const auto read = watcher.future().resultAt(watcher.future().resultCount() - 1);
        if (read->error)
            std::rethrow_exception(read->error);
        if (read->contents) {
            QElapsedTimer joining;
            joining.start();
            joinMeanwhile(*read->contents, dropped);
            adopt(std::move(*read->contents));
            qCInfo(lcStartup).noquote() << "Kavrel: start-up: records joined in" << joining.elapsed() << "ms";
        }
    } catch (const std::exception &error) {
        qCWarning(lcLibrary).noquote() << "Kavrel: library could not be read:" << QString::fromStdString(error.what());
        // Set to true only when a file actually exists at the path that failed to read.
        m_writer.setAsideFirst(!path.isEmpty() && QFileInfo::exists(path));
    }
    // Runs on both paths. After a successful join the early sets are already empty, so it returns
    // at once; after a failure it removes the records given early by the file that could not be
    // read.
    dropEarly(dropped);
    m_loading = false;
    m_loaded = true;
    QElapsedTimer telling;
    telling.start();
    Q_EMIT libraryReset();
    qCInfo(lcStartup).noquote() << "Kavrel: start-up: the read told in" << telling.elapsed() << "ms";
    // A save asked for during the load runs once, now that the load's results are in place.
    if (std::exchange(m_saveAfterLoad, false))
        save();
}

// Moves the current lists, which hold the early records and anything made meanwhile, into the
// contents read from the file. Afterwards m_folders is empty, and so are m_videos and m_index when
// the videos were read; adopt then takes the contents over.
void Library::joinMeanwhile(LibraryContents &contents, std::vector<std::unique_ptr<Video>> &dropped)
{
    const bool hadEarly = !m_earlyFolderIds.isEmpty() || !m_early.isEmpty();
    const auto newerFirst = [](const auto &a, const auto &b) { return a->createdAt > b->createdAt; };
    // The file's folders given early are the file's, as the user left them, before the rest.
    if (hadEarly) {
        // Early folders leave m_folders as null slots, which are erased below; they go first,
        // followed by the rest of the file's folders.
        std::vector<std::unique_ptr<Folder>> read;
        QSet<QString> kept;
        for (auto &folder : m_folders) {
            if (m_earlyFolderIds.contains(folder->id)) {
                kept.insert(folder->id);
                read.push_back(std::move(folder));
            }
        }
        std::erase(m_folders, nullptr);
        for (auto &folder : contents.folders)
            read.push_back(std::move(folder));
        contents.folders = std::move(read);
        // When the read is complete, file order is restored by sortIndex; the stable sort keeps
        // the order above among equal indexes.
        if (contents.complete)
            std::stable_sort(contents.folders.begin(), contents.folders.end(),
                [](const auto &a, const auto &b) { return a->sortIndex < b->sortIndex; });
        // A folder deleted meanwhile leaves the videos read after it was.
        const QSet<QString> gone = m_earlyFolderIds - kept;
        if (!gone.isEmpty())
            for (const auto &video : contents.videos)
                video->folderIds.removeIf([&](const QString &id) { return gone.contains(id); });
        m_earlyFolderIds.clear();
    }
    // What is still in m_folders was created meanwhile; each is appended unless the read already
    // holds a folder with its id.
    for (auto &folder : m_folders) {
        const bool known = std::any_of(contents.folders.begin(), contents.folders.end(),
            [&](const auto &read) { return read->id == folder->id; });
        if (!known)
            contents.folders.push_back(std::move(folder));
    }
    m_folders.clear();
    // A read that stopped among the folders leaves the videos where they are (nothing was given
    // early then).
    if (!contents.videosRead)
        return;
    // The videos given early stand before the rest of the file, in the order they have now; the
    // others in the list were made meanwhile and are joined below.
    if (hadEarly) {
        VideoList meanwhile;
        std::vector<std::unique_ptr<Video>> early;
        for (auto &video : m_videos) {
            if (m_early.contains(video.get())) {
                // The early videos were not in the index the reader built, so they are added here
                // for the duplicate check below to see them.
                contents.index.insert(video.get());
                early.push_back(std::move(video));
            } else {
                meanwhile.push_back(std::move(video));
            }
        }
        contents.videos.insert(contents.videos.begin(), std::make_move_iterator(early.begin()),
            std::make_move_iterator(early.end()));
        m_videos = std::move(meanwhile);
        m_early.clear();
    }
    bool joined = false;
    for (auto &video : m_videos) {
        // The file's record of a link has its history; one added again meanwhile adds nothing.
        if (!contents.index.withKey(video->canonicalKey).isEmpty() || !contents.index.withId(video->id).isEmpty()) {
            // Kept in dropped rather than destroyed: listeners may still hold the pointer until
            // they hear of the reset.
            dropped.push_back(std::move(video));
            continue;
        }
        contents.index.insert(video.get());
        contents.videos.push_back(std::move(video));
        joined = true;
    }
    m_videos.clear();
    m_index.clear();
    // The list is re-sorted newest first only for a complete read where something was put in front
    // or appended, and only if it is not sorted already.
    if ((joined || hadEarly) && contents.complete
        && !std::is_sorted(contents.videos.begin(), contents.videos.end(), newerFirst))
        std::stable_sort(contents.videos.begin(), contents.videos.end(), newerFirst);
}

// Runs on the main thread for each early batch, and does nothing once the load has finished.
// Folders go in front, meanwhile videos that the file also holds are removed, the early videos are
// appended and marked, and the list is re-sorted newest first.
void Library::takeEarly(EarlyRecords &&records)
{
    if (!m_loading)
        return;
    // Told here and now, at the grain of what came; nothing is saved for it (the file holds it).
    PendingChanges told;
    if (!records.folders.empty()) {
        for (const auto &folder : records.folders)
            m_earlyFolderIds.insert(folder->id);
        // Before any folder made meanwhile, as the end of the read puts them.
        m_folders.insert(m_folders.begin(), std::make_move_iterator(records.folders.begin()),
            std::make_move_iterator(records.folders.end()));
        told.foldersChanged();
    }
    // A link added meanwhile that the file holds keeps the file's record, as at the end of the read.
    QSet<QString> keys, ids;
    for (const auto &video : records.videos) {
        keys.insert(video->canonicalKey);
        ids.insert(video->id);
    }
    std::erase_if(m_videos, [&](std::unique_ptr<Video> &video) {
        if (!keys.contains(video->canonicalKey) && !ids.contains(video->id))
            return false;
        m_index.remove(video.get());
        // told takes ownership, which keeps the removed record alive until the listeners have been
        // told.
        told.removed(std::move(video));
        return true;
    });
    for (auto &video : records.videos) {
        Video *record = video.get();
        m_early.insert(record);
        m_index.insert(record);
        told.inserted(record);
        m_videos.push_back(std::move(video));
    }
    const auto newerFirst = [](const auto &a, const auto &b) { return a->createdAt > b->createdAt; };
    if (!std::is_sorted(m_videos.begin(), m_videos.end(), newerFirst))
        std::stable_sort(m_videos.begin(), m_videos.end(), newerFirst);
    if (told.any()) {
        QElapsedTimer telling;
        telling.start();
        tell(std::move(told));
        qCInfo(lcStartup).noquote() << "Kavrel: start-up: first records told in" << telling.elapsed() << "ms";
    }
}

// Removes what was given early by a read that failed. Early videos move into dropped and their
// null slots are erased; the index is then rebuilt, because it still points at them.
void Library::dropEarly(std::vector<std::unique_ptr<Video>> &dropped)
{
    if (m_early.isEmpty() && m_earlyFolderIds.isEmpty())
        return;
    std::erase_if(m_folders, [&](const auto &folder) { return m_earlyFolderIds.contains(folder->id); });
    for (auto &video : m_videos)
        if (m_early.contains(video.get()))
            dropped.push_back(std::move(video));
    std::erase(m_videos, nullptr);
    m_early.clear();
    m_earlyFolderIds.clear();
    rebuildIndex();
}

void Library::decode(QByteArray bytes) { adopt(LibraryReader::read(std::move(bytes))); }

// When the videos were not read, the current list stays and only the index is rebuilt. A fault is
// thrown after the contents are adopted, so what was read stays in place.
void Library::adopt(LibraryContents &&contents)
{
    m_folders = std::move(contents.folders);
    if (contents.videosRead) {
        m_videos = std::move(contents.videos);
        m_index = std::move(contents.index);
    } else {
        rebuildIndex();
    }
    m_sortedByCreation = contents.complete;
    if (!contents.fault.empty())
        throw FormatError(contents.fault);
}

void Library::encodeInto(rapidjson::StringBuffer &buffer) const
{
    encodeDocument(
        buffer, m_folders, m_videos, [](const auto &f) -> const Folder & { return *f; },
        [](const auto &v) -> const Video & { return *v; });
}

QByteArray Library::encode() const
{
    rapidjson::StringBuffer buffer;
    encodeInto(buffer);
    return QByteArray(buffer.GetString(), qsizetype(buffer.GetSize()));
}

// Snapshot folders are values and its videos are shared pointers, hence the two different
// accessors.
void Library::encodeSnapshot(rapidjson::StringBuffer &buffer, const LibraryWriter::Snapshot &snapshot)
{
    encodeDocument(
        buffer, snapshot.folders, snapshot.videos, [](const Folder &f) -> const Folder & { return f; },
        [](const auto &v) -> const Video & { return *v; });
}

// The new video goes in front; if it is older than the current front, the list is no longer known
// to be newest first.
Video *Library::prepend(std::unique_ptr<Video> video)
{
    Batch batch(*this);
    Video *added = video.get();
    if (!m_videos.empty() && added->createdAt < m_videos.front()->createdAt)
        m_sortedByCreation = false;
    m_videos.insert(m_videos.begin(), std::move(video));
    m_index.insert(added);
    m_pending.inserted(added);
    return added;
}

// An unsorted list gets the video appended and then a full stable sort, which makes the flag true
// again.
Video *Library::insertByCreation(std::unique_ptr<Video> video)
{
    Batch batch(*this);
    Video *added = video.get();
    const auto newerFirst = [](const DateTime &time, const std::unique_ptr<Video> &v) { return time > v->createdAt; };
    if (!m_sortedByCreation) {
        m_videos.push_back(std::move(video));
        std::stable_sort(
            m_videos.begin(), m_videos.end(), [](const auto &a, const auto &b) { return a->createdAt > b->createdAt; });
        m_sortedByCreation = true;
    } else {
        // After every video at least as new, as a stable sort of the list with it at the end would put it.
        const auto at = std::upper_bound(m_videos.begin(), m_videos.end(), added->createdAt, newerFirst);
        m_videos.insert(at, std::move(video));
    }
    m_index.insert(added);
    m_pending.inserted(added);
    return added;
}

void Library::rebuildIndex()
{
    m_index.clear();
    for (const auto &video : m_videos)
        m_index.insert(video.get());
}

// No candidates gives null and one gives itself; several are resolved by scanning the list, and
// the first one found wins.
Video *Library::firstInOrder(const VideoIndex::Candidates &candidates) const
{
    if (candidates.size() <= 1)
        return candidates.value(0, nullptr);
    // Two videos share a key or an id only after a load or a moved link; the list decides.
    for (const auto &video : m_videos)
        if (std::find(candidates.begin(), candidates.end(), video.get()) != candidates.end())
            return video.get();
    return nullptr;
}

const Video *Library::withKey(const QString &canonicalKey) const
{
    return firstInOrder(m_index.withKey(canonicalKey));
}

const Video *Library::matching(const Link &link) const
{
    return withKey(LinkParser::canonicalKey(link));
}

const Video *Library::byId(const QString &id) const
{
    return firstInOrder(m_index.withId(id));
}

Video *Library::editable(const Video *video)
{
    // Only a record the index holds is one of ours; its list owns it mutable.
    return video && m_index.contains(video) ? const_cast<Video *>(video) : nullptr;
}

const Folder *Library::folder(const QString &id) const
{
    for (const auto &folder : m_folders)
        if (folder->id == id)
            return folder.get();
    return nullptr;
}

// An empty host gives a PreparedAdd with no video, which add reports as invalid. The key comes
// from the link as given, while the record stores the normalized link. "custom:Cooking" becomes
// the custom category "Cooking" with the name "other".
Library::PreparedAdd Library::prepareAdd(const Link &link, const AddOptions &options)
{
    if (link.host().isEmpty())
        return {};
    const Link normal = LinkParser::normalize(link);
    VideoInit init;
    init.note = options.note;
    init.tags = cleanTags(options.tags);
    init.folderIds = options.folderIds;
    init.isFavorite = options.favorite;
    auto video = std::make_unique<Video>(normal.toString(), LinkParser::youTubeThumbnail(normal), std::move(init));
    if (options.category && !options.category->isEmpty()) {
        if (options.category->startsWith(u"custom:")) {
            video->customCategory = options.category->mid(7);
            video->categoryName = QStringLiteral("other");
        } else {
            video->categoryName = *options.category;
        }
        video->isCategoryManual = true;
    }
    return {LinkParser::canonicalKey(link), std::move(video)};
}

AddResult Library::add(const Link &link, const AddOptions &options)
{
    if (link.host().isEmpty())
        return {AddOutcome::invalid, nullptr};
    // Looked up before anything is made: a duplicate costs no new record.
    if (const Video *existing = matching(link))
        return {AddOutcome::duplicate, editable(existing)};
    return add(prepareAdd(link, options), options.select);
}

AddResult Library::add(PreparedAdd prepared, bool select)
{
    if (!prepared.video)
        return {AddOutcome::invalid, nullptr};
    // This overload checks the key itself as well, whatever the caller looked up before.
    if (const Video *existing = withKey(prepared.key))
        return {AddOutcome::duplicate, editable(existing)};
    // One notification, after the highlight is set: a listener told of the new video sees it.
    Batch batch(*this);
    Video *added = prepend(std::move(prepared.video));
    // Set inside the batch, so it is already in place when the insertion is told.
    if (select)
        highlightId = added->id;
    return {AddOutcome::added, added};
}

// Ids not in the list are ignored. A removed video also leaves m_early, and m_pending owns it
// until it has been told.
void Library::deleteVideos(const QSet<QString> &ids)
{
    Batch batch(*this);
    std::erase_if(m_videos, [&](std::unique_ptr<Video> &video) {
        if (!ids.contains(video->id))
            return false;
        m_index.remove(video.get());
        m_early.remove(video.get());
        m_pending.removed(std::move(video));
        return true;
    });
}

// Copies each video with its list position before deleting it, so restoreVideos can put it back
// where it stood.
std::vector<Library::Removed> Library::takeVideos(const QSet<QString> &ids)
{
    std::vector<Removed> taken;
    qsizetype index = 0;
    for (const auto &video : m_videos) {
        if (ids.contains(video->id))
            taken.push_back({index, *video});
        ++index;
    }
    deleteVideos(ids);
    return taken;
}

// Skips any video whose id or key is present again, and drops ids of folders that no longer exist.
int Library::restoreVideos(std::vector<Removed> removed)
{
    // In the order they stood: each old place is then counted among the videos already back.
    std::stable_sort(
        removed.begin(), removed.end(), [](const Removed &a, const Removed &b) { return a.index < b.index; });
    Batch batch(*this);
    int restored = 0;
    for (Removed &item : removed) {
        if (byId(item.video.id) || withKey(item.video.canonicalKey))
            continue;
        auto video = std::make_unique<Video>(std::move(item.video));
        video->folderIds.removeIf([this](const QString &id) { return !folder(id); });
        const DateTime created = video->createdAt;
        const auto size = qsizetype(m_videos.size());
        const qsizetype at = std::min(item.index, size);
        // Checks whether the old place still respects newest-first order against its neighbours.
        // List 9,5 with created 7 at index 1 fits; at index 0 it does not (7 < 9), so a sorted
        // list takes it by creation instead. An unsorted list always takes the old place.
        const bool fits = (at == 0 || m_videos[std::size_t(at - 1)]->createdAt >= created)
            && (at == size || created >= m_videos[std::size_t(at)]->createdAt);
        if (!fits && m_sortedByCreation) {
            insertByCreation(std::move(video));
        } else {
            Video *added = video.get();
            m_videos.insert(m_videos.begin() + at, std::move(video));
            m_index.insert(added);
            m_pending.inserted(added);
        }
        ++restored;
    }
    return restored;
}

bool Library::setCategory(const QString &id, const QString &key)
{
    Video *video = editable(byId(id));
    if (!video)
        return false;
    const bool custom = key.startsWith(u"custom:");
    const QString name = custom ? QStringLiteral("other") : key;
    const QString customName = custom ? key.mid(7) : QString();
    // Already the manual choice: answers true and sends no notification.
    if (video->isCategoryManual && video->categoryName == name && video->customCategory == customName)
        return true;
    video->categoryName = name;
    video->customCategory = customName;
    video->isCategoryManual = true;
    changed(video, VideoField::category);
    return true;
}

bool Library::toggleFolder(const QString &videoId, const QString &folderId)
{
    Video *video = editable(byId(videoId));
    if (!video || !folder(folderId))
        return false;
    // Removes the folder if the video is in it, otherwise appends it.
    if (!video->folderIds.removeOne(folderId))
        video->folderIds.append(folderId);
    changed(video, VideoField::folders);
    return true;
}

Folder *Library::createFolder(const QString &name, const QString &symbol, const std::optional<QString> &id)
{
    Batch batch(*this);
    FolderInit init;
    if (id && !id->isEmpty())
        init.id = *id;
    // The new folder's sortIndex is the number of folders before it, and its name is trimmed; a
    // given id is used only when it is non-empty.
    m_folders.push_back(std::make_unique<Folder>(name.trimmed(), int(m_folders.size()), symbol, std::move(init)));
    m_pending.foldersChanged();
    return m_folders.back().get();
}

bool Library::editFolder(const QString &id, const std::function<void(Folder &)> &change)
{
    const auto it = std::find_if(
        m_folders.begin(), m_folders.end(), [&](const std::unique_ptr<Folder> &folder) { return folder->id == id; });
    if (it == m_folders.end())
        return false;
    Batch batch(*this);
    change(**it);
    m_pending.foldersChanged();
    return true;
}

bool Library::deleteFolder(const QString &folderId)
{
    // A copy: the caller's text may be the folder's own id, which goes with it.
    const QString id = folderId;
    const auto it = std::find_if(
        m_folders.begin(), m_folders.end(), [&](const std::unique_ptr<Folder> &folder) { return folder->id == id; });
    if (it == m_folders.end())
        return false;
    Batch batch(*this);
    m_folders.erase(it);
    m_pending.foldersChanged();
    for (const auto &video : m_videos)
        if (video->folderIds.removeOne(id))
            changed(video.get(), VideoField::folders);
    return true;
}

// folder must not be null.
QList<Video *> Library::videosIn(const Folder *folder) const
{
    QList<Video *> out;
    for (const auto &video : m_videos)
        if (video->folderIds.contains(folder->id))
            out.append(video.get());
    return out;
}

// Categories are listed in order of first appearance; position maps each key to its row in out.
QList<std::pair<QString, int>> Library::categoryCounts() const
{
    QList<std::pair<QString, int>> out;
    QHash<QString, qsizetype> position;
    for (const auto &video : m_videos) {
        const QString key = video->categoryKey();
        if (key.isEmpty())
            continue;
        const auto it = position.constFind(key);
        if (it == position.cend()) {
            position.insert(key, out.size());
            out.append({key, 1});
        } else {
            ++out[*it].second;
        }
    }
    return out;
}

QStringList Library::customCategoryNames() const
{
    QSet<QString> names;
    for (const auto &video : m_videos)
        if (!video->customCategory.isEmpty())
            names.insert(video->customCategory);
    QStringList out(names.begin(), names.end());
    // Plain code-unit order: upper case before lower case.
    std::sort(
        out.begin(), out.end(), [](const QString &a, const QString &b) { return QStringView(a) < QStringView(b); });
    return out;
}

double Library::totalDuration() const
{
    double total = 0;
    for (const auto &video : m_videos)
        total += video->duration.value_or(0);
    return total;
}

double Library::totalDuration(const QList<Video *> &videos)
{
    double total = 0;
    for (const Video *video : videos)
        total += video->duration.value_or(0);
    return total;
}

// Only adds folders, never removes one. A folder matches on the category name, on "custom:" plus
// the custom name, or on any trimmed, non-blank keyword whose folded form occurs in the search
// text.
void Library::applyFolderRules(Video &video) const
{
    const QString &text = video.searchText();
    const QString custom
        = video.customCategory.isEmpty() ? QString() : QStringLiteral("custom:") + video.customCategory;
    for (const auto &folder : m_folders) {
        if (video.folderIds.contains(folder->id))
            continue;
        bool match = folder->autoCategories.contains(video.categoryName)
            || (!custom.isEmpty() && folder->autoCategories.contains(custom));
        for (qsizetype i = 0; !match && i < folder->autoKeywords.size(); ++i) {
            const QString keyword = folder->autoKeywords[i].trimmed();
            match = !keyword.isEmpty() && text.contains(Fmt::fold(keyword));
        }
        if (match)
            video.folderIds.append(folder->id);
    }
}

// Trims each tag, strips every '#' and lower-cases it, then drops empty tags, tags over 40 code
// units and repeats: " #Rust " and "rust" give ["rust"].
QStringList Library::cleanTags(const QStringList &tags)
{
    QStringList out;
    QSet<QString> taken;
    for (const QString &tag : tags) {
        QString clean = tag.trimmed();
        clean.remove(u'#');
        clean = clean.toLower();
        if (clean.isEmpty() || clean.size() > 40 || taken.contains(clean))
            continue;
        taken.insert(clean);
        out.append(clean);
    }
    return out;
}

// With no video named, every key is refreshed, the next snapshot copies every record, and
// listeners get a full reset.
void Library::changed(Video *video, VideoFields fields)
{
    Batch batch(*this);
    if (video) {
        video->touch();
        m_index.refresh(video);
        m_pending.changed(video, fields);
    } else {
        m_unnamedEdits = true;
        // Without the video named, any key may have moved: look at each, move only what did.
        for (const auto &each : m_videos)
            m_index.refresh(each.get());
        m_pending.reset();
    }
}

bool Library::edit(const QString &id, VideoFields fields, const std::function<void(Video &)> &change)
{
    Video *video = editable(byId(id));
    if (!video)
        return false;
    Batch batch(*this);
    change(*video);
    changed(video, fields);
    return true;
}

namespace {

// Sets the field and answers whether that changed it.
template <class T> bool assign(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

// Answers whether the video exists; an unchanged value still answers true, but no change is told.
bool Library::setFavorite(const QString &id, bool favorite)
{
    Video *video = editable(byId(id));
    if (video && assign(video->isFavorite, favorite))
        changed(video, VideoField::marks);
    return video;
}

bool Library::setWatched(const QString &id, bool watched)
{
    Video *video = editable(byId(id));
    if (video && assign(video->isWatched, watched))
        changed(video, VideoField::marks);
    return video;
}

bool Library::setNote(const QString &id, const QString &note)
{
    Video *video = editable(byId(id));
    if (video && assign(video->note, note))
        changed(video, VideoField::note);
    return video;
}

bool Library::setTags(const QString &id, const QStringList &tags)
{
    Video *video = editable(byId(id));
    if (video && assign(video->tags, cleanTags(tags)))
        changed(video, VideoField::tags);
    return video;
}

bool Library::setTitle(const QString &id, const QString &title)
{
    Video *video = editable(byId(id));
    if (!video)
        return false;
    const QString wanted = title.trimmed();
    // A blank title on a video whose title is not custom changes nothing and still answers true.
    if (!wanted.isEmpty()) {
        if (video->isTitleCustom && video->title == wanted)
            return true;
        video->title = wanted;
        video->isTitleCustom = true;
        changed(video, VideoField::title);
    } else if (video->isTitleCustom) {
        // The fetched title was overwritten; the sorter fetches it again.
        video->title.clear();
        video->isTitleCustom = false;
        video->metadataState = MetadataState::pending;
        changed(video, VideoFields(VideoField::title) | VideoField::metadata);
    }
    return true;
}

// Only depth is counted; nested batches in edit, changed and the like end in a single closeBatch
// from the outermost.
Library::Batch::Batch(Library &library) : m_library(library)
{
    ++m_library.m_batchDepth;
}

Library::Batch::~Batch()
{
    if (--m_library.m_batchDepth == 0)
        m_library.closeBatch();
}

// Saves first, then tells; nothing pending means neither happens.
void Library::closeBatch()
{
    if (!m_pending.any())
        return;
    save();
    // Taken out first: a listener may change the library again while it is being told, and
    // that change is a notification of its own.
    tell(std::exchange(m_pending, PendingChanges()));
}

// One video skips the scan; otherwise ids come in list order, and videos no longer in the list are
// left out.
QStringList Library::idsInOrder(const QSet<const Video *> &videos) const
{
    QStringList ids;
    if (videos.isEmpty())
        return ids;
    ids.reserve(videos.size());
    if (videos.size() == 1) {
        ids.append((*videos.begin())->id);
        return ids;
    }
    for (const auto &video : m_videos)
        if (videos.contains(video.get()))
            ids.append(video->id);
    return ids;
}

// Removals are told first, then insertions, then changes with the fields of every changed video
// joined together, and last the folders.
void Library::tell(PendingChanges pending)
{
    // pending keeps the records that left alive until every listener has been told.
    if (pending.isReset()) {
        Q_EMIT libraryReset();
        return;
    }
    if (!pending.removedIds().isEmpty())
        Q_EMIT videosRemoved(pending.removedIds());
    if (!pending.insertedVideos().isEmpty())
        Q_EMIT videosInserted(idsInOrder(pending.insertedVideos()));
    const auto &changedVideos = pending.changedVideos();
    if (!changedVideos.isEmpty()) {
        QSet<const Video *> changed;
        VideoFields fields;
        for (auto it = changedVideos.cbegin(); it != changedVideos.cend(); ++it) {
            changed.insert(it.key());
            fields |= it.value();
        }
        Q_EMIT videosChanged(idsInOrder(changed), fields);
    }
    if (pending.folders())
        Q_EMIT foldersChanged();
}

void Library::save()
{
    if (m_loading) {
        m_saveAfterLoad = true;
        return;
    }
    // The writer is given no path or data here; it calls back through the functions passed to it
    // in the constructor.
    m_writer.schedule();
}

void Library::flush()
{
    // Writing now would put what little is in memory over the whole file being read.
    if (m_loading) {
        qCWarning(lcLibrary) << "Kavrel: the library is still being read; nothing is written yet";
        return;
    }
    m_writer.flush();
}

std::shared_ptr<LibraryWriter::Snapshot> Library::takeSnapshot()
{
    // Folders are copied by value on every snapshot; only videos share their frozen copies.
    auto snap = std::make_shared<LibraryWriter::Snapshot>();
    snap->folders.reserve(m_folders.size());
    for (const auto &folder : m_folders)
        snap->folders.push_back(*folder);
    // Records unchanged since the last picture are shared with it; only what was touched since is
    // copied. A change reported without naming its video may have edited any of them.
    const bool all = std::exchange(m_unnamedEdits, false);
    snap->videos.reserve(m_videos.size());
    for (const auto &video : m_videos) {
        if (all || !video->m_frozen.copy)
            video->m_frozen.copy = std::make_shared<const Video>(*video);
        snap->videos.push_back(video->m_frozen.copy);
    }
    return snap;
}
