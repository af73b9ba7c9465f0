/*
 * Reads and writes the playback-positions file as JSON. decode first checks the whole document's
 * size, encoding and shape, then keeps each entry that passes its own checks and quietly drops the
 * rest. It then orders what it kept newest first, keeps one entry per video and trims to the entry
 * limit. encode writes the same shape back in the order it is given.
 */
#include "data/PositionsFile.h"

#include "data/JsonParse.h"
#include "data/JsonWriter.h"

#include <QSet>
#include <algorithm>
#include <cmath>

std::vector<PlaybackPosition> PositionsFile::decode(QByteArrayView bytes, QString *fault)
{
    // Every whole-file failure returns an empty list, so only `fault` tells an empty file from a
    // broken one.
    const auto failed = [fault](const QString &why) {
        if (fault)
            *fault = why;
        return std::vector<PlaybackPosition>{};
    };
    // Cleared first, so an old message never survives a read that succeeds.
    if (fault)
        fault->clear();
    if (bytes.size() > kMaxBytes)
        return failed(QStringLiteral("larger than %1 KiB").arg(kMaxBytes / 1024));
    rapidjson::Document doc;
    // Invalid UTF-8 fails the whole document here, not just the entry that holds it.
    const auto parsed = JsonParse::parse<rapidjson::kParseValidateEncodingFlag>(doc, bytes.data(), size_t(bytes.size()));
    if (parsed.IsError())
        return failed(JsonParse::errorText(parsed));
    if (!doc.IsObject())
        return failed(QStringLiteral("the document is not an object"));
    const auto list = doc.FindMember("positions");
    if (list == doc.MemberEnd() || !list->value.IsArray())
        return failed(QStringLiteral("\"positions\" is not a list"));

    std::vector<PlaybackPosition> out;
    for (const auto &item : list->value.GetArray()) {
        if (!item.IsObject())
            continue;
        const auto id = item.FindMember("id");
        const auto seconds = item.FindMember("seconds");
        const auto at = item.FindMember("at");
        if (id == item.MemberEnd() || !id->value.IsString() || seconds == item.MemberEnd()
            || !seconds->value.IsNumber() || at == item.MemberEnd() || !at->value.IsString())
            continue;
        if (id->value.GetStringLength() == 0 || id->value.GetStringLength() > kMaxIdLength)
            continue;
        const double s = seconds->value.GetDouble();
        // int(s) cuts the fraction, so 90.9 is kept as 90; anything under 1 second is no position
        // and is dropped.
        if (!std::isfinite(s) || s < 1 || s > kMaxSeconds)
            continue;
        const auto when = parseIsoDate(QString::fromUtf8(at->value.GetString(), at->value.GetStringLength()));
        if (!when)
            continue;
        // An escape can spell half a character, which no id of a video holds.
        const QByteArray raw(id->value.GetString(), qsizetype(id->value.GetStringLength()));
        QString videoId = QString::fromUtf8(raw);
        if (videoId.toUtf8() != raw)
            continue;
        out.push_back({std::move(videoId), int(s), *when});
    }
    // Most recent first; a video named twice keeps its most recent entry. Ties keep the file's order.
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.at > b.at; });
    QSet<QString> seen;
    // After the sort, each video's first appearance is its newest, so dropping every later repeat
    // keeps the newest one.
    std::erase_if(out, [&seen](const PlaybackPosition &p) {
        if (seen.contains(p.videoId))
            return true;
        seen.insert(p.videoId);
        return false;
    });
    // Trimmed after the repeats are gone, so the limit counts distinct videos: the newest
    // kMaxEntries of them.
    if (out.size() > size_t(kMaxEntries))
        out.resize(size_t(kMaxEntries));
    return out;
}

QByteArray PositionsFile::encode(const std::vector<PlaybackPosition> &positions)
{
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    w.Key("app");
    // The name and format version are written for readers of the file; decode does not check them.
    w.PlainText("Kavrel", 6);
    w.Key("version");
    w.Int(1);
    w.Key("positions");
    w.StartArray();
    // One buffer is reused for each entry, and formatIsoDate's result is the length passed on.
    char date[40];
    for (const PlaybackPosition &p : positions) {
        w.StartObject();
        w.Key("id");
        w.Text(p.videoId);
        w.Key("seconds");
        w.Int(p.seconds);
        w.Key("at");
        w.PlainText(date, size_t(formatIsoDate(p.at, date)));
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return QByteArray(buffer.GetString(), qsizetype(buffer.GetSize()));
}
