/*
 * Reads the transfer's JSON body to describe the videos it carries. records parses the body afresh
 * on every call, and the count, the file list and the byte total are each derived from that parse,
 * so each getter parses the body again.
 */
#include "services/nearby/IncomingTransfer.h"

#include "data/JsonParse.h"

#include <rapidjson/document.h>

QList<TransferRecord> IncomingTransfer::records() const
{
    QList<TransferRecord> records;
    rapidjson::Document document;
    const QByteArray utf8 = body.toUtf8();
    // Unparsable JSON, a root that is not an object, or a missing or non-array videos member all
    // give an empty list, so the count and total are zero.
    if (JsonParse::parse(document, utf8.constData(), size_t(utf8.size())).IsError() || !document.IsObject())
        return records;
    const auto videos = document.FindMember("videos");
    if (videos == document.MemberEnd() || !videos->value.IsArray())
        return records;
    const auto text = [](const rapidjson::Value &record, const char *key) {
        const auto member = record.FindMember(key);
        if (member == record.MemberEnd() || !member->value.IsString())
            return QString();
        return QString::fromUtf8(member->value.GetString(), qsizetype(member->value.GetStringLength()));
    };
    for (const rapidjson::Value &record : videos->value.GetArray()) {
        // Entries that are not objects are skipped; a missing or non-string url or title becomes
        // an empty string.
        if (record.IsObject())
            records.append({text(record, "url"), text(record, "title"), TransferFile::fromRecord(record)});
    }
    return records;
}

int IncomingTransfer::videoCount() const
{
    return int(records().size());
}

QList<TransferFile> IncomingTransfer::files() const
{
    QList<TransferFile> files;
    for (const TransferRecord &record : records()) {
        // Records without a file are left out, so the file list can be shorter than videoCount.
        if (record.file)
            files.append(*record.file);
    }
    return files;
}

qint64 IncomingTransfer::totalBytes() const
{
    qint64 total = 0;
    for (const TransferFile &file : files())
        total += file.size;
    return total;
}
