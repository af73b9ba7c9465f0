#include "data/JsonParse.h"

#include <rapidjson/error/en.h>

QString JsonParse::errorText(const rapidjson::ParseResult &result)
{
    const QString what = result.Code() == rapidjson::kParseErrorTermination
        ? QStringLiteral("nested deeper than %1 levels").arg(kMaxDepth)
        : QString::fromUtf8(rapidjson::GetParseError_En(result.Code()));
    return QStringLiteral("%1 at byte %2").arg(what).arg(result.Offset());
}
