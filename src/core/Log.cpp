#include "core/Log.h"

Q_LOGGING_CATEGORY(lcApp, "kavrel.app")
Q_LOGGING_CATEGORY(lcLibrary, "kavrel.library")
Q_LOGGING_CATEGORY(lcPrefs, "kavrel.prefs")
Q_LOGGING_CATEGORY(lcLinks, "kavrel.links")
Q_LOGGING_CATEGORY(lcMetadata, "kavrel.metadata")
Q_LOGGING_CATEGORY(lcSorter, "kavrel.sorter")
Q_LOGGING_CATEGORY(lcNearby, "kavrel.nearby")
Q_LOGGING_CATEGORY(lcUi, "kavrel.ui")
