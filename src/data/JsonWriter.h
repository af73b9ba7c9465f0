#pragma once

#include "core/DateTime.h"

#include <QString>
#include <QStringList>
#include <string>
#include <optional>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

// Compact writer of the library file. RapidJSON keeps keys in the order written, writes reals in
// their shortest round-trip form and whole reals with ".0".
using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// The JSON string literal of a text, quotes included, converted from UTF-16 and escaped in one
// pass (a lone surrogate becomes U+FFFD). Answers the end of what was written; `out` must have
// room for 6 bytes per code unit plus 2.
char *writeJsonString(char *out, QStringView text);

template <class W> void writeText(W &w, QStringView text)
{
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
    w.String(buffer, rapidjson::SizeType(n));
}

template <class W> void writeOptionalDate(W &w, const std::optional<DateTime> &time)
{
    if (time)
        writeDate(w, *time);
    else
        w.Null();
}
