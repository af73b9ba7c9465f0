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
// Milestones of the start-up, for measuring it; off unless QT_LOGGING_RULES turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcStartup)

// The program's own lines read as they are written ("Kavrel: …"), without the category's name in
// front; the categories still select what is shown (QT_LOGGING_RULES). Other lines keep Qt's
// format, and a pattern the user sets in QT_MESSAGE_PATTERN is left to decide everything.
void installLogFormat();
