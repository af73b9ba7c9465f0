#pragma once

class Library;
class QQuickWindow;

// Notes the moments a user sees during start-up in the "kavrel.startup" log category: the
// window's first frame, the first records the read gives early, the first frame with cards (those
// records, or the whole library when nothing came early), the library read, and the first frame
// that shows it. The category is off
// unless QT_LOGGING_RULES turns it on (the start-up benchmark does); then one line each.
class StartupTrace
{
public:
    static void follow(QQuickWindow *window, Library *library);
};
