#pragma once

#include <QString>
#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/error/error.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

// The one way this program reads JSON: its own files, backups handed to it, and whatever a device
// on the network or a web site sends. RapidJSON's default reader descends one C++ call per level
// of nesting, so a text of a million "[" runs the stack out and kills the process. Here the reader
// parses iteratively (its stack lives on the heap) and stops at a nesting depth that no document
// of ours comes near, before it has built anything deeper.
//
// The flags are the caller's own; kParseIterativeFlag is added to them. The answer tells whether
// the text parsed; a document is only filled when it did. A text nested too deeply fails with
// kParseErrorTermination: the document never stops a parse otherwise.
class JsonParse
{
public:
    // Levels of arrays and objects, the outermost counting as one. The deepest value the program
    // writes sits four levels down (document, video list, record, its tag list or file object);
    // the sibling programs share that format, and the web answers it reads (oEmbed, video APIs,
    // an update manifest) are a few levels deep. 64 leaves ample room for what any of them may
    // add, and stops a hostile text after 64 small values.
    static constexpr unsigned kMaxDepth = 64;

    // `size` bytes of UTF-8 into `doc` (a byte-order mark at the start is skipped, as
    // Document::Parse does).
    template <unsigned Flags = rapidjson::kParseDefaultFlags>
    static rapidjson::ParseResult parse(rapidjson::Document &doc, const char *data, size_t size)
    {
        rapidjson::MemoryStream memory(data, size);
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(memory);
        return populate<Flags>(doc, stream);
    }

    // In place: the texts of `doc` point into `data`, which must end with a NUL and outlive it.
    template <unsigned Flags = rapidjson::kParseDefaultFlags>
    static rapidjson::ParseResult parseInsitu(rapidjson::Document &doc, char *data)
    {
        rapidjson::InsituStringStream stream(data);
        return populate<Flags | rapidjson::kParseInsituFlag>(doc, stream);
    }

    // The text's events handed to `handler` (a RapidJSON SAX handler) instead of a document.
    template <unsigned Flags, class Handler>
    static rapidjson::ParseResult parseEvents(Handler &handler, const char *data, size_t size)
    {
        rapidjson::MemoryStream memory(data, size);
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(memory);
        DepthLimit<Handler> limited{handler};
        rapidjson::Reader reader;
        return reader.Parse<Flags | rapidjson::kParseIterativeFlag>(stream, limited);
    }

    // The same in place: the texts handed on point into `data`, which must end with a NUL and
    // outlive their use. With kParseValidateEncodingFlag, a text whose encoding is sound as a whole
    // (the common case, checked in one quick pass) is parsed without checking each string again;
    // the handler sees the same events and any fault the same error either way.
    template <unsigned Flags, class Handler> static rapidjson::ParseResult parseEventsInsitu(Handler &handler, char *data)
    {
        constexpr unsigned kFlags = Flags | rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag;
        rapidjson::InsituStringStream stream(data);
        DepthLimit<Handler> limited{handler};
        rapidjson::Reader reader;
        if ((Flags & rapidjson::kParseValidateEncodingFlag) && isValidUtf8(data))
            return reader.Parse<kFlags & ~rapidjson::kParseValidateEncodingFlag>(stream, limited);
        return reader.Parse<kFlags>(stream, limited);
    }

    // Whether the text up to its NUL is UTF-8 as RapidJSON's check of each string reads it.
    [[nodiscard]] static bool isValidUtf8(const char *text);

    // What went wrong, for a log line or an error message: "Invalid value. at byte 12".
    [[nodiscard]] static QString errorText(const rapidjson::ParseResult &result);

private:
    // Passes every event on, and stops the parse where the nesting gets deeper than kMaxDepth.
    template <class Handler> struct DepthLimit
    {
        using Ch = char;
        using SizeType = rapidjson::SizeType;

        Handler &inner;
        unsigned depth = 0;

        bool Null() { return inner.Null(); }
        bool Bool(bool b) { return inner.Bool(b); }
        bool Int(int i) { return inner.Int(i); }
        bool Uint(unsigned u) { return inner.Uint(u); }
        bool Int64(int64_t i) { return inner.Int64(i); }
        bool Uint64(uint64_t u) { return inner.Uint64(u); }
        bool Double(double d) { return inner.Double(d); }
        bool RawNumber(const Ch *str, SizeType length, bool copy) { return inner.RawNumber(str, length, copy); }
        bool String(const Ch *str, SizeType length, bool copy) { return inner.String(str, length, copy); }
        bool Key(const Ch *str, SizeType length, bool copy) { return inner.Key(str, length, copy); }
        bool StartObject() { return ++depth <= kMaxDepth && inner.StartObject(); }
        bool EndObject(SizeType members)
        {
            --depth;
            return inner.EndObject(members);
        }
        bool StartArray() { return ++depth <= kMaxDepth && inner.StartArray(); }
        bool EndArray(SizeType elements)
        {
            --depth;
            return inner.EndArray(elements);
        }
    };

    // The document takes the events as its own parse would; on failure it stays as it was.
    template <unsigned Flags, class Stream>
    static rapidjson::ParseResult populate(rapidjson::Document &doc, Stream &stream)
    {
        rapidjson::ParseResult result;
        const auto generate = [&stream, &result](rapidjson::Document &target) {
            DepthLimit<rapidjson::Document> limited{target};
            rapidjson::Reader reader;
            result = reader.Parse<Flags | rapidjson::kParseIterativeFlag>(stream, limited);
            return !result.IsError();
        };
        doc.Populate(generate);
        return result;
    }
};
