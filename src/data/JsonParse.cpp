/*
 * Holds the message for a failed parse, and the one-pass UTF-8 check that lets parseEventsInsitu
 * skip checking each string.
 */
#include "data/JsonParse.h"

#include <rapidjson/error/en.h>

#include <cstdint>
#include <cstring>

QString JsonParse::errorText(const rapidjson::ParseResult &result)
{
    // A handler that stops the parse gives kParseErrorTermination, which is reported as the depth
    // limit, e.g. "nested deeper than 64 levels at byte 4100".
    const QString what = result.Code() == rapidjson::kParseErrorTermination
        ? QStringLiteral("nested deeper than %1 levels").arg(kMaxDepth)
        : QString::fromUtf8(rapidjson::GetParseError_En(result.Code()));
    return QStringLiteral("%1 at byte %2").arg(what).arg(result.Offset());
}

bool JsonParse::isValidUtf8(const char *text)
{
    // The well-formed sequences of the Unicode standard (its table 3-7), which is what RapidJSON's
    // check of each character accepts: no overlong forms, no surrogates, nothing past U+10FFFF.
    const auto *at = reinterpret_cast<const unsigned char *>(text);
    const auto *const end = at + std::strlen(text);
    // True only when the byte at offset lies before end and within [low, high]. This also rejects
    // a sequence cut off by the end of the text.
    const auto within = [&](std::ptrdiff_t offset, unsigned char low, unsigned char high) {
        return end - at > offset && at[offset] >= low && at[offset] <= high;
    };
    while (at < end) {
        const unsigned char lead = *at;
        if (lead < 0x80) {
            // Runs of ASCII eight bytes at a time.
            ++at;
            std::uint64_t word;
            // memcpy reads eight bytes without an aligned access. A word with no high bit set is
            // all ASCII and is skipped whole.
            while (end - at >= 8 && (std::memcpy(&word, at, 8), (word & 0x8080808080808080u) == 0))
                at += 8;
            continue;
        }
        int length = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = within(1, 0x80, 0xBF) ? 2 : 0;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            // The narrowed second-byte ranges: after E0 at least A0, after ED at most 9F, after F0
            // at least 90, and after F4 at most 8F.
            const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
            const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
            length = within(1, low, high) && within(2, 0x80, 0xBF) ? 3 : 0;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
            const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
            length = within(1, low, high) && within(2, 0x80, 0xBF) && within(3, 0x80, 0xBF) ? 4 : 0;
        }
        // A lead byte of 80 to C1 or F5 to FF, or any bad continuation byte, leaves length at 0.
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}
