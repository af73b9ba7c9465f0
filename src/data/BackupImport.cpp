#include "data/BackupImport.h"

#include "core/ItemCategory.h"
#include "core/L10n.h"
#include "core/LinkParser.h"
#include "core/Source.h"
#include "data/BackupException.h"
#include "data/BookmarkFile.h"
#include "data/JsonFields.h"
#include "data/JsonParse.h"
#include "data/Library.h"

#include <QHash>
#include <cmath>
#include <vector>

// What the text holds, read and made ready for merging. Reading stops nowhere: a value of the
// wrong type is kept as the message of the record where it was met, and merging stops there, as
// it would have had the record been read at that moment. A record's reads are split where the
// library first decides something (a folder that matches, a video that exists), since the reads
// after that point happen only on one side of the decision.
struct BackupImport::Plan
{
    enum class Refusal : quint8 { none, notABackup, tooNew };

    struct FolderRecord
    {
        QString name;
        QString id;
        // What the video records' folder lists call it: its id in a backup, its place in a
        // bookmark file (whose folders have no ids).
        QString key;
        QString symbol;
        // The wrong-type message of the first read that failed, and whether it came before the
        // match (name, id) or in the symbol, which is read only for a folder that is created.
        QString error;
        bool errorBeforeMatch = false;
    };

    struct VideoRecord
    {
        enum class Kind : quint8 { none, skipped, link };
        Kind kind = Kind::none;
        // A wrong type in the url, folders, tags or note: the record stops the import whatever
        // the library holds.
        QString error;
        QString key;
        QStringList folderIds;
        QStringList tags;
        QString note;
        // The new video (folders still to be mapped), or, when a later key has the wrong type,
        // the message that stops the import should the video turn out to be new.
        std::unique_ptr<Video> video;
        QString newError;
    };

    Refusal refusal = Refusal::none;
    // A folder's sortIndex of the wrong type: found before anything is merged.
    QString startError;

    bool links = false;
    std::vector<Library::PreparedAdd> adds;

    std::vector<FolderRecord> folders;
    std::vector<VideoRecord> videos;

    // Where merging stands.
    std::size_t nextFolder = 0;
    std::size_t next = 0;
    QHash<QString, QString> folderMap;
    bool started = false;
    bool finished = false;
};

namespace {

using Plan = BackupImport::Plan;

QString message(const FormatError &error)
{
    return QString::fromUtf8(error.what());
}

void readLinks(Plan &plan, const QString &text)
{
    plan.links = true;
    const QList<Link> links = LinkParser::urls(text);
    if (links.isEmpty()) {
        plan.refusal = Plan::Refusal::notABackup;
        return;
    }
    AddOptions options;
    options.select = false;
    plan.adds.reserve(std::size_t(links.size()));
    for (const Link &link : links)
        plan.adds.push_back(Library::prepareAdd(link, options));
}

// The link of a bookmark that points to something the program shows: content it recognises, or a
// platform's own short link, which the metadata fetch resolves. A browser's other bookmarks (news,
// shops, manuals) are no videos; they are passed over uncounted, as the words around the links of
// a text are, so the summary speaks only of videos.
std::optional<Link> videoLink(const QString &href)
{
    const QString text = href.trimmed();
    std::optional<Link> link = Link::parse(text);
    if (!link || link->host().isEmpty())
        link = LinkParser::firstUrl(text);
    if (!link)
        return std::nullopt;
    if (LinkParser::identify(*link) || (LinkParser::needsResolution(*link) && Sources::detect(*link) != Source::web))
        return link;
    return std::nullopt;
}

// A bookmark file read into the records a backup gives: its video bookmarks as videos with the
// bookmark's title and date, and each folder that holds one of them directly as a folder to match
// by name or make. The title is the one the page had when it was bookmarked, so it is no title of
// the user's: the video is left to the metadata fetch, which fills in the rest and keeps this
// title only when it finds none.
void readBookmarks(Plan &plan, const QString &text)
{
    BookmarkFile file = BookmarkFile::read(text);
    const DateTime now = nowUtc();
    const qint64 nowSeconds = std::chrono::floor<std::chrono::seconds>(now).time_since_epoch().count();
    std::vector<bool> holdsVideos(file.folders.size(), false);
    for (BookmarkFile::Bookmark &bookmark : file.bookmarks) {
        const std::optional<Link> link = videoLink(bookmark.href);
        if (!link)
            continue;
        Plan::VideoRecord &record = plan.videos.emplace_back();
        record.kind = Plan::VideoRecord::Kind::link;
        record.key = LinkParser::canonicalKey(*link);
        if (bookmark.folder >= 0) {
            holdsVideos[std::size_t(bookmark.folder)] = true;
            record.folderIds = {QString::number(bookmark.folder)};
        }
        const Link normal = LinkParser::normalize(*link);
        VideoInit init;
        init.title = std::move(bookmark.title);
        // No date, or one from before 1970 or after now (a file that wrote milliseconds, say):
        // the time of the import.
        if (bookmark.addDate && *bookmark.addDate > 0 && *bookmark.addDate <= nowSeconds)
            init.createdAt = DateTime(std::chrono::seconds(*bookmark.addDate));
        record.video
            = std::make_unique<Video>(normal.toString(), LinkParser::youTubeThumbnail(normal), std::move(init));
    }
    for (std::size_t i = 0; i < file.folders.size(); ++i) {
        if (!holdsVideos[i])
            continue;
        Plan::FolderRecord &folder = plan.folders.emplace_back();
        folder.name = std::move(file.folders[i].name);
        folder.key = QString::number(i);
        folder.symbol = QStringLiteral("folder");
    }
}

void readFolders(Plan &plan, const rapidjson::Document &doc)
{
    // Folders, in their order.
    std::vector<std::pair<long long, const rapidjson::Value *>> records;
    const auto folders = doc.FindMember("folders");
    if (folders != doc.MemberEnd() && folders->value.IsArray()) {
        int n = 0;
        for (const auto &item : folders->value.GetArray()) {
            ++n;
            if (item.IsObject())
                records.emplace_back(JsonFields(item, "folder", n).integer("sortIndex").value_or(0), &item);
        }
    }
    std::stable_sort(records.begin(), records.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    int n = 0;
    for (const auto &[index, item] : records) {
        const JsonFields f(*item, "folder", ++n);
        Plan::FolderRecord &record = plan.folders.emplace_back();
        try {
            record.name = f.text("name").value_or(QString()).trimmed();
            if (record.name.isEmpty())
                continue;
            record.id = f.text("id").value_or(QString());
            record.key = record.id;
        } catch (const FormatError &error) {
            record.error = message(error);
            record.errorBeforeMatch = true;
            // Merging stops here whatever the library holds: nothing after it is read.
            return;
        }
        try {
            record.symbol = f.text("symbol").value_or(QStringLiteral("folder"));
        } catch (const FormatError &error) {
            record.error = message(error);
        }
    }
}

void readVideo(Plan::VideoRecord &record, const rapidjson::Value &item, int n)
{
    if (!item.IsObject())
        return;
    const JsonFields f(item, "video", n);
    std::optional<Link> link;
    try {
        const QString urlText = f.text("url").value_or(QString()).trimmed();
        link = Link::parse(urlText);
        if (!link || link->host().isEmpty())
            link = LinkParser::firstUrl(urlText);
        if (!link) {
            // A file sent beside the links arrives on its own; counting it as a skipped video
            // would tell the user something was lost.
            const auto file = item.FindMember("file");
            if (!(urlText.isEmpty() && file != item.MemberEnd() && file->value.IsObject()))
                record.kind = Plan::VideoRecord::Kind::skipped;
            return;
        }
        record.kind = Plan::VideoRecord::Kind::link;
        record.folderIds = f.textList("folderIDs").value_or(QStringList());
        record.tags = f.textList("tags").value_or(QStringList());
        record.note = f.text("note").value_or(QString());
    } catch (const FormatError &error) {
        record.kind = Plan::VideoRecord::Kind::link;
        record.error = message(error);
        return;
    }
    record.key = LinkParser::canonicalKey(*link);

    // Every field is read before the video is made, so a record of the wrong shape adds nothing.
    try {
        const Link normal = LinkParser::normalize(*link);
        VideoInit init;
        init.note = record.note;
        init.tags = Library::cleanTags(record.tags);
        init.isFavorite = f.boolean("isFavorite").value_or(false);
        init.title = f.text("title").value_or(QString());
        init.isTitleCustom = f.boolean("isTitleCustom").value_or(false);
        init.author = f.text("author").value_or(QString());
        init.authorUrl = f.text("authorURL");
        init.summary = f.text("summary").value_or(QString());
        init.isWatched = f.boolean("isWatched").value_or(false);
        if (const auto aspect = f.number("aspectRatio"); aspect && std::isfinite(*aspect) && *aspect > 0)
            init.aspectRatio = *aspect;
        init.duration = f.number("duration");
        // A creation or publication time that is no date at all is simply not known: the video
        // keeps the time of the import and has no publication time.
        init.createdAt = f.looseDate("createdAt");
        init.publishedAt = f.looseDate("publishedAt");
        const QString category = f.text("category").value_or(QString());
        const auto customCategory = f.text("customCategory");
        const auto categoryManual = f.boolean("categoryManual");
        if (!category.isEmpty() && ItemCategories::fromName(category)) {
            init.categoryName = category;
            init.customCategory = customCategory.value_or(QString());
            init.isCategoryManual = categoryManual.value_or(false);
            init.classifiedAt = nowUtc();
        }
        if (!init.title.isEmpty())
            init.metadataState = MetadataState::ready;
        record.video
            = std::make_unique<Video>(normal.toString(), LinkParser::youTubeThumbnail(normal), std::move(init));
    } catch (const FormatError &error) {
        record.newError = message(error);
    }
}

void readDocument(Plan &plan, const rapidjson::Document &doc)
{
    const auto app = doc.FindMember("app");
    const auto videos = doc.FindMember("videos");
    if ((app != doc.MemberEnd() && app->value.IsString() && jsonText(app->value).toLower() != u"kavrel")
        || videos == doc.MemberEnd() || !videos->value.IsArray()) {
        plan.refusal = Plan::Refusal::notABackup;
        return;
    }
    const auto version = doc.FindMember("version");
    if (version != doc.MemberEnd() && version->value.IsNumber() && version->value.GetDouble() > 1) {
        plan.refusal = Plan::Refusal::tooNew;
        return;
    }
    try {
        readFolders(plan, doc);
    } catch (const FormatError &error) {
        plan.startError = message(error);
        return;
    }
    const auto list = videos->value.GetArray();
    plan.videos.resize(list.Size());
    int n = 0;
    for (const auto &item : list) {
        readVideo(plan.videos[std::size_t(n)], item, n + 1);
        ++n;
    }
}

} // namespace

BackupImport::BackupImport(const QString &text) : m_plan(std::make_unique<Plan>())
{
    const QByteArray bytes = text.toUtf8();
    rapidjson::Document doc;
    const auto parsed
        = JsonParse::parse<rapidjson::kParseFullPrecisionFlag>(doc, bytes.constData(), size_t(bytes.size()));
    if (!parsed.IsError() && doc.IsObject())
        readDocument(*m_plan, doc);
    else if (BookmarkFile::looksLike(text))
        readBookmarks(*m_plan, text);
    else
        readLinks(*m_plan, text);
}

BackupImport::~BackupImport() = default;

int BackupImport::total() const
{
    return int(m_plan->links ? m_plan->adds.size() : m_plan->videos.size());
}

int BackupImport::done() const
{
    return int(m_plan->next);
}

void BackupImport::fail(Library &library, const QString &detail)
{
    m_plan->finished = true;
    library.highlightId.reset();
    throw BackupException(tr(QStringLiteral("Это не резервная копия Kavrel")) + QStringLiteral(" (") + detail + u')');
}

bool BackupImport::apply(Library &library, QDeadlineTimer deadline)
{
    Plan &plan = *m_plan;
    if (plan.finished)
        return true;
    if (!plan.started) {
        plan.started = true;
        switch (plan.refusal) {
        case Plan::Refusal::none: break;
        case Plan::Refusal::notABackup:
            plan.finished = true;
            throw BackupException(tr(QStringLiteral("Это не резервная копия Kavrel")));
        case Plan::Refusal::tooNew:
            plan.finished = true;
            throw BackupException(
                tr(QStringLiteral("Копия сделана в более новой версии Kavrel — обновите приложение")));
        }
        if (!plan.startError.isEmpty())
            fail(library, plan.startError);
    }
    const bool complete = plan.links ? applyLinks(library, deadline)
                                     : applyFolders(library, deadline) && applyVideos(library, deadline);
    if (complete) {
        plan.finished = true;
        library.highlightId.reset();
    }
    return complete;
}

bool BackupImport::applyLinks(Library &library, const QDeadlineTimer &deadline)
{
    Plan &plan = *m_plan;
    while (plan.next < plan.adds.size()) {
        if (library.add(std::move(plan.adds[plan.next++]), false).outcome == AddOutcome::added)
            ++m_result.added;
        else
            ++m_result.skipped;
        if (deadline.hasExpired())
            break;
    }
    return plan.next == plan.adds.size();
}

bool BackupImport::applyFolders(Library &library, const QDeadlineTimer &deadline)
{
    Plan &plan = *m_plan;
    // Matched by id or else by name regardless of case.
    while (plan.nextFolder < plan.folders.size()) {
        const Plan::FolderRecord &record = plan.folders[plan.nextFolder++];
        if (record.errorBeforeMatch)
            fail(library, record.error);
        if (record.name.isEmpty())
            continue;
        const Folder *match = record.id.isEmpty() ? nullptr : library.folder(record.id);
        for (const auto &folder : library.folders()) {
            if (match)
                break;
            if (folder->name.compare(record.name, Qt::CaseInsensitive) == 0)
                match = folder.get();
        }
        if (!match) {
            if (!record.error.isEmpty())
                fail(library, record.error);
            match = library.createFolder(
                record.name, record.symbol, record.id.isEmpty() ? std::nullopt : std::optional<QString>(record.id));
            ++m_result.foldersCreated;
        }
        plan.folderMap.insert(record.key, match->id);
        if (deadline.hasExpired())
            return false;
    }
    return true;
}

bool BackupImport::applyVideos(Library &library, const QDeadlineTimer &deadline)
{
    Plan &plan = *m_plan;
    while (plan.next < plan.videos.size()) {
        applyVideo(library, plan.next++);
        if (deadline.hasExpired())
            break;
    }
    return plan.next == plan.videos.size();
}

void BackupImport::applyVideo(Library &library, std::size_t index)
{
    Plan::VideoRecord &record = m_plan->videos[index];
    switch (record.kind) {
    case Plan::VideoRecord::Kind::none: return;
    case Plan::VideoRecord::Kind::skipped: ++m_result.skipped; return;
    case Plan::VideoRecord::Kind::link: break;
    }
    if (!record.error.isEmpty())
        fail(library, record.error);
    QStringList folderIds;
    for (const QString &id : std::as_const(record.folderIds)) {
        const QString local = m_plan->folderMap.value(id);
        if (!local.isEmpty() && !folderIds.contains(local))
            folderIds.append(local);
    }

    if (Video *existing = library.editable(library.withKey(record.key))) {
        VideoFields grew;
        for (const QString &id : std::as_const(folderIds)) {
            if (!existing->folderIds.contains(id)) {
                existing->folderIds.append(id);
                grew |= VideoField::folders;
            }
        }
        const QStringList mergedTags = Library::cleanTags(existing->tags + record.tags);
        if (mergedTags.size() != existing->tags.size()) {
            existing->tags = mergedTags;
            grew |= VideoField::tags;
        }
        if (existing->note.trimmed().isEmpty() && !record.note.trimmed().isEmpty()) {
            existing->note = record.note;
            grew |= VideoField::note;
        }
        if (grew) {
            library.changed(existing, grew);
            ++m_result.merged;
        } else {
            ++m_result.skipped;
        }
        return;
    }

    if (!record.newError.isEmpty())
        fail(library, record.newError);
    std::unique_ptr<Video> video = std::move(record.video);
    video->folderIds = folderIds;
    video->touch();
    // Straight to where its creation time belongs.
    library.insertByCreation(std::move(video));
    ++m_result.added;
}
