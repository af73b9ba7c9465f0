#include "data/Library.h"

#include "core/Log.h"
#include "data/JsonFields.h"
#include "data/Storage.h"

#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <qcorofuture.h>
#include <rapidjson/error/en.h>

struct Library::Snapshot
{
    std::vector<Folder> folders;
    std::vector<std::shared_ptr<const Video>> videos;
    QString path;
    bool setAside = false;
};

namespace {

template <class Folders, class Videos, class FolderOf, class VideoOf>
QByteArray encodeDocument(const Folders &folders, const Videos &videos, FolderOf folderOf, VideoOf videoOf)
{
    rapidjson::StringBuffer buffer;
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
    return QByteArray(buffer.GetString(), qsizetype(buffer.GetSize()));
}

const rapidjson::Value *recordList(const rapidjson::Document &doc, const char *key)
{
    const auto it = doc.FindMember(key);
    if (it == doc.MemberEnd() || it->value.IsNull())
        return nullptr;
    if (!it->value.IsArray())
        throw FormatError(QStringLiteral("\"%1\" is not a list").arg(QLatin1String(key)).toStdString());
    return &it->value;
}

} // namespace

Library::Library(QString filePath, QObject *parent) : QObject(parent), m_filePath(std::move(filePath))
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(std::chrono::milliseconds(400));
    connect(&m_saveTimer, &QTimer::timeout, this, &Library::writeSnapshot);
    // Writes happen one at a time, in order.
    m_writer.setMaxThreadCount(1);
}

Library::~Library() { m_writer.waitForDone(); }

QString Library::filePath() const { return m_filePath.isEmpty() ? libraryFilePath() : m_filePath; }

QCoro::Task<> Library::load()
{
    QString path;
    try {
        path = filePath();
        if (auto bytes = readLibrary(path); bytes && !bytes->isEmpty())
            decode(std::move(*bytes));
    } catch (const std::exception &error) {
        qCWarning(lcLibrary).noquote() << "Kavrel: library could not be read:" << QString::fromStdString(error.what());
        m_setAsidePending = !path.isEmpty() && QFileInfo::exists(path);
    }
    m_loaded = true;
    Q_EMIT libraryChanged();
    co_return;
}

void Library::decode(QByteArray bytes)
{
    rapidjson::Document doc;
    // Parsed in place: the texts are read straight out of the file's bytes.
    doc.ParseInsitu<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseFullPrecisionFlag>(bytes.data());
    if (doc.HasParseError())
        throw FormatError(QStringLiteral("%1 at byte %2")
                              .arg(QString::fromUtf8(rapidjson::GetParseError_En(doc.GetParseError())))
                              .arg(doc.GetErrorOffset())
                              .toStdString());
    if (!doc.IsObject())
        throw FormatError("the document is not an object");

    m_folders.clear();
    if (const auto *list = recordList(doc, "folders")) {
        int n = 0;
        for (const auto &item : list->GetArray()) {
            ++n;
            if (item.IsObject())
                m_folders.push_back(std::make_unique<Folder>(Folder::fromJson(item, n)));
        }
    }
    m_videos.clear();
    if (const auto *list = recordList(doc, "videos")) {
        m_videos.reserve(list->Size());
        int n = 0;
        for (const auto &item : list->GetArray()) {
            ++n;
            if (!item.IsObject())
                continue;
            if (auto video = Video::fromJson(item, n))
                m_videos.push_back(std::make_unique<Video>(std::move(*video)));
        }
    }
    std::stable_sort(m_videos.begin(), m_videos.end(),
                     [](const auto &a, const auto &b) { return a->createdAt > b->createdAt; });
    std::stable_sort(m_folders.begin(), m_folders.end(),
                     [](const auto &a, const auto &b) { return a->sortIndex < b->sortIndex; });
}

QByteArray Library::encode() const
{
    return encodeDocument(
        m_folders, m_videos, [](const auto &f) -> const Folder & { return *f; },
        [](const auto &v) -> const Video & { return *v; });
}

QByteArray Library::encodeRecords(const std::vector<Folder> &folders,
                                  const std::vector<std::shared_ptr<const Video>> &videos)
{
    return encodeDocument(
        folders, videos, [](const Folder &f) -> const Folder & { return f; },
        [](const auto &v) -> const Video & { return *v; });
}

Video *Library::prepend(std::unique_ptr<Video> video)
{
    m_videos.insert(m_videos.begin(), std::move(video));
    return m_videos.front().get();
}

void Library::changed(Video *video)
{
    if (video)
        video->touch();
    else
        m_unnamedEdits = true;
    Q_EMIT libraryChanged();
    save();
}

void Library::save() { m_saveTimer.start(); }

std::shared_ptr<Library::Snapshot> Library::takeSnapshot()
{
    auto snap = std::make_shared<Snapshot>();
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

QString Library::writeNow(const QString &path, const QByteArray &bytes, bool setAside)
{
    try {
        if (setAside && QFileInfo::exists(path)) {
            const QString moved = setAsideUnreadable(path);
            qCInfo(lcLibrary).noquote() << "Kavrel: the unreadable library file was kept as" << moved;
        }
        writeLibrary(path, bytes);
        return {};
    } catch (const std::exception &error) {
        return QString::fromStdString(error.what());
    }
}

void Library::writeSnapshot()
{
    // The picture is taken here, on this thread, in one step; encoding and writing happen on the
    // writer thread so a large library never stalls the window.
    auto snap = takeSnapshot();
    try {
        snap->path = filePath();
    } catch (const std::exception &error) {
        qCWarning(lcLibrary).noquote() << "Kavrel: library could not be saved:" << QString::fromStdString(error.what());
        Q_EMIT saveFinished(false);
        return;
    }
    m_nextWrite = std::move(snap);
    if (!m_writing)
        drainWrites();
}

QCoro::Task<> Library::drainWrites()
{
    m_writing = true;
    QPointer<Library> self(this);
    while (self && m_nextWrite) {
        auto snap = std::move(m_nextWrite);
        snap->setAside = m_setAsidePending;
        const QString error = co_await QtConcurrent::run(&m_writer, [snap] {
            return writeNow(snap->path, encodeRecords(snap->folders, snap->videos), snap->setAside);
        });
        if (!self)
            co_return;
        if (error.isEmpty()) {
            if (snap->setAside)
                m_setAsidePending = false;
        } else {
            qCWarning(lcLibrary).noquote() << "Kavrel: library could not be saved:" << error;
        }
        Q_EMIT saveFinished(error.isEmpty());
    }
    if (self)
        m_writing = false;
}

void Library::flush()
{
    const bool pending = m_saveTimer.isActive() || m_nextWrite || m_writing;
    m_saveTimer.stop();
    m_writer.waitForDone();
    m_nextWrite.reset();
    if (!pending)
        return;
    QString path;
    QString error;
    try {
        path = filePath();
        error = writeNow(path, encode(), m_setAsidePending);
    } catch (const std::exception &e) {
        error = QString::fromStdString(e.what());
    }
    if (error.isEmpty())
        m_setAsidePending = false;
    else
        qCWarning(lcLibrary).noquote() << "Kavrel: library could not be saved:" << error;
}
