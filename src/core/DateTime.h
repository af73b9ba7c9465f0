#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>

// An instant with microseconds, UTC inside. QDateTime stops at milliseconds, and the library file
// keeps microseconds, so records hold this and convert to local time only where a calendar is shown.
using DateTime = std::chrono::sys_time<std::chrono::microseconds>;

[[nodiscard]] DateTime nowUtc();

// YYYY-MM-DDTHH:MM:SS.mmmZ; six fraction digits when the microseconds are not zero; years outside
// 0..9999 in the extended form with sign and six digits.
[[nodiscard]] QString formatIsoDate(DateTime time);
// The same into a buffer of at least 40 bytes (no terminating zero); answers the length.
int formatIsoDate(DateTime time, char *out);
// The same without any fraction of a second.
[[nodiscard]] QString formatIsoDateSeconds(DateTime time);

// Lenient ISO 8601: date only, "T" or space before the time, optional fraction, optional Z or
// offset. Without a zone the text is local time. Anything else gives nothing.
[[nodiscard]] std::optional<DateTime> parseIsoDate(QStringView text);
// Seconds since 1970-01-01T00:00:00Z, rounded to the millisecond; how sibling programs store dates.
[[nodiscard]] std::optional<DateTime> dateFromSeconds(double seconds);

[[nodiscard]] QDateTime toLocalDateTime(DateTime time);
[[nodiscard]] DateTime fromQDateTime(const QDateTime &time);
