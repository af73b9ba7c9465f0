/*
 * Turns counts, instants, durations and byte sizes into short localized texts, and prepares text
 * for matching. Every visible word passes through tr or trf, and plural picks one of three forms
 * by the language L10n reports. The time helpers compare an instant with a now the caller
 * supplies, falling through from seconds to minutes, hours, calendar days and finally a
 * day-and-month text. fold lowercases text and strips common diacritics; words splits text on
 * anything that is not a letter or a number.
 */
#include "core/Fmt.h"

#include "core/L10n.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

namespace {

QString joinWords(qint64 n, const QString &noun)
{
    return QString::number(n) + u' ' + noun;
}

QString ago(qint64 n, const QString &one, const QString &few, const QString &many)
{
    return Fmt::count(n, one, few, many) + u' ' + tr(QStringLiteral("назад"));
}

// Positive when time lies before now; a future time gives a negative count, which every threshold
// below shows as just now.
qint64 elapsedSeconds(DateTime time, DateTime now)
{
    // duration_cast truncates toward zero, as the thresholds expect.
    return std::chrono::duration_cast<std::chrono::seconds>(now - time).count();
}

// Halves away from zero; the clamp only keeps absurd inputs away from undefined conversions.
qint64 roundSeconds(double seconds)
{
    // 1e15 seconds lies far beyond any real duration but well inside qint64, so the cast stays
    // defined.
    constexpr double limit = 1e15;
    return qint64(std::round(std::clamp(seconds, -limit, limit)));
}

} // namespace

QString Fmt::plural(qint64 n, const QString &one, const QString &few, const QString &many)
{
    // Other languages use one for exactly ±1 and many for everything else, 0 included.
    if (!L10n::isSlavic())
        return n == 1 || n == -1 ? one : many;
    // The magnitude is taken in unsigned arithmetic, so even the most negative qint64 negates
    // without overflow.
    const quint64 a = n < 0 ? 0 - quint64(n) : quint64(n);
    const quint64 d = a % 10;
    const quint64 h = a % 100;
    // A last digit of 1 takes one, except in the teens: 1, 21 and 101 do, 11 and 111 do not.
    if (d == 1 && h != 11)
        return one;
    // A last digit of 0 or 5 to 9, or an ending of 12 to 14, takes many (0, 5, 114); the rest,
    // such as 3, 22 or 103, take few.
    if (d < 2 || d > 4 || (h >= 12 && h <= 14))
        return many;
    return few;
}

QString Fmt::count(qint64 n, const QString &one, const QString &few, const QString &many)
{
    return joinWords(n, plural(n, one, few, many));
}

QString Fmt::items(qint64 n)
{
    return count(n, tr(QStringLiteral("материал")), tr(QStringLiteral("материала")), tr(QStringLiteral("материалов")));
}

QString Fmt::links(qint64 n)
{
    return count(n, tr(QStringLiteral("ссылка")), tr(QStringLiteral("ссылки")), tr(QStringLiteral("ссылок")));
}

QString Fmt::folders(qint64 n)
{
    return count(n, tr(QStringLiteral("папка")), tr(QStringLiteral("папки")), tr(QStringLiteral("папок")));
}

QString Fmt::videos(qint64 n)
{
    // The Russian and Ukrainian word does not change with the number; the English one does.
    if (L10n::language() == u"en")
        return joinWords(n, n == 1 ? QStringLiteral("video") : QStringLiteral("videos"));
    return joinWords(n, tr(QStringLiteral("видео")));
}

QString Fmt::relative(DateTime time, DateTime now)
{
    const qint64 e = elapsedSeconds(time, now);
    if (e < 60)
        return tr(QStringLiteral("только что"));
    if (e < 3600)
        return ago(e / 60, tr(QStringLiteral("минуту")), tr(QStringLiteral("минуты")), tr(QStringLiteral("минут")));
    // A day or more goes to shortDate, which counts calendar days rather than 24-hour spans; below
    // that, e=7200 gives two hours.
    if (e >= 86400)
        return shortDate(time, now);
    return ago(e / 3600, tr(QStringLiteral("час")), tr(QStringLiteral("часа")), tr(QStringLiteral("часов")));
}

QString Fmt::shortDate(DateTime time, DateTime now)
{
    const qint64 e = elapsedSeconds(time, now);
    if (e < 60)
        return tr(QStringLiteral("только что"));
    if (e < 3600)
        return trf(QStringLiteral("{n} мин назад"), {{QStringLiteral("n"), QString::number(e / 60)}});
    // Calendar days, so that 1:00 after 23:00 is already "yesterday" and a 23-hour day still counts.
    const qint64 days = toLocalDateTime(time).date().daysTo(toLocalDateTime(now).date());
    // On the same calendar day but an hour or more apart, whole hours are shown: e=7199 gives 1.
    if (days == 0)
        return trf(QStringLiteral("{n} ч назад"), {{QStringLiteral("n"), QString::number(e / 3600)}});
    if (days == 1)
        return tr(QStringLiteral("вчера"));
    // Two to six days use the plural day forms; a week or more shows the date.
    if (days >= 2 && days <= 6)
        return ago(days, tr(QStringLiteral("день")), tr(QStringLiteral("дня")), tr(QStringLiteral("дней")));
    return day(time, now);
}

QString Fmt::day(DateTime time, DateTime now)
{
    const QDate date = toLocalDateTime(time).date();
    // Month names are indexed from zero; value() gives an empty name instead of failing on a short
    // list.
    const QString month = L10n::monthNames().value(date.month() - 1);
    const bool english = L10n::language() == u"en";
    QString out = english ? month + u' ' + QString::number(date.day()) : QString::number(date.day()) + u' ' + month;
    // English writes the month first and other languages the day first; the year is added only
    // when it differs from now's year.
    if (date.year() != toLocalDateTime(now).date().year())
        out += (english ? QStringLiteral(", ") : QStringLiteral(" ")) + QString::number(date.year());
    return out;
}

QString Fmt::duration(std::optional<double> seconds)
{
    // Missing, non-finite and sub-second values give an empty text.
    if (!seconds || !std::isfinite(*seconds) || *seconds < 1)
        return {};
    // 3725 s gives 1:02:05; 65 s gives 1:05, with the minutes unpadded when there is no hour.
    const qint64 s = roundSeconds(*seconds);
    const qint64 h = s / 3600;
    const qint64 m = s % 3600 / 60;
    const QString x = QString::number(s % 60).rightJustified(2, u'0');
    if (h == 0)
        return QString::number(m) + u':' + x;
    return QString::number(h) + u':' + QString::number(m).rightJustified(2, u'0') + u':' + x;
}

QString Fmt::longDuration(double seconds)
{
    // Totals are never negative; a broken value reads as nothing rather than "-3 с".
    const qint64 s = std::isfinite(seconds) && seconds > 0 ? roundSeconds(seconds) : 0;
    const QString h = QString::number(s / 3600);
    const QString m = QString::number(s % 3600 / 60);
    // Under a minute only seconds are shown; beyond that, leftover seconds are dropped, hours
    // stand alone when the minutes are zero (3600 s), and otherwise hours and minutes are shown
    // (3660 s gives 1 and 1).
    if (s < 60)
        return trf(QStringLiteral("{s} с"), {{QStringLiteral("s"), QString::number(s)}});
    if (s < 3600)
        return trf(QStringLiteral("{m} мин"), {{QStringLiteral("m"), m}});
    if (s % 3600 / 60 == 0)
        return trf(QStringLiteral("{h} ч"), {{QStringLiteral("h"), h}});
    return trf(QStringLiteral("{h} ч {m} мин"), {{QStringLiteral("h"), h}, {QStringLiteral("m"), m}});
}

QString Fmt::fileSize(qint64 bytes)
{
    // Each language writes its own units and its own decimal mark: "1,5 МБ", "1.5 MB".
    static const std::array<QString, 5> units
        = {QStringLiteral("Б"), QStringLiteral("КБ"), QStringLiteral("МБ"), QStringLiteral("ГБ"), QStringLiteral("ТБ")};
    // Divides by 1000, not 1024, up to the fifth unit: 1,500,000 bytes goes to 1500 and then to
    // 1.5 in the third unit.
    double v = double(bytes);
    int i = 0;
    while (v >= 1000 && i < 4) {
        v /= 1000;
        ++i;
    }
    QString number;
    // The first two units are rounded to whole numbers, so 1500 bytes shows as 2 of the second;
    // larger units keep one decimal, which is dropped when it is 0.
    if (i < 2) {
        number = QString::number(std::round(v), 'f', 0);
    } else {
        number = QString::number(std::round(v * 10) / 10, 'f', 1);
        if (number.endsWith(u".0"))
            number.chop(2);
        else if (L10n::isSlavic())
            number.replace(u'.', u',');
    }
    return number + u' ' + tr(units[i]);
}

QString Fmt::fold(const QString &text)
{
    // Text that is pure ASCII after lowercasing needs no mapping and is returned as it is.
    QString lower = text.toLower();
    bool plain = true;
    for (const QChar c : std::as_const(lower)) {
        if (c.unicode() >= 0x80) {
            plain = false;
            break;
        }
    }
    if (plain)
        return lower;

    QString out;
    out.reserve(lower.size());
    for (const QChar c : std::as_const(lower)) {
        // ß, æ and œ become two letters, so the result can be longer than the input and its
        // positions need not line up with it.
        switch (c.unicode()) {
        case u'ё': out += u'е'; break;
        case u'й': out += u'и'; break;
        case u'ї': out += u'і'; break;
        case u'á':
        case u'à':
        case u'â':
        case u'ä':
        case u'ã':
        case u'å': out += u'a'; break;
        case u'ç':
        case u'č': out += u'c'; break;
        case u'é':
        case u'è':
        case u'ê':
        case u'ë': out += u'e'; break;
        case u'í':
        case u'ì':
        case u'î':
        case u'ï': out += u'i'; break;
        case u'ñ': out += u'n'; break;
        case u'ó':
        case u'ò':
        case u'ô':
        case u'ö':
        case u'õ':
        case u'ø': out += u'o'; break;
        case u'ú':
        case u'ù':
        case u'û':
        case u'ü': out += u'u'; break;
        case u'ý':
        case u'ÿ': out += u'y'; break;
        case u'š': out += u's'; break;
        case u'ž': out += u'z'; break;
        case u'ł': out += u'l'; break;
        case u'ß': out += QStringLiteral("ss"); break;
        case u'æ': out += QStringLiteral("ae"); break;
        case u'œ': out += QStringLiteral("oe"); break;
        default: out += c; break;
        }
    }
    return out;
}

QStringList Fmt::words(const QString &text)
{
    QStringList out;
    const qsizetype n = text.size();
    // Splits the text into runs of letters and numbers; apostrophes and hyphens only separate, so
    // "don't" gives "don" and "t".
    qsizetype start = -1;
    qsizetype i = 0;
    while (i < n) {
        char32_t cp = text[i].unicode();
        qsizetype width = 1;
        // A surrogate pair is judged as one code point, so letters outside the basic plane count
        // as letters.
        if (QChar::isHighSurrogate(cp) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        const bool inWord = QChar::isLetter(cp) || QChar::isNumber(cp);
        if (inWord && start < 0)
            start = i;
        else if (!inWord && start >= 0) {
            // Words are cut from the original text, in their original case and unfolded.
            out.append(text.mid(start, i - start));
            start = -1;
        }
        i += width;
    }
    if (start >= 0)
        out.append(text.mid(start));
    return out;
}
