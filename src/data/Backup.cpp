#include "data/Backup.h"

#include "core/Fmt.h"
#include "core/ItemCategory.h"
#include "core/L10n.h"
#include "core/LinkParser.h"
#include "data/JsonFields.h"
#include "data/JsonParse.h"
#include "data/JsonWriter.h"
#include "data/Library.h"

#include <QSet>
#include <rapidjson/prettywriter.h>

namespace {

using PrettyWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

void writeFolder(PrettyWriter &w, const Folder &folder)
{
    w.StartObject();
    w.Key("id");
    writeText(w, folder.id);
    w.Key("name");
    writeText(w, folder.name);
    w.Key("symbol");
    writeText(w, folder.symbol);
    w.Key("sortIndex");
    w.Int(folder.sortIndex);
    w.EndObject();
}

void writeVideo(PrettyWriter &w, const Video &video)
{
    w.StartObject();
    w.Key("url");
    writeText(w, video.url);
    w.Key("title");
    writeText(w, video.title);
    w.Key("isTitleCustom");
    w.Bool(video.isTitleCustom);
    w.Key("author");
    writeText(w, video.author);
    if (video.authorUrl) {
        w.Key("authorURL");
        writeText(w, *video.authorUrl);
    }
    w.Key("summary");
    writeText(w, video.summary);
    w.Key("note");
    writeText(w, video.note);
    w.Key("tags");
    writeTextList(w, video.tags);
    w.Key("aspectRatio");
    writeReal(w, std::isfinite(video.aspectRatio) ? video.aspectRatio : 16.0 / 9.0);
    if (video.duration && std::isfinite(*video.duration)) {
        w.Key("duration");
        writeReal(w, *video.duration);
    }
    w.Key("isFavorite");
    w.Bool(video.isFavorite);
    w.Key("isWatched");
    w.Bool(video.isWatched);
    w.Key("createdAt");
    writeText(w, formatIsoDateSeconds(video.createdAt));
    if (video.publishedAt) {
        w.Key("publishedAt");
        writeText(w, formatIsoDateSeconds(*video.publishedAt));
    }
    w.Key("folderIDs");
    writeTextList(w, video.folderIds);
    if (!video.categoryName.isEmpty()) {
        w.Key("category");
        writeText(w, video.categoryName);
    }
    if (!video.customCategory.isEmpty()) {
        w.Key("customCategory");
        writeText(w, video.customCategory);
    }
    w.Key("categoryManual");
    w.Bool(video.isCategoryManual);
    w.EndObject();
}

[[noreturn]] void notABackup()
{
    throw BackupException(tr(QStringLiteral("Это не резервная копия Kavrel")));
}

ImportResult importLinks(const QString &text, Library &library)
{
    const QList<Link> links = LinkParser::urls(text);
    if (links.isEmpty())
        notABackup();
    ImportResult result;
    Library::Batch batch(library);
    for (const Link &link : links) {
        if (library.add(link, {.select = false}).outcome == AddOutcome::added)
            ++result.added;
        else
            ++result.skipped;
    }
    library.highlightId.reset();
    return result;
}

} // namespace

QByteArray Backup::exportLibrary(const Library &library, const QList<const Video *> *only)
{
    rapidjson::StringBuffer buffer;
    PrettyWriter w(buffer);
    w.SetIndent(' ', 2);
    w.StartObject();
    w.Key("app");
    w.String("Kavrel");
    w.Key("version");
    w.Int(1);
    w.Key("exportedAt");
    writeText(w, formatIsoDateSeconds(nowUtc()));

    QSet<QString> usedFolders;
    if (only)
        for (const Video *video : *only)
            for (const QString &id : video->folderIds)
                usedFolders.insert(id);
    w.Key("folders");
    w.StartArray();
    for (const auto &folder : library.folders())
        if (!only || usedFolders.contains(folder->id))
            writeFolder(w, *folder);
    w.EndArray();

    w.Key("videos");
    w.StartArray();
    if (only) {
        for (const Video *video : *only)
            writeVideo(w, *video);
    } else {
        for (const auto &video : library.videos())
            writeVideo(w, *video);
    }
    w.EndArray();
    w.EndObject();
    return QByteArray(buffer.GetString(), qsizetype(buffer.GetSize()));
}

QString Backup::fileName()
{
    // The year is always written: ask for today's date as seen from another year.
    const DateTime now = nowUtc();
    return QStringLiteral("Kavrel — ") + Fmt::day(now, now - std::chrono::days(400)) + QStringLiteral(".json");
}

ImportResult Backup::import(const QString &text, Library &library)
{
    const QByteArray bytes = text.toUtf8();
    rapidjson::Document doc;
    const auto parsed
        = JsonParse::parse<rapidjson::kParseFullPrecisionFlag>(doc, bytes.constData(), size_t(bytes.size()));
    if (parsed.IsError() || !doc.IsObject())
        return importLinks(text, library);

    const JsonFields top(doc, "document", 1);
    const auto app = doc.FindMember("app");
    if (app != doc.MemberEnd() && app->value.IsString() && jsonText(app->value).toLower() != u"kavrel")
        notABackup();
    const auto videos = doc.FindMember("videos");
    if (videos == doc.MemberEnd() || !videos->value.IsArray())
        notABackup();
    const auto version = doc.FindMember("version");
    if (version != doc.MemberEnd() && version->value.IsNumber() && version->value.GetDouble() > 1)
        throw BackupException(tr(QStringLiteral("Копия сделана в более новой версии Kavrel — обновите приложение")));

    ImportResult result;
    // Told once, when it is all in.
    Library::Batch batch(library);
    try {
        // Folders, in their order, matched by id or else by name regardless of case.
        std::vector<std::pair<long long, const rapidjson::Value *>> folderRecords;
        const auto folders = doc.FindMember("folders");
        if (folders != doc.MemberEnd() && folders->value.IsArray()) {
            int n = 0;
            for (const auto &item : folders->value.GetArray()) {
                ++n;
                if (item.IsObject())
                    folderRecords.emplace_back(JsonFields(item, "folder", n).integer("sortIndex").value_or(0), &item);
            }
        }
        std::stable_sort(
            folderRecords.begin(), folderRecords.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        QHash<QString, QString> folderMap;
        int n = 0;
        for (const auto &[index, item] : folderRecords) {
            const JsonFields f(*item, "folder", ++n);
            const QString name = f.text("name").value_or(QString()).trimmed();
            if (name.isEmpty())
                continue;
            const QString id = f.text("id").value_or(QString());
            const Folder *match = id.isEmpty() ? nullptr : library.folder(id);
            for (const auto &folder : library.folders()) {
                if (match)
                    break;
                if (folder->name.compare(name, Qt::CaseInsensitive) == 0)
                    match = folder.get();
            }
            if (!match) {
                match = library.createFolder(name, f.text("symbol").value_or(QStringLiteral("folder")),
                    id.isEmpty() ? std::nullopt : std::optional<QString>(id));
                ++result.foldersCreated;
            }
            folderMap.insert(id, match->id);
        }

        n = 0;
        for (const auto &item : videos->value.GetArray()) {
            ++n;
            if (!item.IsObject())
                continue;
            const JsonFields f(item, "video", n);
            const QString urlText = f.text("url").value_or(QString()).trimmed();
            std::optional<Link> link = Link::parse(urlText);
            if (!link || link->host().isEmpty())
                link = LinkParser::firstUrl(urlText);
            if (!link) {
                // A file sent beside the links arrives on its own; counting it as a skipped video
                // would tell the user something was lost.
                const auto file = item.FindMember("file");
                if (!(urlText.isEmpty() && file != item.MemberEnd() && file->value.IsObject()))
                    ++result.skipped;
                continue;
            }
            QStringList folderIds;
            for (const QString &id : f.textList("folderIDs").value_or(QStringList())) {
                const QString local = folderMap.value(id);
                if (!local.isEmpty() && !folderIds.contains(local))
                    folderIds.append(local);
            }
            const QStringList tags = f.textList("tags").value_or(QStringList());
            const QString note = f.text("note").value_or(QString());

            if (Video *existing = library.editable(library.matching(*link))) {
                bool grew = false;
                for (const QString &id : folderIds) {
                    if (!existing->folderIds.contains(id)) {
                        existing->folderIds.append(id);
                        grew = true;
                    }
                }
                const QStringList mergedTags = Library::cleanTags(existing->tags + tags);
                if (mergedTags.size() != existing->tags.size()) {
                    existing->tags = mergedTags;
                    grew = true;
                }
                if (existing->note.trimmed().isEmpty() && !note.trimmed().isEmpty()) {
                    existing->note = note;
                    grew = true;
                }
                if (grew) {
                    library.changed(existing);
                    ++result.merged;
                } else {
                    ++result.skipped;
                }
                continue;
            }

            // Read every field before anything is added, so a record of the wrong shape adds nothing.
            const Link normal = LinkParser::normalize(*link);
            VideoInit init;
            init.note = note;
            init.tags = Library::cleanTags(tags);
            init.folderIds = folderIds;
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
            init.createdAt = f.date("createdAt");
            init.publishedAt = f.date("publishedAt");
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
            auto video
                = std::make_unique<Video>(normal.toString(), LinkParser::youTubeThumbnail(normal), std::move(init));
            // Straight to where its creation time belongs.
            library.insertByCreation(std::move(video));
            ++result.added;
        }
    } catch (const FormatError &error) {
        library.highlightId.reset();
        throw BackupException(tr(QStringLiteral("Это не резервная копия Kavrel")) + QStringLiteral(" (")
            + QString::fromUtf8(error.what()) + u')');
    }
    library.highlightId.reset();
    return result;
}
