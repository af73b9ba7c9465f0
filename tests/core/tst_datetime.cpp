/*
 * Tests the ISO 8601 text form of DateTime, which is built here from a microsecond count since
 * 1970. formatIsoDate is expected to write UTC with a Z, three fraction digits or six when the
 * microseconds need them, and a sign with six year digits outside 0..9999. parseIsoDate must read
 * each such text back to the same instant. It also accepts offsets, local times and the basic
 * form, and gives an empty optional on bad input. dateFromSeconds turns a floating count of
 * seconds into a DateTime, or into nothing when the value is out of range.
 */
#include "core/DateTime.h"

#include <QTest>

using namespace std::chrono;

namespace {
// Builds the instant from a civil UTC date: sys_days gives the days since 1970, then hours,
// minutes, seconds and microseconds are added on.
DateTime utc(int y, unsigned mo, unsigned d, int h, int mi, int s, long long micros = 0)
{
    return time_point_cast<microseconds>(sys_days(year{y} / mo / d)) + hours(h) + minutes(mi) + seconds(s) +
           microseconds(micros);
}
} // namespace

class TestDateTime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Set before any test, so the local times in the parse rows are read as Moscow time, three
    // hours ahead of UTC on the tested dates.
    void initTestCase() { qputenv("TZ", "Europe/Moscow"); }

    void format_data()
    {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("text");
        QTest::addRow("milliseconds") << qint64(utc(2024, 3, 5, 7, 8, 9, 120000).time_since_epoch().count())
                                      << "2024-03-05T07:08:09.120Z";
        QTest::addRow("whole second") << qint64(utc(2024, 3, 5, 7, 8, 9).time_since_epoch().count())
                                      << "2024-03-05T07:08:09.000Z";
        // 120001 µs needs all six digits, while 120000 is written with three.
        QTest::addRow("microseconds") << qint64(utc(2024, 3, 5, 7, 8, 9, 120001).time_since_epoch().count())
                                      << "2024-03-05T07:08:09.120001Z";
        QTest::addRow("year 0") << qint64(utc(0, 1, 1, 0, 0, 0).time_since_epoch().count()) << "0000-01-01T00:00:00.000Z";
        QTest::addRow("year 10000") << qint64(utc(10000, 1, 1, 0, 0, 0).time_since_epoch().count())
                                    << "+010000-01-01T00:00:00.000Z";
        QTest::addRow("year -1") << qint64(utc(-1, 12, 31, 23, 59, 59).time_since_epoch().count())
                                 << "-000001-12-31T23:59:59.000Z";
        // The count is negative here; the formatter must still land on second 59 with .999999
        // rather than rounding toward 1970.
        QTest::addRow("before 1970") << qint64(utc(1969, 12, 31, 23, 59, 59, 999999).time_since_epoch().count())
                                     << "1969-12-31T23:59:59.999999Z";
    }

    void format()
    {
        QFETCH(qint64, micros);
        QFETCH(QString, text);
        const DateTime time{microseconds(micros)};
        QCOMPARE(formatIsoDate(time), text);
        // Whatever is written reads back to the same instant.
        QCOMPARE(parseIsoDate(text), std::optional<DateTime>(time));
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("utcText"); // empty: does not parse
        QTest::addRow("zulu") << "2023-11-14T22:13:20Z" << "2023-11-14T22:13:20.000Z";
        QTest::addRow("offset") << "2023-11-14T22:13:20+03:00" << "2023-11-14T19:13:20.000Z";
        // A negative offset is added back: 22:13:20 at -01:30 is 23:43:20 UTC.
        QTest::addRow("negative offset, no colon") << "2023-11-14T22:13:20-0130" << "2023-11-14T23:43:20.000Z";
        QTest::addRow("space and fraction") << "2023-11-14 22:13:20.5Z" << "2023-11-14T22:13:20.500Z";
        // The seventh digit is cut, not rounded: rounding .1234567 would give .123457.
        QTest::addRow("seven fraction digits drop the last") << "2023-11-14T22:13:20.1234567Z"
                                                             << "2023-11-14T22:13:20.123456Z";
        // With no zone given, local Moscow midnight is 21:00 UTC the day before, and 03:00 local
        // in the next row is 00:00 UTC.
        QTest::addRow("local date only") << "2023-11-14" << "2023-11-13T21:00:00.000Z";
        QTest::addRow("local time") << "2023-11-14T03:00" << "2023-11-14T00:00:00.000Z";
        QTest::addRow("basic form") << "20231114T221320Z" << "2023-11-14T22:13:20.000Z";
        QTest::addRow("extended year") << "+010000-01-01T00:00:00Z" << "+010000-01-01T00:00:00.000Z";
        QTest::addRow("garbage") << "yesterday" << "";
        QTest::addRow("month 13") << "2023-13-01" << "";
        QTest::addRow("empty") << "" << "";
        // Five year digits are accepted only with the leading sign of the extended form, as in the
        // row above.
        QTest::addRow("five-digit year") << "12023-01-01" << "";
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, utcText);
        const auto parsed = parseIsoDate(text);
        // An empty expected text marks the rows that must fail to parse.
        if (utcText.isEmpty()) {
            QVERIFY(!parsed);
            return;
        }
        QVERIFY(parsed);
        QCOMPARE(formatIsoDate(*parsed), utcText);
    }

    void secondsSince1970()
    {
        // 1700000000.5 s after 1970 is 22:13:20.5 UTC on 14 November 2023.
        QCOMPARE(formatIsoDate(*dateFromSeconds(1700000000.5)), QStringLiteral("2023-11-14T22:13:20.500Z"));
        // Rounded to the millisecond, as sibling programs store it.
        QCOMPARE(formatIsoDate(*dateFromSeconds(1.0004999)), QStringLiteral("1970-01-01T00:00:01.000Z"));
        // Values that no DateTime can hold give an empty optional.
        QVERIFY(!dateFromSeconds(std::numeric_limits<double>::infinity()));
        QVERIFY(!dateFromSeconds(1e300));
    }
};

QTEST_GUILESS_MAIN(TestDateTime)
#include "tst_datetime.moc"
