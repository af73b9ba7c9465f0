/*
 * Finds timecodes and hashtags in free text with two patterns compiled on first use.
 * placedTimecodes does the work and keeps each match's start offset; timecodes drops the offsets.
 * Hashtags come back lowercased, once each, in order of first appearance.
 */
#include "core/TextMarks.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// Longer tags are pasted junk rather than tags.
constexpr qsizetype kMaxTagLength = 64;

// Goes by code points, so a letter outside the Basic Multilingual Plane, stored as two UTF-16
// units, still counts.
bool hasLetter(const QString &text)
{
    for (const char32_t c : text.toUcs4())
        if (QChar::isLetter(c))
            return true;
    return false;
}

} // namespace

QList<Timecode> TextMarks::timecodes(const QString &text)
{
    QList<Timecode> result;
    for (auto &[at, timecode] : placedTimecodes(text))
        result.append(std::move(timecode));
    return result;
}

QList<std::pair<qsizetype, Timecode>> TextMarks::placedTimecodes(const QString &text)
{
    // Every timecode holds a colon, so text without one skips the pattern entirely.
    if (!text.contains(u':'))
        return {};
    // Refusing a digit or colon on either side keeps "123:45" or "1:2:3:45" from yielding a time.
    static const QRegularExpression pattern(QStringLiteral(R"((?<![\d:])(\d{1,2}:)?\d{1,2}:\d{2}(?![\d:]))"));
    QList<std::pair<qsizetype, Timecode>> result;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch found = it.next();
        const QString match = found.captured(0);
        const QStringList pieces = match.split(u':');
        int seconds = 0;
        // Two pieces are minutes and seconds, with minutes up to 99: "12:34" gives 754 and "5:75"
        // is skipped. Three pieces add hours: "1:02:03" gives 3723.
        if (pieces.size() == 2) {
            const int m = pieces[0].toInt();
            const int s = pieces[1].toInt();
            if (s > 59)
                continue;
            seconds = m * 60 + s;
        } else {
            const int h = pieces[0].toInt();
            const int m = pieces[1].toInt();
            const int s = pieces[2].toInt();
            if (m > 59 || s > 59)
                continue;
            seconds = h * 3600 + m * 60 + s;
        }
        result.append({found.capturedStart(0), Timecode{match, seconds}});
    }
    return result;
}

QStringList TextMarks::hashtags(const QString &text)
{
    if (!text.contains(u'#') && !text.contains(u'＃'))
        return {};
    // Both the ASCII and the fullwidth number sign start a tag.
    static const QRegularExpression pattern(
        QStringLiteral(R"([#＃]([\p{L}\p{N}_]+))"), QRegularExpression::UseUnicodePropertiesOption);
    QStringList tags;
    QSet<QString> seen;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        // Lowered before the duplicate check, so "#Cat" and "#cat" give one "cat"; a tag of digits
        // and underscores only, such as "#123", is dropped.
        QString tag = it.next().captured(1).toLower();
        if (tag.size() > kMaxTagLength || !hasLetter(tag) || seen.contains(tag))
            continue;
        seen.insert(tag);
        tags.append(std::move(tag));
    }
    return tags;
}
