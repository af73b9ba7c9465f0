/*
 * Builds an offer body by exporting a backup of the chosen videos and streaming its parse events
 * through a relay into a compact writer. The relay copies each event and appends one record per
 * outgoing file just before the top-level `videos` array closes. It also makes the OutgoingFile
 * for a local path, with an id taken from the current time and the file's place in the list.
 */
#include "services/nearby/TransferDocument.h"

#include "core/DateTime.h"
#include "data/Backup.h"
#include "data/JsonParse.h"
#include "data/JsonWriter.h"
#include "data/Library.h"
#include "services/nearby/NearbyClient.h"

#include <QFileInfo>

namespace {

// Passes the pretty backup through to a compact writer, numbers in the program's own form, and
// appends the file records where the top-level video list ends.
struct Relay
{
    using Ch = char;
    using Base = rapidjson::Writer<rapidjson::StringBuffer>;

    JsonWriter &w;
    const QList<OutgoingFile> &files;
    // Nesting depth of the container being written: 1 inside the top-level object, 2 inside an
    // array or object that is a direct member of it.
    int depth = 0;
    bool inVideos = false;

    Base &base() { return w; }
    bool Null() { return w.Null(); }
    bool Bool(bool b) { return w.Bool(b); }
    bool Int(int i) { return w.Int(i); }
    bool Uint(unsigned u) { return w.Uint(u); }
    bool Int64(int64_t i) { return w.Int64(i); }
    bool Uint64(uint64_t u) { return w.Uint64(u); }
    bool Double(double d)
    {
        writeReal(w, d);
        return true;
    }
    bool RawNumber(const Ch *str, rapidjson::SizeType length, bool copy) { return base().RawNumber(str, length, copy); }
    bool String(const Ch *str, rapidjson::SizeType length, bool copy) { return base().String(str, length, copy); }
    bool Key(const Ch *str, rapidjson::SizeType length, bool copy)
    {
        // Only top-level keys change the flag, so a nested key named "videos" leaves it as the
        // last top-level key set it.
        if (depth == 1)
            inVideos = std::string_view(str, length) == "videos";
        return base().Key(str, length, copy);
    }
    bool StartObject()
    {
        ++depth;
        return w.StartObject();
    }
    bool EndObject(rapidjson::SizeType)
    {
        --depth;
        return w.EndObject();
    }
    bool StartArray()
    {
        ++depth;
        return w.StartArray();
    }
    bool EndArray(rapidjson::SizeType)
    {
        // Checked before the decrement: depth 2 means the closing array is a direct member of the
        // top-level object, and the flag means its key was "videos", so the file records become
        // its last elements.
        if (depth == 2 && inVideos)
            appendFiles();
        --depth;
        return w.EndArray();
    }

    void appendFiles()
    {
        for (const OutgoingFile &outgoing : files) {
            w.StartObject();
            w.Key("url");
            // An empty url and the file name as title give the record the same fields as a link
            // entry; the nested `file` object is what TransferFile::fromRecord reads back.
            writeText(w, QString());
            w.Key("title");
            writeText(w, outgoing.file.name);
            w.Key("file");
            w.StartObject();
            w.Key("id");
            writeText(w, outgoing.file.id);
            w.Key("name");
            writeText(w, outgoing.file.name);
            w.Key("size");
            w.Int64(outgoing.file.size);
            w.EndObject();
            w.EndObject();
        }
    }
};

} // namespace

QByteArray TransferDocument::make(
    const Library &library, const QList<const Video *> &videos, const QList<OutgoingFile> &files)
{
    const QByteArray backup = Backup::exportLibrary(library, &videos);
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    Relay relay{writer, files};
    // Full precision keeps each double exact when parsed, before Double writes it again through
    // writeReal.
    JsonParse::parseEvents<rapidjson::kParseFullPrecisionFlag>(relay, backup.constData(), size_t(backup.size()));
    return QByteArray(buffer.GetString(), qsizetype(buffer.GetSize()));
}

OutgoingFile TransferDocument::outgoing(const QString &path, int index)
{
    // With micros 123456 and index 2 the id is "123456-2"; two files listed in the same
    // microsecond still differ by their index.
    const qint64 micros = nowUtc().time_since_epoch().count();
    TransferFile file;
    file.id = QString::number(micros) + QLatin1Char('-') + QString::number(index);
    file.name = QFileInfo(path).fileName();
    file.size = NearbyClient::sizeOf(path);
    return {file, path};
}
