#pragma once

#include <QString>

// A newer build offered by the update manifest.
struct AppUpdate
{
    QString version; // for display; empty when the manifest has none
    QString download; // the download link for the platform this program runs on
    QString notes; // empty when the manifest has none

    bool operator==(const AppUpdate &other) const = default;
};
