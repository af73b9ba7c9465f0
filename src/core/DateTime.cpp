/*
 * Converts between the microsecond UTC DateTime and text, QDateTime or plain seconds. Formatting
 * splits an instant into a calendar day and a time of day with the chrono calendar types, then
 * writes fixed-width fields; the char-buffer overload does the same without building a QString.
 * Parsing first tries the exact shapes the formatters emit, read digit by digit. It then falls
 * back to a lenient ISO 8601 pattern that also handles offsets and local wall time. The QDateTime
 * and seconds helpers work at millisecond precision and drop anything finer.
 */
#include "core/DateTime.h"

#include <QRegularExpression>
#include <cmath>
#include <cstring>

using namespace std::chrono;

// The system clock is truncated to whole microseconds, the finest unit the records keep.
DateTime nowUtc() { return time_point_cast<microseconds>(system_clock::now()); }

namespace {

void appendDigits(QString &out, long long value, int width)
{
    // Pads with zeros on the left up to width; a longer number is not cut, so width is only a
    // minimum.
    out += QString::number(value).rightJustified(width, u'0');
}

QString formatDate(DateTime time, bool withFraction)
{
    // floor rather than truncation, so an instant before 1970 falls on its own calendar day and
    // the time of day stays non-negative.
    const auto dayPoint = floor<days>(time);
    const year_month_day ymd{dayPoint};
    const auto inDay = time - dayPoint;
    const hh_mm_ss<microseconds> hms{inDay};

    QString out;
    out.reserve(32);
    const int y = int(ymd.year());
    // Outside 0..9999 the year gets a sign and six digits: year -1 is written "-000001" and year
    // 10000 "+010000".
    if (y >= 0 && y <= 9999) {
        appendDigits(out, y, 4);
    } else {
        out += y < 0 ? u'-' : u'+';
        appendDigits(out, std::abs(y), 6);
    }
    out += u'-';
    appendDigits(out, unsigned(ymd.month()), 2);
    out += u'-';
    appendDigits(out, unsigned(ymd.day()), 2);
    out += u'T';
    appendDigits(out, hms.hours().count(), 2);
    out += u':';
    appendDigits(out, hms.minutes().count(), 2);
    out += u':';
    appendDigits(out, hms.seconds().count(), 2);
    if (withFraction) {
        const long long micros = hms.subseconds().count();
        out += u'.';
        // Whole milliseconds, zero included, give three digits (".000"); anything else gives all
        // six, so 1500 µs becomes ".001500".
        if (micros % 1000 == 0)
            appendDigits(out, micros / 1000, 3);
        else
            appendDigits(out, micros, 6);
    }
    out += u'Z';
    return out;
}

} // namespace

QString formatIsoDate(DateTime time) { return formatDate(time, true); }

int formatIsoDate(DateTime time, char *out)
{
    const auto dayPoint = floor<days>(time);
    const year_month_day ymd{dayPoint};
    const hh_mm_ss<microseconds> hms{time - dayPoint};
    const int y = int(ymd.year());
    if (y < 0 || y > 9999) {
        // Rare enough to take the general path.
        const QByteArray text = formatDate(time, true).toLatin1();
        std::memcpy(out, text.constData(), size_t(text.size()));
        return int(text.size());
    }
    // Writes value right to left into exactly width bytes, then moves out past them; out is
    // captured by reference, so put and *out++ share one cursor.
    auto put = [&out](long long value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            out[i] = char('0' + value % 10);
            value /= 10;
        }
        out += width;
    };
    char *start = out;
    put(y, 4);
    *out++ = '-';
    put(unsigned(ymd.month()), 2);
    *out++ = '-';
    put(unsigned(ymd.day()), 2);
    *out++ = 'T';
    put(hms.hours().count(), 2);
    *out++ = ':';
    put(hms.minutes().count(), 2);
    *out++ = ':';
    put(hms.seconds().count(), 2);
    *out++ = '.';
    const long long micros = hms.subseconds().count();
    if (micros % 1000 == 0)
        put(micros / 1000, 3);
    else
        put(micros, 6);
    *out++ = 'Z';
    // The result is 24 bytes with three fraction digits and 27 with six.
    return int(out - start);
}
QString formatIsoDateSeconds(DateTime time) { return formatDate(time, false); }

namespace {

// Any non-digit gives -1, which every caller treats as a rejection; the caller must already have
// checked that the characters exist.
int digitsAt(QStringView text, qsizetype at, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[at + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The form this program writes (UTC, 0, 3 or 6 fraction digits), read without the general pattern
// because a large library holds a few of them per video.
std::optional<DateTime> parseWrittenForm(QStringView t)
{
    const qsizetype n = t.size();
    // Only lengths 20, 24 and 27 pass: no fraction, three digits or six, with the separators at
    // fixed places and a final Z.
    if ((n != 20 && n != 24 && n != 27) || t[4] != u'-' || t[7] != u'-' || t[10] != u'T' || t[13] != u':' ||
        t[16] != u':' || t[n - 1] != u'Z')
        return std::nullopt;
    const int y = digitsAt(t, 0, 4), mo = digitsAt(t, 5, 2), d = digitsAt(t, 8, 2);
    const int h = digitsAt(t, 11, 2), mi = digitsAt(t, 14, 2), s = digitsAt(t, 17, 2);
    // A non-digit field shows up as -1 and fails its lower bound here.
    if (y < 0 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return std::nullopt;
    long long micros = 0;
    if (n > 20) {
        if (t[19] != u'.')
            return std::nullopt;
        const int fraction = digitsAt(t, 20, int(n - 21));
        if (fraction < 0)
            return std::nullopt;
        // With 24 characters the three digits are milliseconds, so 123 becomes 123000 µs; with 27
        // characters they are already microseconds.
        micros = n == 24 ? fraction * 1000LL : fraction;
    }
    const sys_days date = sys_days(year{y} / unsigned(mo) / 1) + days(d - 1);
    return time_point_cast<microseconds>(date) + hours(h) + minutes(mi) + seconds(s) + microseconds(micros);
}

} // namespace

std::optional<DateTime> parseIsoDate(QStringView text)
{
    // The fast path covers this program's own output; any other text meets the regular expression.
    if (auto fast = parseWrittenForm(text))
        return fast;
    // Captures: 1 year, 2 and 3 month and day, 4 to 6 the optional hour, minute and second, 7
    // fraction, 8 the whole zone, 9 the offset sign, 10 and 11 the offset hours and minutes. The -
    // and : separators may be left out.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const auto m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;

    const QStringView yearText = m.capturedView(1);
    // A six-digit year needs its sign, a four-digit one must not have it.
    if ((yearText.size() == 6 || yearText.size() == 7) != (yearText[0] == u'+' || yearText[0] == u'-'))
        return std::nullopt;
    // A five-character year is refused, with or without a sign.
    if (yearText.size() == 5)
        return std::nullopt;

    const int yearValue = yearText.toInt();
    const unsigned month = m.capturedView(2).toUInt();
    const unsigned day = m.capturedView(3).toUInt();
    // Missing time parts count as zero, so a date alone means midnight.
    const int hour = m.capturedView(4).isEmpty() ? 0 : m.capturedView(4).toInt();
    const int minute = m.capturedView(5).isEmpty() ? 0 : m.capturedView(5).toInt();
    const int second = m.capturedView(6).isEmpty() ? 0 : m.capturedView(6).toInt();
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 24 || minute > 59 || second > 59)
        return std::nullopt;

    long long micros = 0;
    if (const QStringView fraction = m.capturedView(7); !fraction.isEmpty()) {
        // Digits beyond the microsecond are dropped.
        const QString six = fraction.left(6).toString().leftJustified(6, u'0');
        micros = six.toLongLong();
    }

    const sys_days date = sys_days(year{yearValue} / month / 1) + days(day - 1);
    DateTime wall = time_point_cast<microseconds>(date) + hours(hour) + minutes(minute) + seconds(second) +
                    microseconds(micros);

    if (m.capturedView(8).isEmpty()) {
        // No zone: the text is local wall time; let the time-zone rules place it.
        const auto wallMs = floor<milliseconds>(wall);
        // Qt works in milliseconds, so the part below a millisecond is split off here and added
        // back once the zone rules have placed the rest.
        const long long subMs = (wall - wallMs).count();
        const year_month_day ymd{floor<days>(wall)};
        const auto msOfDay = (wallMs - floor<days>(wallMs)).count();
        if (int(ymd.year()) < -9999 || int(ymd.year()) > 99999)
            return std::nullopt;
        const QDateTime local(QDate(int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day())),
                              QTime::fromMSecsSinceStartOfDay(int(msOfDay)), Qt::LocalTime);
        if (!local.isValid())
            return std::nullopt;
        return DateTime(milliseconds(local.toMSecsSinceEpoch())) + microseconds(subMs);
    }
    if (const QStringView sign = m.capturedView(9); !sign.isEmpty()) {
        const int offH = m.capturedView(10).toInt();
        const int offM = m.capturedView(11).isEmpty() ? 0 : m.capturedView(11).toInt();
        const auto offset = hours(offH) + minutes(offM);
        // A positive offset means the wall clock runs ahead of UTC, so 12:00+02:00 becomes 10:00
        // UTC; a bare Z leaves the wall time as UTC.
        wall = sign == u"+" ? wall - offset : wall + offset;
    }
    return wall;
}

std::optional<DateTime> dateFromSeconds(double seconds)
{
    // Non-finite values, and magnitudes beyond 8.64e12 seconds (100 million days either side of
    // 1970), give nothing.
    if (!std::isfinite(seconds) || std::abs(seconds) > 8.64e12)
        return std::nullopt;
    // llround rounds halves away from zero to a whole millisecond.
    const auto ms = static_cast<long long>(std::llround(seconds * 1000.0));
    return DateTime(milliseconds(ms));
}

QDateTime toLocalDateTime(DateTime time)
{
    // Floors to the millisecond, so microseconds are dropped and an instant before 1970 moves to
    // the earlier millisecond.
    return QDateTime::fromMSecsSinceEpoch(floor<milliseconds>(time).time_since_epoch().count(), Qt::LocalTime);
}

DateTime fromQDateTime(const QDateTime &time) { return DateTime(milliseconds(time.toMSecsSinceEpoch())); }
