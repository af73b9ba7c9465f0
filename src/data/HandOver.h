#pragma once

#include <QString>

// One thing handed to the program: a backup file's text, or a link.
struct HandOver
{
    QString text;
    bool isFile = false;

    friend bool operator==(const HandOver &, const HandOver &) = default;
};
