#pragma once

#include <QStringView>

// Finding a folded word in folded text, many times per keystroke: a vector compare of the word's
// first and last code units over 8 positions at a time, and a full compare only where both agree.
// On the texts a search goes through this runs at memory speed, well ahead of a general search
// that sets up a table or a rolling hash for every text it is given.
class TextFind
{
public:
    // The first position of `needle` in `haystack`, or -1. An empty needle is found at 0.
    [[nodiscard]] static qsizetype find(QStringView haystack, QStringView needle);
    [[nodiscard]] static bool contains(QStringView haystack, QStringView needle) { return find(haystack, needle) >= 0; }
};
