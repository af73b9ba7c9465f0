#pragma once

#include <QString>

// A newer build offered by the update manifest.
struct AppUpdate
{
    QString version; // for display; empty when the manifest has none
    QString windows; // the download link
    QString notes; // empty when the manifest has none

    bool operator==(const AppUpdate &other) const = default;
};
