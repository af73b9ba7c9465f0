/*
 * Tests the Fmt text helpers under each interface language chosen by L10n::resolve. They cover
 * plural choice and counted nouns, relative and short dates, calendar days, playback and long
 * durations, file sizes, and the fold and words helpers. Most test functions set the language from
 * their row and compare one Fmt result. The date tests build local QDateTime values, convert them
 * with fromQDateTime and pass a fixed "now", so results do not depend on the clock. cleanup puts
 * Russian back after each row, so no language leaks from one test into the next.
 */
#include "core/Fmt.h"
#include "core/L10n.h"

#include <QTest>
#include <cmath>
#include <limits>

namespace {

// Builds a QDateTime in local time, so its instant depends on the TZ set in initTestCase; seconds
// and milliseconds default to zero.
QDateTime local(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

// Which plural form the Slavic rule picks for 0..111: one (o), few (f) or many (m), ten a group.
constexpr const char *kSlavicForms = "mofffmmmmm" // 0-9
                                     "mmmmmmmmmm" // 10-19
                                     "mofffmmmmm" // 20-29
                                     "mofffmmmmm" // 30-39
                                     "mofffmmmmm" // 40-49
                                     "mofffmmmmm" // 50-59
                                     "mofffmmmmm" // 60-69
                                     "mofffmmmmm" // 70-79
                                     "mofffmmmmm" // 80-89
                                     "mofffmmmmm" // 90-99
                                     "mofffmmmmm" // 100-109
                                     "mm"; // 110-111

} // namespace

class TestFmt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A zone with summer time, so that calendar days and elapsed hours can differ.
    void initTestCase() { qputenv("TZ", "Europe/Berlin"); }
    // Runs after every row of every test function.
    void cleanup() { L10n::resolve(QStringLiteral("ru")); }

    // The rule goes by the last two digits: 11 to 14 take many; otherwise a last digit of 1 takes
    // one, and 2 to 4 take few. Beyond the table, 112 ends in 12 and is many, 122 ends in 22 and
    // is few, and 1011 ends in 11 and is many. Negative counts follow their magnitude, so -21 is
    // one. The minimum qint64 has no positive counterpart in the type, so the rule must still see
    // its last digits 08 and give many.
    void slavicPlural_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("form");
        const QString one = QStringLiteral("one"), few = QStringLiteral("few"), many = QStringLiteral("many");
        for (int n = 0; n <= 111; ++n) {
            // The table holds 112 characters, one for each n from 0 to 111; for 21 it holds o.
            const char f = kSlavicForms[n];
            QTest::addRow("%d", n) << qint64(n) << (f == 'o' ? one : f == 'f' ? few : many);
        }
        QTest::addRow("-1") << qint64(-1) << one;
        QTest::addRow("-3") << qint64(-3) << few;
        QTest::addRow("-11") << qint64(-11) << many;
        QTest::addRow("-21") << qint64(-21) << one;
        QTest::addRow("112") << qint64(112) << many;
        QTest::addRow("122") << qint64(122) << few;
        QTest::addRow("1001") << qint64(1001) << one;
        QTest::addRow("1011") << qint64(1011) << many;
        QTest::addRow("min") << std::numeric_limits<qint64>::min() << many; // ...808
    }

    void slavicPlural()
    {
        QFETCH(qint64, n);
        QFETCH(QString, form);
        // Russian and Ukrainian share the rule, so each row is checked in both.
        for (const char *language : {"ru", "uk"}) {
            L10n::resolve(QString::fromLatin1(language));
            QCOMPARE(Fmt::plural(n, QStringLiteral("one"), QStringLiteral("few"), QStringLiteral("many")), form);
        }
    }

    // English has no few form: only 1 and -1 take one, while 0, 2 and 21 take many, unlike the
    // Slavic rule where 21 is one.
    void englishPlural_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("form");
        QTest::addRow("1") << qint64(1) << "one";
        QTest::addRow("-1") << qint64(-1) << "one";
        QTest::addRow("0") << qint64(0) << "many";
        QTest::addRow("2") << qint64(2) << "many";
        QTest::addRow("21") << qint64(21) << "many";
        QTest::addRow("-2") << qint64(-2) << "many";
    }

    void englishPlural()
    {
        QFETCH(qint64, n);
        QFETCH(QString, form);
        L10n::resolve(QStringLiteral("en"));
        QCOMPARE(Fmt::plural(n, QStringLiteral("one"), QStringLiteral("few"), QStringLiteral("many")), form);
    }

    // Each row gives the language, which Fmt function to call, the count and the full expected
    // text with the number. Some nouns do not change, such as the Russian word for videos with 1
    // and with 5.
    void countedNouns_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("noun");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("text");
        const struct
        {
            const char *language, *noun;
            qint64 n;
            const char *text;
        } rows[] = {
            {"ru", "items", 0, "0 материалов"},
            {"ru", "items", 1, "1 материал"},
            {"ru", "items", 2, "2 материала"},
            {"ru", "items", 5, "5 материалов"},
            {"ru", "items", 11, "11 материалов"},
            {"ru", "items", 12, "12 материалов"},
            {"ru", "items", 21, "21 материал"},
            {"ru", "items", 22, "22 материала"},
            {"ru", "items", 111, "111 материалов"},
            {"ru", "links", 1, "1 ссылка"},
            {"ru", "links", 3, "3 ссылки"},
            {"ru", "links", 25, "25 ссылок"},
            {"ru", "folders", 4, "4 папки"},
            {"ru", "folders", 14, "14 папок"},
            {"ru", "videos", 1, "1 видео"},
            {"ru", "videos", 5, "5 видео"},
            {"uk", "items", 1, "1 матеріал"},
            {"uk", "items", 3, "3 матеріали"},
            {"uk", "items", 5, "5 матеріалів"},
            {"uk", "links", 2, "2 посилання"},
            {"uk", "links", 5, "5 посилань"},
            {"uk", "folders", 11, "11 папок"},
            {"uk", "videos", 2, "2 відео"},
            {"en", "items", 0, "0 items"},
            {"en", "items", 1, "1 item"},
            {"en", "items", -1, "-1 item"},
            {"en", "items", 2, "2 items"},
            {"en", "items", 21, "21 items"},
            {"en", "links", 1, "1 link"},
            {"en", "links", 3, "3 links"},
            {"en", "folders", 1, "1 folder"},
            {"en", "folders", 0, "0 folders"},
            {"en", "videos", 1, "1 video"},
            {"en", "videos", 3, "3 videos"},
            {"en", "videos", 0, "0 videos"},
        };
        // Row names read like "ru items 21"; the texts are UTF-8 and are converted as such.
        for (const auto &row : rows)
            QTest::addRow("%s %s %lld", row.language, row.noun, row.n) << QString::fromLatin1(
                row.language) << QString::fromLatin1(row.noun) << row.n << QString::fromUtf8(row.text);
    }

    void countedNouns()
    {
        QFETCH(QString, language);
        QFETCH(QString, noun);
        QFETCH(qint64, n);
        QFETCH(QString, text);
        L10n::resolve(language);
        // Any noun key other than the first three calls Fmt::videos.
        const QString got = noun == u"items" ? Fmt::items(n)
            : noun == u"links"               ? Fmt::links(n)
            : noun == u"folders"             ? Fmt::folders(n)
                                             : Fmt::videos(n);
        QCOMPARE(got, text);
    }

    void count()
    {
        L10n::resolve(QStringLiteral("ru"));
        // count takes the three forms from the caller instead of a built-in noun; 21 picks the one
        // form.
        QCOMPARE(Fmt::count(21, QStringLiteral("час"), QStringLiteral("часа"), QStringLiteral("часов")),
            QStringLiteral("21 час"));
    }

    void relative_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        // Every row measures against noon on 13 March 2024, local time.
        const QDateTime now = local(2024, 3, 13, 12, 0);
        auto row = [&](const char *name, const char *language, const QDateTime &time, const char *text) {
            QTest::addRow("%s", name) << QString::fromLatin1(language) << time << now << QString::fromUtf8(text);
        };
        row("same instant", "ru", now, "только что");
        // One millisecond short of a minute still counts as just now, as does any time in the
        // future.
        row("59.999 s", "ru", local(2024, 3, 13, 11, 59, 0, 1), "только что");
        row("future", "ru", now.addDays(2), "только что");
        row("60 s", "ru", now.addSecs(-60), "1 минуту назад");
        // Minutes are whole and rounded down, so 119 s is 1 minute and 3599 s is 59.
        row("119 s", "ru", now.addSecs(-119), "1 минуту назад");
        row("2 min", "ru", now.addSecs(-120), "2 минуты назад");
        row("5 min", "ru", now.addSecs(-300), "5 минут назад");
        row("11 min", "ru", now.addSecs(-660), "11 минут назад");
        // 21 takes the one form, like 1.
        row("21 min", "ru", now.addSecs(-1260), "21 минуту назад");
        row("3599 s", "ru", now.addSecs(-3599), "59 минут назад");
        row("1 h", "ru", now.addSecs(-3600), "1 час назад");
        row("2 h", "ru", now.addSecs(-7200), "2 часа назад");
        row("5 h", "ru", now.addSecs(-5 * 3600), "5 часов назад");
        // 86399 s is 23 h 59 min 59 s, rounded down to 23 hours.
        row("23 h 59 min", "ru", now.addSecs(-86399), "23 часа назад");
        // From a full day on, relative gives the short date's text instead: yesterday here, and a
        // calendar date at ten days.
        row("a day goes to the short date", "ru", now.addSecs(-86400), "вчера");
        row("10 days", "ru", now.addDays(-10), "3 марта");
        row("en 1 min", "en", now.addSecs(-60), "1 minute ago");
        row("en 2 min", "en", now.addSecs(-120), "2 minutes ago");
        row("en 1 h", "en", now.addSecs(-3600), "1 hour ago");
        row("en 3 h", "en", now.addSecs(-3 * 3600), "3 hours ago");
        row("en just now", "en", now, "just now");
        row("uk 2 min", "uk", now.addSecs(-120), "2 хвилини тому");
        row("uk 1 h", "uk", now.addSecs(-3600), "1 годину тому");
        row("uk 5 h", "uk", now.addSecs(-5 * 3600), "5 годин тому");
        // Below a day the clock counts, not the calendar.
        QTest::addRow("across midnight") << "ru" << local(2024, 3, 12, 13, 0) << local(2024, 3, 13, 1, 0)
                                         << "12 часов назад";
    }

    // Both times go through fromQDateTime, so the local QDateTime rows become instants before Fmt
    // sees them.
    void relative()
    {
        QFETCH(QString, language);
        QFETCH(QDateTime, time);
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        L10n::resolve(language);
        QCOMPARE(Fmt::relative(fromQDateTime(time), fromQDateTime(now)), text);
    }

    void shortDate_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        // Unlike relative_data, each row carries its own now.
        auto row = [](const char *name, const char *language, const QDateTime &time, const QDateTime &now,
                       const char *text) {
            QTest::addRow("%s", name) << QString::fromLatin1(language) << time << now << QString::fromUtf8(text);
        };
        const QDateTime noon = local(2024, 3, 13, 12, 0);
        row("just now", "ru", noon.addSecs(-30), noon, "только что");
        row("future", "ru", noon.addDays(3), noon, "только что");
        // Under an hour, minutes count even across midnight: 23:55 to 00:05 is 10 min, shown with
        // the short unit.
        row("minutes before midnight", "ru", local(2024, 3, 12, 23, 55), local(2024, 3, 13, 0, 5), "10 мин назад");
        // From an hour on, the calendar decides: 90 minutes that cross midnight give yesterday,
        // while 23 h 20 min within one day give hours.
        row("hour and a half, yesterday", "ru", local(2024, 3, 12, 23, 0), local(2024, 3, 13, 0, 30), "вчера");
        row("hours today", "ru", local(2024, 3, 13, 0, 10), local(2024, 3, 13, 23, 30), "23 ч назад");
        row("26 hours, yesterday", "ru", noon.addSecs(-26 * 3600), noon, "вчера");
        // Only two minutes past 24 hours, but 11 March to 13 March is two calendar days, so the
        // day count is 2.
        row("two minutes, two days", "ru", local(2024, 3, 11, 23, 59), local(2024, 3, 13, 0, 1), "2 дня назад");
        row("3 days", "ru", noon.addDays(-3), noon, "3 дня назад");
        row("5 days", "ru", noon.addDays(-5), noon, "5 дней назад");
        row("6 days", "ru", noon.addDays(-6), noon, "6 дней назад");
        // From seven days on, the date itself is shown; 6 days are still counted.
        row("7 days", "ru", noon.addDays(-7), noon, "6 марта");
        row("10 days", "ru", noon.addDays(-10), noon, "3 марта");
        row("en minutes", "en", noon.addSecs(-600), noon, "10 min ago");
        row("en hours", "en", noon.addSecs(-5 * 3600), noon, "5 h ago");
        row("en yesterday", "en", noon.addDays(-1), noon, "yesterday");
        row("en 3 days", "en", noon.addDays(-3), noon, "3 days ago");
        row("en 7 days", "en", noon.addDays(-7), noon, "March 6");
        row("uk yesterday", "uk", noon.addDays(-1), noon, "учора");
        row("uk 3 days", "uk", noon.addDays(-3), noon, "3 дні тому");
        row("uk 5 days", "uk", noon.addDays(-5), noon, "5 днів тому");
        row("uk hours", "uk", noon.addSecs(-2 * 3600), noon, "2 год тому");
        row("new year, minutes", "ru", local(2023, 12, 31, 23, 30), local(2024, 1, 1, 0, 10), "40 мин назад");
        row("new year, yesterday", "ru", local(2023, 12, 31, 23, 0), local(2024, 1, 1, 2, 0), "вчера");
        row("new year, 2 days", "ru", local(2023, 12, 31, 10, 0), local(2024, 1, 2, 10, 0), "2 дня назад");
        // A date in a different year from now also shows the year.
        row("last year", "ru", local(2023, 12, 20, 10, 0), local(2024, 1, 5, 10, 0), "20 декабря 2023");
        row("en last year", "en", local(2023, 12, 20, 10, 0), local(2024, 1, 5, 10, 0), "December 20, 2023");
        row("uk last year", "uk", local(2023, 12, 20, 10, 0), local(2024, 1, 5, 10, 0), "20 грудня 2023");
        // The clocks go forward on 31 March: 22 hours on the clock are one calendar day earlier...
        row("summer time, same day", "ru", local(2024, 3, 31, 0, 10), local(2024, 3, 31, 23, 30), "22 ч назад");
        // ...and 24 elapsed hours span two calendar days.
        row("summer time, 24 h", "ru", local(2024, 3, 30, 23, 30), local(2024, 4, 1, 0, 30), "2 дня назад");
    }

    void shortDate()
    {
        QFETCH(QString, language);
        QFETCH(QDateTime, time);
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        L10n::resolve(language);
        QCOMPARE(Fmt::shortDate(fromQDateTime(time), fromQDateTime(now)), text);
    }

    // day compares against a fixed now of 1 July 2024: dates in 2024 show the day and month, and
    // dates in 2023 or 2025 add the year.
    void day_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("text");
        const QDateTime march5 = local(2024, 3, 5, 10, 0);
        QTest::addRow("ru") << "ru" << march5 << "5 марта";
        QTest::addRow("uk") << "uk" << march5 << "5 березня";
        QTest::addRow("en") << "en" << march5 << "March 5";
        QTest::addRow("ru other year") << "ru" << local(2023, 3, 5, 10, 0) << "5 марта 2023";
        QTest::addRow("uk other year") << "uk" << local(2023, 3, 5, 10, 0) << "5 березня 2023";
        QTest::addRow("en other year") << "en" << local(2023, 3, 5, 10, 0) << "March 5, 2023";
        QTest::addRow("next year") << "ru" << local(2025, 1, 1, 0, 0) << "1 января 2025";
        // Half past midnight local time is still the previous day in UTC; the local date counts.
        QTest::addRow("local date") << "ru" << local(2024, 3, 6, 0, 30) << "6 марта";
        // 23:59:59 on 31 December 2024 is still in 2024 locally, so no year is added.
        QTest::addRow("last second of the year") << "en" << local(2024, 12, 31, 23, 59, 59) << "December 31";
    }

    void day()
    {
        QFETCH(QString, language);
        QFETCH(QDateTime, time);
        QFETCH(QString, text);
        L10n::resolve(language);
        QCOMPARE(Fmt::day(fromQDateTime(time), fromQDateTime(local(2024, 7, 1, 12, 0))), text);
    }

    // Nothing is shown for a missing value, NaN, infinity, a negative value or anything under one
    // second; 0.99 is empty although it would round to 1, so that check comes before rounding.
    // Otherwise seconds round half up, so 59.5 becomes 60 and is shown as 1:00. Below an hour the
    // form is m:ss, and from an hour on it is h:mm:ss, with hours not limited to two digits.
    void duration_data()
    {
        QTest::addColumn<bool>("given");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text"); // empty: nothing shown
        QTest::addRow("none") << false << 0.0 << "";
        QTest::addRow("NaN") << true << std::nan("") << "";
        QTest::addRow("infinite") << true << std::numeric_limits<double>::infinity() << "";
        QTest::addRow("negative") << true << -5.0 << "";
        QTest::addRow("0.4") << true << 0.4 << "";
        QTest::addRow("0.99") << true << 0.99 << "";
        QTest::addRow("1") << true << 1.0 << "0:01";
        QTest::addRow("59.4") << true << 59.4 << "0:59";
        QTest::addRow("59.5 rounds up") << true << 59.5 << "1:00";
        QTest::addRow("59.6") << true << 59.6 << "1:00";
        QTest::addRow("3:07") << true << 187.0 << "3:07";
        QTest::addRow("59:59") << true << 3599.0 << "59:59";
        QTest::addRow("3599.5") << true << 3599.5 << "1:00:00";
        QTest::addRow("3600") << true << 3600.0 << "1:00:00";
        QTest::addRow("1:02:03") << true << 3723.0 << "1:02:03";
        QTest::addRow("ten hours") << true << 36000.0 << "10:00:00";
        QTest::addRow("hundred hours") << true << 360000.0 << "100:00:00";
    }

    void duration()
    {
        QFETCH(bool, given);
        QFETCH(double, seconds);
        QFETCH(QString, text);
        // When given is false an empty optional is passed, and the seconds column goes unused.
        QCOMPARE(Fmt::duration(given ? std::optional<double>(seconds) : std::nullopt), text);
    }

    // The value is rounded to whole seconds first. Under a minute, seconds are shown. Under an
    // hour, whole minutes are shown with the seconds dropped, so 61 gives 1 min. From an hour on,
    // hours are shown, plus minutes only when they are not zero, so 3659 gives 1 h and 3660 gives
    // 1 h 1 min. Negative values show 0 seconds, and 59.5 rounds to 60, so it shows as a minute.
    void longDuration_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::addRow("0") << "ru" << 0.0 << "0 с";
        QTest::addRow("0.4") << "ru" << 0.4 << "0 с";
        QTest::addRow("59") << "ru" << 59.0 << "59 с";
        QTest::addRow("59.5") << "ru" << 59.5 << "1 мин";
        QTest::addRow("61") << "ru" << 61.0 << "1 мин";
        QTest::addRow("3599") << "ru" << 3599.0 << "59 мин";
        QTest::addRow("3600") << "ru" << 3600.0 << "1 ч";
        QTest::addRow("3659") << "ru" << 3659.0 << "1 ч";
        QTest::addRow("3660") << "ru" << 3660.0 << "1 ч 1 мин";
        QTest::addRow("7200") << "ru" << 7200.0 << "2 ч";
        QTest::addRow("negative") << "ru" << -30.0 << "0 с";
        QTest::addRow("en") << "en" << 3660.0 << "1 h 1 min";
        QTest::addRow("en seconds") << "en" << 42.0 << "42 s";
        QTest::addRow("uk") << "uk" << 5400.0 << "1 год 30 хв";
    }

    void longDuration()
    {
        QFETCH(QString, language);
        QFETCH(double, seconds);
        QFETCH(QString, text);
        L10n::resolve(language);
        QCOMPARE(Fmt::longDuration(seconds), text);
    }

    // Units step by 1000, not 1024. Kilobytes are whole numbers, with 1500 rounding up to 2.
    // Megabytes and above keep one decimal and drop it when it is zero, so 1 040 000 is 1.04,
    // shown as 1, and 1 234 567 890 is 1.2 GB.
    void fileSize_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addRow("0") << "ru" << qint64(0) << "0 Б";
        QTest::addRow("999") << "ru" << qint64(999) << "999 Б";
        QTest::addRow("1000") << "ru" << qint64(1000) << "1 КБ";
        QTest::addRow("1499") << "ru" << qint64(1499) << "1 КБ";
        QTest::addRow("1500") << "ru" << qint64(1500) << "2 КБ";
        QTest::addRow("999 499") << "ru" << qint64(999499) << "999 КБ";
        // Rounding happens after the unit is chosen.
        QTest::addRow("999 500") << "ru" << qint64(999500) << "1000 КБ";
        QTest::addRow("1 000 000") << "ru" << qint64(1000000) << "1 МБ";
        QTest::addRow("1 500 000") << "ru" << qint64(1500000) << "1,5 МБ";
        QTest::addRow("2 000 000") << "ru" << qint64(2000000) << "2 МБ";
        QTest::addRow("1 040 000") << "ru" << qint64(1040000) << "1 МБ";
        QTest::addRow("10 000 000") << "ru" << qint64(10000000) << "10 МБ";
        QTest::addRow("1 234 567 890") << "ru" << qint64(1234567890) << "1,2 ГБ";
        QTest::addRow("1 TB") << "ru" << qint64(1000000000000) << "1 ТБ";
        // There is no unit above terabytes, so 2.5e15 bytes is shown as 2500 TB.
        QTest::addRow("terabytes are the largest") << "ru" << qint64(2500000000000000) << "2500 ТБ";
        // Each language its own units and decimal mark.
        QTest::addRow("en") << "en" << qint64(1500000) << "1.5 MB";
        QTest::addRow("en whole") << "en" << qint64(2000000) << "2 MB";
        QTest::addRow("en bytes") << "en" << qint64(999) << "999 B";
        QTest::addRow("en kilobytes") << "en" << qint64(1500) << "2 KB";
        QTest::addRow("en gigabytes") << "en" << qint64(1234567890) << "1.2 GB";
        QTest::addRow("en terabytes") << "en" << qint64(1000000000000) << "1 TB";
        QTest::addRow("uk") << "uk" << qint64(1500000) << "1,5 МБ";
        QTest::addRow("uk bytes") << "uk" << qint64(999) << "999 Б";
    }

    void fileSize()
    {
        QFETCH(QString, language);
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        L10n::resolve(language);
        QCOMPARE(Fmt::fileSize(bytes), text);
    }

    // fold lowercases text and strips diacritics, mapping Ё to е, Й to и, Ї to і, ß to ss, and the
    // Œ and Æ ligatures to two letters each. A letter with no mapping keeps its mark but is still
    // lowercased, so Łódź gives lodź. Emoji and digits pass through unchanged.
    void fold_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::addRow("the example") << "Ёлка Café"
                                     << "елка cafe";
        QTest::addRow("ascii") << "Hello World 42"
                               << "hello world 42";
        QTest::addRow("short i") << "ЙОД"
                                 << "иод";
        QTest::addRow("ukrainian yi") << "Їжак"
                                      << "іжак";
        QTest::addRow("sharp s") << "Straße"
                                 << "strasse";
        QTest::addRow("ligatures") << "Œuvre Æsir"
                                   << "oeuvre aesir";
        QTest::addRow("a variants") << "ÁÀÂÄÃÅ"
                                    << "aaaaaa";
        QTest::addRow("e, i, o, u, y") << "éèêë íìîï óòôöõø úùûü ýÿ"
                                       << "eeee iiii oooooo uuuu yy";
        QTest::addRow("c, n, s, z, l") << "Ç Č Ñ Š Ž Ł"
                                       << "c c n s z l";
        QTest::addRow("not in the table") << "Łódź"
                                          << "lodź";
        QTest::addRow("emoji") << "Кот 🐱"
                               << "кот 🐱";
        QTest::addRow("empty") << ""
                               << "";
    }

    void fold()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(Fmt::fold(text), folded);
    }

    // words splits wherever a character is not a letter or number of some script, such as
    // punctuation, spaces, the colon in 0:42, hyphens, the typographic apostrophe and emoji.
    // Superscript digits, Roman numerals and letters outside the BMP count as word characters, and
    // the last are kept whole. Japanese text has no separators, so it stays one word. Case is
    // kept, and only separators or an empty string yield an empty list.
    void words_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::addRow("mixed scripts") << "Hello, мир! Привіт 42" << QStringList{"Hello", "мир", "Привіт", "42"};
        QTest::addRow("timecode") << "склейка на 0:42" << QStringList{"склейка", "на", "0", "42"};
        QTest::addRow("emoji between") << "Кот🐱dog 🔥🔥 fire" << QStringList{"Кот", "dog", "fire"};
        QTest::addRow("tag") << "#тег, #свет" << QStringList{"тег", "свет"};
        QTest::addRow("hyphen and apostrophe") << "e-mail інтерв’ю" << QStringList{"e", "mail", "інтерв", "ю"};
        QTest::addRow("cjk") << "日本語のテキスト" << QStringList{"日本語のテキスト"};
        QTest::addRow("other numbers") << "x² Ⅻ" << QStringList{"x²", "Ⅻ"};
        QTest::addRow("letters beyond the BMP") << "𝐀𝐁 ok" << QStringList{"𝐀𝐁", "ok"};
        QTest::addRow("case kept") << "ЁЛКА Café" << QStringList{"ЁЛКА", "Café"};
        QTest::addRow("only separators") << " ,.;— 🙂 " << QStringList{};
        QTest::addRow("empty") << "" << QStringList{};
    }

    void words()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QCOMPARE(Fmt::words(text), words);
    }
};

// Runs with a QCoreApplication only, since no window is needed.
QTEST_GUILESS_MAIN(TestFmt)
#include "tst_fmt.moc"
