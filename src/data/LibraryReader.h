#pragma once

#include "data/Folder.h"
#include "data/RecordFields.h"
#include "data/Video.h"
#include "data/VideoIndex.h"

#include <QByteArray>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What a read of the library file gave.
struct LibraryContents
{
    std::vector<std::unique_ptr<Folder>> folders;
    std::deque<std::unique_ptr<Video>> videos;
    // Of the videos read.
    VideoIndex index;
    // False when a fault among the folders ended the read before the videos: a library taking
    // these contents keeps the videos it has.
    bool videosRead = false;
    // Every record was read: the folders are in folder order and the videos newest first (else both
    // are in the document's order).
    bool complete = false;
    // What ended the read early, as a FormatError tells it; empty when nothing did.
    std::string fault;
};

// The first records of a file laid out as the program writes it (every folder, then the newest
// videos, newest first), handed over while the rest of the file is still being read so the first
// screen can show them. Whoever takes them owns them; the read's contents then hold the rest.
struct EarlyRecords
{
    std::vector<std::unique_ptr<Folder>> folders;
    std::vector<std::unique_ptr<Video>> videos;
};

// Reads the library file's text straight into records, one event at a time, without building a
// document first. It reads as a document's lookups did: the folders before the videos wherever they
// stand, the first of two equal keys, a record that is not an object passed over but counted, a
// video without a usable link dropped, and a value of the wrong type ending the read of its list
// with the records before it kept.
//
// The event handlers are public for the parser; a reader is only made and driven by read().
class LibraryReader
{
public:
    // How many videos make the first screen's worth handed over early.
    static constexpr size_t kEarlyVideos = 300;
    using EarlyHandler = std::function<void(EarlyRecords)>;

    // Reads in place: the bytes are changed. Throws FormatError when the text does not parse or is
    // not an object (nothing is read then); a fault in a record is told in the contents.
    //
    // With a handler, the read calls it once, on the reading thread, as soon as the folder list has
    // been read whole without a fault and the first `earlyVideos` videos after it are in, newest
    // first; those records leave the contents. A file in another layout or order (an old or edited
    // one) is read whole before anything is handed over. The handler is not called when the file
    // holds fewer videos: reading them takes no longer than handing them over. A read that throws
    // afterwards has still handed them over; the taker decides what becomes of them.
    [[nodiscard]] static LibraryContents read(
        QByteArray bytes, const EarlyHandler &early = {}, size_t earlyVideos = kEarlyVideos);

    using Ch = char;
    using SizeType = rapidjson::SizeType;
    bool StartObject();
    bool EndObject(SizeType members);
    bool StartArray();
    bool EndArray(SizeType elements);
    bool Key(const Ch *text, SizeType length, bool copy);
    bool String(const Ch *text, SizeType length, bool copy);
    bool Null();
    bool Bool(bool value)
    {
        return scalar([&](RecordFields &r) { return r.Bool(value); });
    }
    bool Int(int value)
    {
        return scalar([&](RecordFields &r) { return r.Int(value); });
    }
    bool Uint(unsigned value)
    {
        return scalar([&](RecordFields &r) { return r.Uint(value); });
    }
    bool Int64(int64_t value)
    {
        return scalar([&](RecordFields &r) { return r.Int64(value); });
    }
    bool Uint64(uint64_t value)
    {
        return scalar([&](RecordFields &r) { return r.Uint64(value); });
    }
    bool Double(double value)
    {
        return scalar([&](RecordFields &r) { return r.Double(value); });
    }
    bool RawNumber(const Ch *, SizeType, bool) { return true; } // never asked for

private:
    LibraryReader() = default;

    enum class List : quint8 { none, folders, videos };

    // A value that is neither a list nor an object, handed to the open record or placed in the
    // document; a null may stand for a missing list.
    template <class Event> bool scalar(Event event)
    {
        if (m_record)
            return event(*m_record);
        placeScalar(false);
        return true;
    }
    void placeScalar(bool isNull);
    // Where a list or object that is not passed to a record opens.
    void open(bool isList);
    void finishRecord();
    // Hands the first records over once there are enough of them, in the order they must be.
    void handOverEarly();
    // The first fault of the list's records; the rest of the list is passed over.
    std::string &fault(List list) { return list == List::folders ? m_folderFault : m_videoFault; }

    // Levels open in the document outside the record being read; the document's object is 1.
    int m_depth = 0;
    bool m_notObject = false;
    // The list the key just read at the document's level names.
    List m_named = List::none;
    bool m_foldersNamed = false;
    bool m_videosNamed = false;
    // The folder list was read to its end without a fault, so every folder is known.
    bool m_foldersRead = false;
    // The list open at level 2 and the number of its elements so far.
    List m_list = List::none;
    int m_count = 0;
    RecordFields m_folder{Folder::jsonKeys(), "folder"};
    RecordFields m_video{Video::jsonKeys(), "video"};
    RecordFields *m_record = nullptr;
    std::string m_folderFault;
    std::string m_videoFault;
    LibraryContents m_contents;
    // Until the early records are handed over (or cannot be).
    const EarlyHandler *m_early = nullptr;
    size_t m_earlyVideos = 0;
};
