#pragma once

#include <QString>

// What an import did, and the one line that tells the user.
struct ImportResult
{
    int added = 0;
    int skipped = 0;
    int merged = 0;
    int foldersCreated = 0;

    [[nodiscard]] QString summary() const;
};
