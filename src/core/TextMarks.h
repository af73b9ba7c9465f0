#pragma once

#include "core/Timecode.h"

#include <QList>
#include <QString>
#include <QStringList>

// Marks written in free text (notes, descriptions, titles): timecodes and hashtags.
class TextMarks
{
public:
    [[nodiscard]] static QList<Timecode> timecodes(const QString &text);
    [[nodiscard]] static QStringList hashtags(const QString &text);
};
