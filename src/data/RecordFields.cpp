/*
 * A RapidJSON event handler that keeps one record's top-level values in a slot per key of the
 * table, then typed getters that read those slots. Depth tracks where each event falls: at depth 1
 * a Key picks a slot and the next value event fills it through target(); at depth 2, inside a list
 * of that level, text elements are appended to m_elements and the list keeps their range. Getters
 * go through find() and typed(), so absent and null read as nothing and a wrong type throws. Each
 * record's StartObject resets only the slots the previous record filled.
 */
#include "data/RecordFields.h"

#include "data/JsonFields.h"

#include <cmath>
#include <limits>

RecordFields::RecordFields(std::span<const std::string_view> keys, const char *kind) :
    m_keys(keys), m_kind(kind), m_values(keys.size())
{
    // m_seen has one bit per slot, so more than 64 keys cannot be told apart.
    Q_ASSERT(keys.size() <= 64);
}

RecordFields::Value *RecordFields::target()
{
    // Clearing m_current means each key feeds at most one value event; values nested deeper never
    // reach a slot.
    if (m_depth != 1 || m_current < 0)
        return nullptr;
    Value *value = &m_values[std::size_t(m_current)];
    m_current = -1;
    return value;
}

bool RecordFields::StartObject()
{
    if (m_depth == 0) {
        // A new record.
        for (int i = 0; m_seen; ++i, m_seen >>= 1)
            if (m_seen & 1)
                m_values[std::size_t(i)] = Value();
        m_elements.clear();
        m_expected = 0;
        m_current = -1;
        m_list = nullptr;
        m_started = true;
    } else if (Value *value = target()) {
        // A nested object records only its type; its keys arrive at depth 2 and Key passes over
        // them.
        value->type = Type::object;
    }
    ++m_depth;
    return true;
}

bool RecordFields::EndObject(SizeType)
{
    --m_depth;
    return true;
}

bool RecordFields::StartArray()
{
    if (Value *value = target()) {
        value->type = Type::list;
        // An empty range at the current end of m_elements, widened by the text elements that
        // follow until EndArray.
        value->first = value->end = quint32(m_elements.size());
        m_list = value;
    }
    ++m_depth;
    return true;
}

bool RecordFields::EndArray(SizeType)
{
    // Only the closing of the slot's own list, back at the record's level, fixes its end; inner
    // lists close at deeper levels.
    if (--m_depth == 1 && m_list) {
        m_list->end = quint32(m_elements.size());
        m_list = nullptr;
    }
    return true;
}

bool RecordFields::Key(const Ch *text, SizeType length, bool)
{
    if (m_depth != 1)
        return true;
    const std::string_view key(text, length);
    int slot = -1;
    // Fast path: the key after the last one matched; otherwise the whole table is scanned.
    if (m_expected < int(m_keys.size()) && m_keys[std::size_t(m_expected)] == key) {
        slot = m_expected;
    } else {
        for (std::size_t i = 0; i < m_keys.size(); ++i) {
            if (m_keys[i] == key) {
                slot = int(i);
                break;
            }
        }
    }
    // Reset first, so the value of an unknown or repeated key is not stored into the slot named
    // before it.
    m_current = -1;
    if (slot < 0)
        return true;
    // Advanced even for a repeated key, so the guess follows the record's actual order.
    m_expected = slot + 1;
    // Only where a key first occurs counts.
    const quint64 bit = quint64(1) << slot;
    if (m_seen & bit)
        return true;
    m_seen |= bit;
    m_current = slot;
    return true;
}

bool RecordFields::String(const Ch *text, SizeType length, bool)
{
    // Inside an open list only texts are kept; numbers, nulls and nested values there are dropped.
    if (m_depth == 2 && m_list) {
        m_elements.emplace_back(text, length);
    } else if (Value *value = target()) {
        value->type = Type::text;
        value->text = std::string_view(text, length);
    }
    return true;
}

bool RecordFields::Null()
{
    if (Value *value = target())
        value->type = Type::null;
    return true;
}

bool RecordFields::Bool(bool flag)
{
    if (Value *value = target()) {
        value->type = Type::boolean;
        value->flag = flag;
    }
    return true;
}

bool RecordFields::putNumber(bool isInt64, qint64 whole, double real)
{
    if (Value *value = target()) {
        value->type = Type::number;
        value->isInt64 = isInt64;
        value->whole = whole;
        value->real = real;
    }
    return true;
}

bool RecordFields::integral(int64_t value)
{
    return putNumber(true, value, double(value));
}

bool RecordFields::Uint64(uint64_t value)
{
    // Above qint64's range only the double is kept: 2^64-1 reads about 1.8e19, which integer()
    // then refuses as over 9e18.
    const bool fits = value <= uint64_t(std::numeric_limits<qint64>::max());
    return putNumber(fits, fits ? qint64(value) : 0, double(value));
}

bool RecordFields::Double(double value)
{
    return putNumber(false, 0, value);
}

const RecordFields::Value *RecordFields::find(int slot) const
{
    const Value &value = m_values[std::size_t(slot)];
    // A null reads the same as a missing key.
    return value.type == Type::absent || value.type == Type::null ? nullptr : &value;
}

void RecordFields::wrongType(int slot, const char *expected) const
{
    const std::string_view key = m_keys[std::size_t(slot)];
    throwWrongType(m_kind, m_number, QLatin1StringView(key.data(), qsizetype(key.size())), expected);
}

namespace {

QString toString(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A list's elements [first, end), each made a string by `convert`.
template <class Convert>
QStringList texts(const std::vector<std::string_view> &elements, quint32 first, quint32 end, Convert convert)
{
    QStringList out;
    out.reserve(end - first);
    for (quint32 i = first; i < end; ++i)
        out.append(convert(elements[i]));
    return out;
}

// Past this many distinct values a field is hardly one that records repeat; further texts are not kept.
constexpr std::size_t kMaxShared = 4096;

} // namespace

const RecordFields::Value *RecordFields::typed(int slot, Type type, const char *expected) const
{
    const auto *v = find(slot);
    if (v && v->type != type)
        wrongType(slot, expected);
    return v;
}

QString RecordFields::shared(std::string_view text) const
{
    // The map's keys point into the parsed text, which the header requires to outlive the reader.
    if (const auto it = m_shared.find(text); it != m_shared.end())
        return it->second;
    QString string = toString(text);
    // Past kMaxShared entries a new text is still converted, just not remembered.
    if (m_shared.size() < kMaxShared)
        m_shared.emplace(text, string);
    return string;
}

std::optional<QString> RecordFields::text(int slot) const
{
    if (const auto *v = typed(slot, Type::text, "a text"))
        return toString(v->text);
    return std::nullopt;
}

std::optional<QString> RecordFields::sharedText(int slot) const
{
    if (const auto *v = typed(slot, Type::text, "a text"))
        return shared(v->text);
    return std::nullopt;
}

std::optional<std::string_view> RecordFields::rawText(int slot) const
{
    const auto *v = find(slot);
    // Unlike the other getters, a value of another type reads as nothing instead of throwing.
    if (!v || v->type != Type::text)
        return std::nullopt;
    return v->text;
}

std::optional<bool> RecordFields::boolean(int slot) const
{
    const auto *v = typed(slot, Type::boolean, "a boolean");
    return v ? std::optional(v->flag) : std::nullopt;
}

std::optional<double> RecordFields::number(int slot) const
{
    const auto *v = typed(slot, Type::number, "a number");
    return v ? std::optional(v->real) : std::nullopt;
}

std::optional<long long> RecordFields::integer(int slot) const
{
    const auto *v = typed(slot, Type::number, "a number");
    if (!v)
        return std::nullopt;
    if (v->isInt64)
        return v->whole;
    // Truncated toward zero: 3.7 gives 3, -2.5 gives -2; 9e18 stays below long long's limit of
    // about 9.22e18.
    const double d = std::trunc(v->real);
    if (!std::isfinite(d) || std::abs(d) > 9.0e18)
        wrongType(slot, "an integer");
    return static_cast<long long>(d);
}

std::optional<QStringList> RecordFields::textList(int slot) const
{
    const auto *v = typed(slot, Type::list, "a list");
    if (!v)
        return std::nullopt;
    return texts(m_elements, v->first, v->end, [](std::string_view text) { return toString(text); });
}

std::optional<QStringList> RecordFields::sharedTextList(int slot) const
{
    const auto *v = typed(slot, Type::list, "a list");
    if (!v)
        return std::nullopt;
    return texts(m_elements, v->first, v->end, [this](std::string_view text) { return shared(text); });
}

std::optional<DateTime> RecordFields::date(int slot) const
{
    const auto *v = find(slot);
    if (!v)
        return std::nullopt;
    // A number is taken as seconds since 1970.
    if (v->type == Type::number)
        return dateFromSeconds(v->real);
    if (v->type != Type::text)
        wrongType(slot, "a date");
    // A date is a short ASCII text: widened on the stack rather than converted into a new string.
    const std::string_view text = v->text;
    // Texts of up to 48 bytes that are all ASCII are widened byte for byte into this buffer, each
    // byte being one UTF-16 unit.
    char16_t wide[48];
    if (text.size() <= std::size(wide)) {
        bool ascii = true;
        for (std::size_t i = 0; i < text.size(); ++i) {
            ascii = ascii && static_cast<unsigned char>(text[i]) < 0x80;
            wide[i] = char16_t(static_cast<unsigned char>(text[i]));
        }
        if (ascii)
            return parseIsoDate(QStringView(wide, qsizetype(text.size())));
    }
    // Longer texts, or any with a non-ASCII byte, are decoded as UTF-8 into a new string.
    return parseIsoDate(toString(text));
}
