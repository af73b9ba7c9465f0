#pragma once

#include "core/DateTime.h"

#include <QString>
#include <QStringList>
#include <optional>

// The formatters every screen shares. All of them read the current language at the moment of the
// call; the date ones take `now` so that a test can fix it.
class Fmt
{
public:
    // One of the three forms (already translated by the caller) that agrees with n: the Slavic
    // one/few/many rule in Russian and Ukrainian, one/many in English.
    [[nodiscard]] static QString plural(qint64 n, const QString &one, const QString &few, const QString &many);
    // "5 материалов": the number, a space and its plural form.
    [[nodiscard]] static QString count(qint64 n, const QString &one, const QString &few, const QString &many);
    [[nodiscard]] static QString items(qint64 n);
    [[nodiscard]] static QString links(qint64 n);
    [[nodiscard]] static QString folders(qint64 n);
    [[nodiscard]] static QString videos(qint64 n);

    // How long ago: minutes, then hours, then the short date from a day on.
    [[nodiscard]] static QString relative(DateTime time, DateTime now = nowUtc());
    // Minutes, hours today, "вчера", days within the week, then the day of the month.
    [[nodiscard]] static QString shortDate(DateTime time, DateTime now = nowUtc());
    // "5 марта" / "March 5", with the year when it is not the year of `now`.
    [[nodiscard]] static QString day(DateTime time, DateTime now = nowUtc());

    // The clock form of cards and lists ("3:07", "1:02:03"); empty when there is nothing to show
    // (no value, not finite, or under a second).
    [[nodiscard]] static QString duration(std::optional<double> seconds);
    // The spoken form of totals ("1 ч 1 мин"); seconds only while under a minute.
    [[nodiscard]] static QString longDuration(double seconds);
    // Decimal units (1000, not 1024) in the language's own units and decimal mark: "999 Б", "2 КБ",
    // "1,5 МБ"; "1.5 MB" in English.
    [[nodiscard]] static QString fileSize(qint64 bytes);

    // Lower case with the accents and letter variants that search should not tell apart removed.
    [[nodiscard]] static QString fold(const QString &text);
    // The runs of letters and digits of any script, in their case; everything else separates.
    [[nodiscard]] static QStringList words(const QString &text);
};
