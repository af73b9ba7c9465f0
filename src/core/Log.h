#pragma once

#include <QLoggingCategory>

// One category per subsystem; background failures are one line each in these.
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcLibrary)
Q_DECLARE_LOGGING_CATEGORY(lcPrefs)
Q_DECLARE_LOGGING_CATEGORY(lcLinks)
Q_DECLARE_LOGGING_CATEGORY(lcMetadata)
Q_DECLARE_LOGGING_CATEGORY(lcSorter)
Q_DECLARE_LOGGING_CATEGORY(lcNearby)
Q_DECLARE_LOGGING_CATEGORY(lcUi)
