#pragma once

#include "core/DateTime.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <rapidjson/document.h>
#include <stdexcept>

// A record's value of the wrong JSON type: reading the document stops there.
class FormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The fault of a record's value of the wrong type: `<kind> <number>: "<key>" is not <expected>`.
[[noreturn]] void throwWrongType(const char *kind, int number, QLatin1StringView key, const char *expected);

// Typed, lenient access to the keys of one JSON record. Missing keys and nulls read as nothing;
// a value of the wrong type throws FormatError naming the record and the key; lists keep only
// their text elements.
class JsonFields
{
public:
    // The record is named in errors as "<kind> <number>"; the name is only built when needed.
    JsonFields(const rapidjson::Value &object, const char *kind, int number);

    [[nodiscard]] bool has(const char *key) const;
    [[nodiscard]] std::optional<QString> text(const char *key) const;
    [[nodiscard]] std::optional<bool> boolean(const char *key) const;
    [[nodiscard]] std::optional<double> number(const char *key) const;
    [[nodiscard]] std::optional<long long> integer(const char *key) const; // fractions truncated
    [[nodiscard]] std::optional<QStringList> textList(const char *key) const;
    // A date text, or a number of seconds since 1970; a text that does not parse reads as nothing.
    [[nodiscard]] std::optional<DateTime> date(const char *key) const;
    // The same, but a value of any other type (true, a list) also reads as nothing instead of
    // failing the record: for dates that have a fallback of their own.
    [[nodiscard]] std::optional<DateTime> looseDate(const char *key) const;

    [[noreturn]] void wrongType(const char *key, const char *expected) const;

private:
    [[nodiscard]] const rapidjson::Value *find(const char *key) const;

    const rapidjson::Value &m_object;
    const char *m_kind;
    int m_number;
};

[[nodiscard]] inline QString jsonText(const rapidjson::Value &value)
{
    return QString::fromUtf8(value.GetString(), value.GetStringLength());
}
