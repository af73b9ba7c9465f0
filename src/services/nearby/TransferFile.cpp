/*
 * Reads one `videos` record as a file announcement. It rejects any record whose `file` member is
 * not an object holding a text `id`, a text `name` and a numeric `size`.
 */
#include "services/nearby/TransferFile.h"

#include <cmath>

std::optional<TransferFile> TransferFile::fromRecord(const rapidjson::Value &record)
{
    if (!record.IsObject())
        return std::nullopt;
    const auto file = record.FindMember("file");
    if (file == record.MemberEnd() || !file->value.IsObject())
        return std::nullopt;
    const rapidjson::Value &object = file->value;
    const auto id = object.FindMember("id");
    const auto name = object.FindMember("name");
    const auto size = object.FindMember("size");
    if (id == object.MemberEnd() || !id->value.IsString() || name == object.MemberEnd() || !name->value.IsString()
        || size == object.MemberEnd() || !size->value.IsNumber())
        return std::nullopt;
    TransferFile result;
    result.id = QString::fromUtf8(id->value.GetString(), qsizetype(id->value.GetStringLength()));
    result.name = QString::fromUtf8(name->value.GetString(), qsizetype(name->value.GetStringLength()));
    // A size that does not fit int64 is truncated from its double value. For example 12.9 becomes
    // 12, while an infinity, or any value whose magnitude is 9e18 or more (an unsigned value above
    // the int64 range, say), becomes 0 so the cast cannot overflow.
    if (size->value.IsInt64())
        result.size = size->value.GetInt64();
    else {
        const double value = std::trunc(size->value.GetDouble());
        result.size = std::isfinite(value) && std::abs(value) < 9.0e18 ? qint64(value) : 0;
    }
    return result;
}
