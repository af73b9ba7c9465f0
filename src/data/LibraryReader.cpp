/*
 * Reads the library's JSON as a stream of parser events. Each value goes either to the document
 * level, which tracks the depth, the list named by the last key and that list's element count, or
 * to the collector of the folder or video being read. read() runs the parser, then sorts and
 * indexes the contents when every record was read, or keeps them in document order with the fault.
 * finishRecord builds each finished record. When the kept videos reach the early count,
 * handOverEarly passes everything read so far to the handler, and the contents then gather only
 * the rest.
 */
#include "data/LibraryReader.h"

#include "data/JsonFields.h"
#include "data/JsonParse.h"

#include <algorithm>
#include <utility>

LibraryContents LibraryReader::read(QByteArray bytes, const EarlyHandler &early, size_t earlyVideos)
{
    LibraryReader reader;
    // With no handler or a zero count, m_early stays null and finishRecord never tries a handover.
    if (early && earlyVideos > 0) {
        reader.m_early = &early;
        reader.m_earlyVideos = earlyVideos;
    }
    const auto parsed
        = JsonParse::parseEventsInsitu<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseFullPrecisionFlag>(
            reader, bytes.data());
    if (parsed.IsError())
        throw FormatError(JsonParse::errorText(parsed).toStdString());
    if (reader.m_notObject)
        throw FormatError("the document is not an object");

    LibraryContents contents = std::move(reader.m_contents);
    // A folder fault counts as ending the read before the videos: they are cleared and videosRead
    // stays false.
    if (!reader.m_folderFault.empty()) {
        contents.fault = std::move(reader.m_folderFault);
        contents.videos.clear();
        return contents;
    }
    contents.videosRead = true;
    auto &videos = contents.videos;
    // A video fault leaves both lists in document order and complete false.
    if (!reader.m_videoFault.empty()) {
        contents.fault = std::move(reader.m_videoFault);
    } else {
        // The file is written in this order, so the sort rarely has anything to do.
        const auto newerFirst = [](const auto &a, const auto &b) { return a->createdAt > b->createdAt; };
        if (!std::is_sorted(videos.begin(), videos.end(), newerFirst))
            std::stable_sort(videos.begin(), videos.end(), newerFirst);
        std::stable_sort(contents.folders.begin(), contents.folders.end(),
            [](const auto &a, const auto &b) { return a->sortIndex < b->sortIndex; });
        contents.complete = true;
    }
    // Videos handed over early are no longer in the contents, so the index leaves them out.
    contents.index.reserve(qsizetype(videos.size()));
    for (const auto &video : videos)
        contents.index.insert(video.get());
    return contents;
}

void LibraryReader::placeScalar(bool isNull)
{
    if (m_notObject)
        return;
    if (m_depth == 0) {
        m_notObject = true;
    } else if (m_depth == 1) {
        // A null under "folders" or "videos" reads as a missing list; any other scalar is a fault,
        // and only a list's first fault is kept.
        if (m_named != List::none && !isNull && fault(m_named).empty())
            fault(m_named) = m_named == List::folders ? "\"folders\" is not a list" : "\"videos\" is not a list";
        m_named = List::none;
    } else if (m_depth == 2 && m_list != List::none) {
        // A scalar element is passed over but counted, so the next record's number is still its
        // place in the list.
        ++m_count;
    }
}

void LibraryReader::open(bool isList)
{
    if (m_depth == 0 && !isList) {
        m_depth = 1;
        return;
    }
    if (m_depth == 0)
        m_notObject = true;
    if (m_notObject)
        return;
    if (m_depth == 1) {
        // An object under a named key becomes the "is not a list" fault through placeScalar; under
        // any other key it is just skipped.
        if (isList && m_named != List::none) {
            m_list = m_named;
            m_count = 0;
        } else {
            placeScalar(false);
        }
        m_named = List::none;
    } else if (m_depth == 2 && m_list != List::none) {
        ++m_count;
        // A record starts without raising the depth, since its collector tracks its own nesting.
        // After a fault, the list's later objects are skipped as plain levels.
        if (!isList && fault(m_list).empty()) {
            m_record = m_list == List::folders ? &m_folder : &m_video;
            m_record->setNumber(m_count);
            m_record->StartObject();
            return;
        }
    }
    ++m_depth;
}

bool LibraryReader::StartObject()
{
    if (m_record)
        return m_record->StartObject();
    open(false);
    return true;
}

bool LibraryReader::StartArray()
{
    if (m_record)
        return m_record->StartArray();
    open(true);
    return true;
}

bool LibraryReader::EndObject(SizeType members)
{
    if (m_record) {
        m_record->EndObject(members);
        if (m_record->done())
            finishRecord();
        return true;
    }
    --m_depth;
    return true;
}

bool LibraryReader::EndArray(SizeType elements)
{
    if (m_record)
        return m_record->EndArray(elements);
    // Folders count as read only when their list closes without a fault, which handOverEarly
    // requires.
    if (--m_depth == 1) {
        if (m_list == List::folders && m_folderFault.empty())
            m_foldersRead = true;
        m_list = List::none;
    }
    return true;
}

bool LibraryReader::Key(const Ch *text, SizeType length, bool copy)
{
    if (m_record)
        return m_record->Key(text, length, copy);
    if (m_depth != 1 || m_notObject)
        return true;
    // A list named twice is read where it is first named.
    const std::string_view key(text, length);
    m_named = List::none;
    if (key == "folders" && !m_foldersNamed) {
        m_foldersNamed = true;
        m_named = List::folders;
    } else if (key == "videos" && !m_videosNamed) {
        m_videosNamed = true;
        m_named = List::videos;
    }
    return true;
}

bool LibraryReader::String(const Ch *text, SizeType length, bool copy)
{
    if (m_record)
        return m_record->String(text, length, copy);
    placeScalar(false);
    return true;
}

bool LibraryReader::Null()
{
    if (m_record)
        return m_record->Null();
    placeScalar(true);
    return true;
}

void LibraryReader::finishRecord()
{
    RecordFields &record = *m_record;
    // Cleared before building, so later events reach the document even when fromFields throws.
    m_record = nullptr;
    try {
        if (&record == &m_folder) {
            m_contents.folders.push_back(std::make_unique<Folder>(Folder::fromFields(record)));
        } else if (auto video = Video::fromFields(record)) {
            m_contents.videos.push_back(std::make_unique<Video>(std::move(*video)));
            // For example, with 300 the handover is tried once, right after the 300th kept video;
            // videos dropped for lacking a link do not count.
            if (m_early && m_contents.videos.size() == m_earlyVideos)
                handOverEarly();
        }
    } catch (const FormatError &error) {
        fault(&record == &m_folder ? List::folders : List::videos) = error.what();
    }
}

void LibraryReader::handOverEarly()
{
    // Exchanged to null, so a failed check below means nothing is handed over for the rest of the
    // read.
    const EarlyHandler &early = *std::exchange(m_early, nullptr);
    auto &videos = m_contents.videos;
    // Folders the file names after its videos, or none named at all, may still come; and videos out
    // of order may be followed by newer ones. Either way the first screen waits for the whole read.
    const auto newerFirst = [](const auto &a, const auto &b) { return a->createdAt > b->createdAt; };
    if (!m_foldersRead || !m_videoFault.empty() || !std::is_sorted(videos.begin(), videos.end(), newerFirst))
        return;
    EarlyRecords records;
    records.folders = std::move(m_contents.folders);
    m_contents.folders.clear();
    records.videos.reserve(videos.size());
    for (auto &video : videos)
        records.videos.push_back(std::move(video));
    videos.clear();
    early(std::move(records));
}
