#pragma once

#include <QRegularExpression>

// The patterns that find links in text, compiled once on first use and shared by every call.
class LinkPatterns
{
public:
    // Zero-width and other invisible characters that pasted text often carries inside links.
    [[nodiscard]] static const QRegularExpression &invisible();
    // A link written with its scheme.
    [[nodiscard]] static const QRegularExpression &withScheme();
    // A link to a known service written without scheme ("youtu.be/…", "www.tiktok.com/…").
    [[nodiscard]] static const QRegularExpression &bare();
    // True when text holds a character that invisible() removes; far cheaper than matching.
    [[nodiscard]] static bool hasInvisible(QStringView text);
};
