#pragma once

#include "core/DateTime.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <rapidjson/rapidjson.h>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

// One JSON record read as RapidJSON events (from a streaming read of a file, or a document's
// Accept) into the values of a fixed table of keys, then read out typed as JsonFields reads a
// document's object: missing keys and nulls read as nothing, a value of the wrong type throws
// FormatError naming the record and the key, lists keep only their text elements. A key that
// occurs twice counts where it first occurs, as a document's lookup finds it; unknown keys and
// whatever is nested in them are passed over.
//
// Texts are kept as pointers into the events' text, so the text must outlive the record's reading:
// an in-place parse or a document does; a reader that copies texts into its own buffer does not.
class RecordFields
{
public:
    using Ch = char;
    using SizeType = rapidjson::SizeType;

    // `keys` must outlive this; at most 64 of them. `kind` names the record in errors.
    RecordFields(std::span<const std::string_view> keys, const char *kind);

    // The table's index of a key, worked out while compiling.
    template <std::size_t N> static consteval int slot(const std::string_view (&keys)[N], std::string_view key)
    {
        for (std::size_t i = 0; i < N; ++i)
            if (keys[i] == key)
                return int(i);
        throw "no such key";
    }

    // The record's own StartObject begins it (every value of the one before is forgotten); its
    // EndObject completes it, after which done() is true.
    bool StartObject();
    bool EndObject(SizeType);
    bool StartArray();
    bool EndArray(SizeType);
    bool Key(const Ch *text, SizeType length, bool);
    bool String(const Ch *text, SizeType length, bool);
    bool Null();
    bool Bool(bool value);
    bool Int(int value) { return integral(value); }
    bool Uint(unsigned value) { return integral(value); }
    bool Int64(int64_t value) { return integral(value); }
    bool Uint64(uint64_t value);
    bool Double(double value);
    bool RawNumber(const Ch *, SizeType, bool) { return true; } // never asked for

    [[nodiscard]] bool done() const { return m_depth == 0 && m_started; }

    // The record's name in errors is "<kind> <number>".
    void setNumber(int number) { m_number = number; }

    [[nodiscard]] std::optional<QString> text(int slot) const;
    // For values that many records repeat (a category, a tag, an author): equal texts read while
    // this reader lives share one string.
    [[nodiscard]] std::optional<QString> sharedText(int slot) const;
    [[nodiscard]] std::optional<QStringList> sharedTextList(int slot) const;
    // The text as it stands in the record, without converting it; nothing when it is no text.
    [[nodiscard]] std::optional<std::string_view> rawText(int slot) const;
    [[nodiscard]] std::optional<bool> boolean(int slot) const;
    [[nodiscard]] std::optional<double> number(int slot) const;
    [[nodiscard]] std::optional<long long> integer(int slot) const; // fractions truncated
    [[nodiscard]] std::optional<QStringList> textList(int slot) const;
    // A date text, or a number of seconds since 1970; a text that does not parse reads as nothing.
    [[nodiscard]] std::optional<DateTime> date(int slot) const;

private:
    enum class Type : quint8 { absent, null, boolean, number, text, list, object };
    struct Value
    {
        Type type = Type::absent;
        bool isInt64 = false; // a number that is a whole one within 64 bits
        bool flag = false;
        qint64 whole = 0;
        double real = 0;
        std::string_view text;
        // A list's text elements: [first, end) of m_elements.
        quint32 first = 0;
        quint32 end = 0;
    };

    bool integral(int64_t value);
    // The value of the key just named, or none when it is to be passed over.
    Value *target();
    bool putNumber(bool isInt64, qint64 whole, double real);
    [[nodiscard]] const Value *find(int slot) const;
    [[noreturn]] void wrongType(int slot, const char *expected) const;
    // The slot's value when it is of that type, none when absent; throws when it is of another.
    [[nodiscard]] const Value *typed(int slot, Type type, const char *expected) const;
    [[nodiscard]] QString shared(std::string_view text) const;

    std::span<const std::string_view> m_keys;
    const char *m_kind;
    int m_number = 0;
    std::vector<Value> m_values;
    std::vector<std::string_view> m_elements;
    quint64 m_seen = 0;
    // Levels below the record's own: 1 is the record's keys, 2 a list's elements.
    int m_depth = 0;
    bool m_started = false;
    // The slot the last key at the record's level named, or -1.
    int m_current = -1;
    // The slot the next key most likely names: records are written in the table's order.
    int m_expected = 0;
    // The open list of the current slot, while its elements arrive.
    Value *m_list = nullptr;
    // The shared strings by their text as it stands in the record; the texts outlive the reader.
    mutable std::unordered_map<std::string_view, QString> m_shared;
};
