/*
 * Implements the check subcommand: it parses the options, opens the library through openLibrary
 * and prints the number of videos and of folders as two tab-separated lines on standard output. A
 * stray positional argument gives ctlUsage; any std::exception from finding, opening or reading
 * the file becomes one error line and ctlFailed.
 */
#include "Command.h"
#include "CtlLibrary.h"
#include "CtlParser.h"
#include "data/Storage.h"

#include <QFileInfo>

namespace {

int runCheck(const QStringList &args, CtlContext &ctx)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Reads a library file the way the program does at start-up and prints how many videos "
                       "and folders it holds."));
    parser.addOption(libraryOption());
    // A set value means parseCommand has ended the command and holds its exit code.
    if (const auto stop = parseCommand(parser, QStringLiteral("check"), args, ctx))
        return *stop;
    if (!parser.positionalArguments().isEmpty()) {
        ctx.err << "kavrelctl check: unexpected argument '" << parser.positionalArguments().first() << "'\n";
        return ctlUsage;
    }

    try {
        const QString path = libraryPathFrom(parser);
        // The user's own library may not exist yet (nothing saved); a file named on the command
        // line must.
        if (parser.isSet(QStringLiteral("library")) && !QFileInfo::exists(path))
            throw StorageError(QStringLiteral("no such file: %1").arg(path).toStdString());
        // For example, 12 videos in 3 folders print "videos\t12" and then "folders\t3".
        const CtlLibrary opened = openLibrary(path, false);
        ctx.out << "videos\t" << opened.library->videos().size() << "\n";
        ctx.out << "folders\t" << opened.library->folders().size() << "\n";
        return ctlOk;
    } catch (const std::exception &error) {
        ctx.err << "kavrelctl check: " << QString::fromStdString(error.what()) << "\n";
        return ctlFailed;
    }
}

// The static object registers check with its summary and runCheck.
const CommandRegistration registration(
    {QStringLiteral("check"), QStringLiteral("Read a library file and count its videos and folders."), runCheck});

} // namespace
