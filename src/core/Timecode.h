#pragma once

#include <QString>

// A time written in free text, such as "1:02:03" in a note.
struct Timecode
{
    QString text; // as written
    int seconds = 0;

    bool operator==(const Timecode &other) const = default;
};
