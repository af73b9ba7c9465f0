/*
 * Reads typed values out of one JSON object for the record readers. Every accessor goes through
 * find, which treats a missing key and an explicit null alike. A present value of the wrong type
 * goes through wrongType to throwWrongType, which throws FormatError naming the record by kind and
 * number.
 */
#include "data/JsonFields.h"

#include <cmath>

JsonFields::JsonFields(const rapidjson::Value &object, const char *kind, int number)
    : m_object(object), m_kind(kind), m_number(number)
{
}

const rapidjson::Value *JsonFields::find(const char *key) const
{
    const auto it = m_object.FindMember(key);
    if (it == m_object.MemberEnd() || it->value.IsNull())
        return nullptr;
    return &it->value;
}

bool JsonFields::has(const char *key) const { return find(key) != nullptr; }

// Example: kind "video", number 3, key "tags" and expected "a list" give: video 3: "tags" is not a
// list.
void throwWrongType(const char *kind, int number, QLatin1StringView key, const char *expected)
{
    throw FormatError(QStringLiteral("%1 %2: \"%3\" is not %4")
                          .arg(QLatin1String(kind))
                          .arg(number)
                          .arg(key, QLatin1String(expected))
                          .toStdString());
}

void JsonFields::wrongType(const char *key, const char *expected) const
{
    throwWrongType(m_kind, m_number, QLatin1StringView(key), expected);
}

std::optional<QString> JsonFields::text(const char *key) const
{
    const auto *v = find(key);
    if (!v)
        return std::nullopt;
    if (!v->IsString())
        wrongType(key, "a text");
    return jsonText(*v);
}

std::optional<bool> JsonFields::boolean(const char *key) const
{
    const auto *v = find(key);
    if (!v)
        return std::nullopt;
    if (!v->IsBool())
        wrongType(key, "a boolean");
    return v->GetBool();
}

std::optional<double> JsonFields::number(const char *key) const
{
    const auto *v = find(key);
    if (!v)
        return std::nullopt;
    if (!v->IsNumber())
        wrongType(key, "a number");
    return v->GetDouble();
}

std::optional<long long> JsonFields::integer(const char *key) const
{
    const auto *v = find(key);
    if (!v)
        return std::nullopt;
    // An exact 64-bit integer is returned unchanged. Only other numbers take the double path
    // below.
    if (v->IsInt64())
        return v->GetInt64();
    if (!v->IsNumber())
        wrongType(key, "a number");
    // Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives -2. The 9e18 bound keeps the
    // cast below the top of long long (about 9.22e18), so an unsigned value such as 1e19 is
    // rejected.
    const double d = std::trunc(v->GetDouble());
    if (!std::isfinite(d) || std::abs(d) > 9.0e18)
        wrongType(key, "an integer");
    return static_cast<long long>(d);
}

std::optional<QStringList> JsonFields::textList(const char *key) const
{
    const auto *v = find(key);
    if (!v)
        return std::nullopt;
    if (!v->IsArray())
        wrongType(key, "a list");
    QStringList out;
    out.reserve(v->Size());
    // Non-string elements are skipped without an error, so ["a", 1, null] reads as ["a"].
    for (const auto &element : v->GetArray())
        if (element.IsString())
            out.append(jsonText(element));
    return out;
}

std::optional<DateTime> JsonFields::date(const char *key) const
{
    const auto *v = find(key);
    if (!v)
        return std::nullopt;
    if (v->IsString())
        return parseIsoDate(jsonText(*v));
    if (v->IsNumber())
        return dateFromSeconds(v->GetDouble());
    wrongType(key, "a date");
}

std::optional<DateTime> JsonFields::looseDate(const char *key) const
{
    const auto *v = find(key);
    // Because the type is filtered first, the call to date below cannot throw.
    if (!v || !(v->IsString() || v->IsNumber()))
        return std::nullopt;
    return date(key);
}
