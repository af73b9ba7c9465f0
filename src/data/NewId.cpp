/*
 * Fills sixteen bytes from the system's random source, stamps the version and variant bits, and
 * spells the bytes as grouped upper-case hex.
 */
#include "data/NewId.h"

#include <QRandomGenerator>
#include <array>
#include <cstring>

QString newId()
{
    std::array<quint32, 4> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    std::array<unsigned char, 16> bytes;
    std::memcpy(bytes.data(), words.data(), bytes.size());
    bytes[6] = (bytes[6] & 0x0F) | 0x40;
    bytes[8] = (bytes[8] & 0x3F) | 0x80;

    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    QString out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give groups of 8-4-4-4-12 digits, 36 characters in
        // all.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += u'-';
        out += QChar(digits[bytes[i] >> 4]);
        out += QChar(digits[bytes[i] & 0x0F]);
    }
    return out;
}
