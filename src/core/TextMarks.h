#pragma once

#include "core/Timecode.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// Marks written in free text (notes, descriptions, titles): timecodes and hashtags.
class TextMarks
{
public:
    [[nodiscard]] static QList<Timecode> timecodes(const QString &text);
    // The same, each with where it starts in the text, for those that set the text around them.
    [[nodiscard]] static QList<std::pair<qsizetype, Timecode>> placedTimecodes(const QString &text);
    [[nodiscard]] static QStringList hashtags(const QString &text);
};
