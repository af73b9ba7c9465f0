#pragma once

#include "core/DateTime.h"

#include <QString>
#include <QStringList>
#include <cstring>
#include <string>
#include <type_traits>
#include <optional>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

// UTF-16 to a JSON string literal; defined below.
char *writeJsonString(char *out, QStringView text);

// Compact writer of the library file and the wire formats. Keys keep the order written. Texts go
// from UTF-16 straight into the output, escaped in the same pass, and keys (plain ASCII literals
// of ours) are copied without escaping: a large library is mostly these two.
class JsonWriter : public rapidjson::Writer<rapidjson::StringBuffer>
{
public:
    using Writer::Writer;

    bool Key(const char *key)
    {
        Prefix(rapidjson::kStringType);
        const size_t length = std::strlen(key);
        char *out = os_->Push(length + 2);
        out[0] = '"';
        std::memcpy(out + 1, key, length);
        out[length + 1] = '"';
        return EndValue(true);
    }

    // A text known to need no escaping (dates, value names of ours).
    bool PlainText(const char *text, size_t length)
    {
        Prefix(rapidjson::kStringType);
        char *out = os_->Push(length + 2);
        out[0] = '"';
        std::memcpy(out + 1, text, length);
        out[length + 1] = '"';
        return EndValue(true);
    }

    bool Text(QStringView text)
    {
        Prefix(rapidjson::kStringType);
        const size_t room = size_t(text.size()) * 6 + 2;
        char *start = os_->Push(room);
        const char *end = writeJsonString(start, text);
        os_->Pop(room - size_t(end - start));
        return EndValue(true);
    }
};

// The JSON string literal of a text, quotes included, converted from UTF-16 and escaped in one
// pass (a lone surrogate becomes U+FFFD). Answers the end of what was written; `out` must have
// room for 6 bytes per code unit plus 2.

template <class W> void writeText(W &w, QStringView text)
{
    if constexpr (std::is_same_v<W, JsonWriter>) {
        w.Text(text);
        return;
    }
    thread_local std::string buffer;
    const size_t room = size_t(text.size()) * 6 + 2;
    if (buffer.size() < room)
        buffer.resize(room);
    const char *end = writeJsonString(buffer.data(), text);
    w.RawValue(buffer.data(), size_t(end - buffer.data()), rapidjson::kStringType);
}

template <class W> void writeText(W &w, const QString &text) { writeText(w, QStringView(text)); }

template <class W> void writeOptionalText(W &w, const std::optional<QString> &text)
{
    if (text)
        writeText(w, *text);
    else
        w.Null();
}

template <class W> void writeTextList(W &w, const QStringList &list)
{
    w.StartArray();
    for (const QString &item : list)
        writeText(w, item);
    w.EndArray();
}

// The shortest text that reads back to the same value, laid out like JavaScript's number text, with
// ".0" after whole values (213.0, 0.30000000000000004, 1e+21, 1.5e-7).
[[nodiscard]] QByteArray formatReal(double value);

template <class W> void writeReal(W &w, double value)
{
    const QByteArray text = formatReal(value);
    w.RawValue(text.constData(), size_t(text.size()), rapidjson::kNumberType);
}

template <class W> void writeDate(W &w, DateTime time)
{
    char buffer[40];
    const int n = formatIsoDate(time, buffer);
    if constexpr (std::is_same_v<W, JsonWriter>)
        w.PlainText(buffer, size_t(n));
    else
        w.String(buffer, rapidjson::SizeType(n));
}

template <class W> void writeOptionalDate(W &w, const std::optional<DateTime> &time)
{
    if (time)
        writeDate(w, *time);
    else
        w.Null();
}
