/*
 * Reads the transfer body as JSON and visits each object in its "videos" array. A body that fails
 * to parse, is not an object, or lacks that array gives nothing rather than an error. Each method
 * parses the body again.
 */
#include "services/IncomingTransfer.h"

#include <rapidjson/document.h>

namespace {

template <class F> void forEachRecord(const QString &body, F &&f)
{
    rapidjson::Document document;
    const QByteArray utf8 = body.toUtf8();
    document.Parse(utf8.constData(), size_t(utf8.size()));
    if (document.HasParseError() || !document.IsObject())
        return;
    const auto videos = document.FindMember("videos");
    if (videos == document.MemberEnd() || !videos->value.IsArray())
        return;
    for (const rapidjson::Value &record : videos->value.GetArray()) {
        if (record.IsObject())
            f(record);
    }
}

} // namespace

int IncomingTransfer::videoCount() const
{
    int count = 0;
    // Counts every object record, including any that TransferFile::fromRecord rejects, so this can
    // exceed files().size().
    forEachRecord(body, [&](const rapidjson::Value &) { ++count; });
    return count;
}

QList<TransferFile> IncomingTransfer::files() const
{
    QList<TransferFile> files;
    forEachRecord(body, [&](const rapidjson::Value &record) {
        if (auto file = TransferFile::fromRecord(record))
            files.append(*file);
    });
    return files;
}

qint64 IncomingTransfer::totalBytes() const
{
    qint64 total = 0;
    for (const TransferFile &file : files())
        total += file.size;
    return total;
}
