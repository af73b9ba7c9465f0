/*
 * Writes the library, or a chosen set of videos, as an indented JSON backup with rapidjson, and
 * imports a backup by running a BackupImport over it in one go. exportLibrary writes a header,
 * then the folders, then the videos, each through its own writer. Optional fields are left out
 * rather than written as null. import holds a Library::Batch for the whole merge.
 */
#include "data/Backup.h"

#include "core/Fmt.h"
#include "core/ItemCategory.h"
#include "core/L10n.h"
#include "core/LinkParser.h"
#include "data/BackupImport.h"
#include "data/JsonFields.h"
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
    // A non-finite ratio cannot be written as a JSON number, so it becomes 16:9; the import takes
    // back only finite positive ratios.
    writeReal(w, std::isfinite(video.aspectRatio) ? video.aspectRatio : 16.0 / 9.0);
    // For the same reason, a missing or non-finite duration leaves the key out.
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
    // The import refuses a version above 1 as too new, so this number and that check must change
    // together.
    w.Int(1);
    w.Key("exportedAt");
    writeText(w, formatIsoDateSeconds(nowUtc()));

    QSet<QString> usedFolders;
    // With a chosen set, only folders that at least one of its videos lists are written, still in
    // library order; ids that name no folder are simply not matched.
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
    // GetSize counts the bytes of the UTF-8 text, which is copied into the returned array before
    // the buffer goes away.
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
    BackupImport job(text);
    // Told once, when it is all in.
    Library::Batch batch(library);
    // An exception from apply passes through after the batch is destroyed in unwinding; records
    // merged before the failing one stay in the library.
    job.apply(library);
    return job.result();
}
