/*
 * Declares the program's logging categories and a message handler that prints the program's own
 * lines without their category name. installLogFormat installs the handler unless
 * QT_MESSAGE_PATTERN is set. The handler renames any category with the program's prefix to
 * "default" and passes the message to the handler it replaced, or formats and prints it itself
 * when there was none.
 */
#include "core/Log.h"

#include <cstdio>
#include <cstring>

Q_LOGGING_CATEGORY(lcApp, "kavrel.app")
Q_LOGGING_CATEGORY(lcLibrary, "kavrel.library")
Q_LOGGING_CATEGORY(lcPrefs, "kavrel.prefs")
Q_LOGGING_CATEGORY(lcLinks, "kavrel.links")
Q_LOGGING_CATEGORY(lcMetadata, "kavrel.metadata")
Q_LOGGING_CATEGORY(lcSorter, "kavrel.sorter")
Q_LOGGING_CATEGORY(lcNearby, "kavrel.nearby")
Q_LOGGING_CATEGORY(lcUi, "kavrel.ui")
Q_LOGGING_CATEGORY(lcStartup, "kavrel.startup", QtWarningMsg)

namespace {

QtMessageHandler previousHandler = nullptr;

void withoutKavrelCategory(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Only the first seven characters are compared, so every sub-category under the prefix counts;
    // a null category leaves the context as it came.
    const bool ours = context.category && std::strncmp(context.category, "kavrel.", 7) == 0;
    // Qt's format names no category for its "default" one.
    const QMessageLogContext plain(context.file, context.line, context.function, "default");
    const QMessageLogContext &shown = ours ? plain : context;
    if (previousHandler) {
        previousHandler(type, shown, message);
        return;
    }
    std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, shown, message)));
}

} // namespace

void installLogFormat()
{
    if (qEnvironmentVariableIsSet("QT_MESSAGE_PATTERN"))
        return;
    QtMessageHandler previous = qInstallMessageHandler(withoutKavrelCategory);
    // Installed twice, it must not call itself.
    if (previous != withoutKavrelCategory)
        previousHandler = previous;
}
