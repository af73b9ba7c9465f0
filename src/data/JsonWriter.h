#pragma once

#include "core/DateTime.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

// Compact writer of the library file. RapidJSON keeps keys in the order written, writes reals in
// their shortest round-trip form and whole reals with ".0".
using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

template <class W> void writeText(W &w, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    w.String(utf8.constData(), rapidjson::SizeType(utf8.size()));
}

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

template <class W> void writeDate(W &w, DateTime time) { writeText(w, formatIsoDate(time)); }

template <class W> void writeOptionalDate(W &w, const std::optional<DateTime> &time)
{
    if (time)
        writeDate(w, *time);
    else
        w.Null();
}
