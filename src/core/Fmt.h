#pragma once

#include <QString>

class Fmt
{
public:
    // Lower case with the accents and letter variants that search should not tell apart removed.
    [[nodiscard]] static QString fold(const QString &text);
};
