#include "Command.h"
#include "CtlParser.h"
#include "data/Library.h"
#include "data/Storage.h"

#include <QFileInfo>

namespace {

int runCheck(const QStringList &args, CtlContext &ctx)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Reads a library file the way the program does at start-up and prints how many videos "
                       "and folders it holds."));
    const QCommandLineOption libraryOption(QStringLiteral("library"),
                                           QStringLiteral("The library file (default: the user's)."),
                                           QStringLiteral("PATH"));
    parser.addOption(libraryOption);
    if (const auto stop = parseCommand(parser, QStringLiteral("check"), args, ctx))
        return *stop;
    if (!parser.positionalArguments().isEmpty()) {
        ctx.err << "kavrelctl check: unexpected argument '" << parser.positionalArguments().first() << "'\n";
        return ctlUsage;
    }

    try {
        const QString path = parser.isSet(libraryOption) ? parser.value(libraryOption) : libraryFilePath();
        Library library(path);
        if (const auto bytes = readLibrary(path); bytes && !bytes->isEmpty())
            library.decode(*bytes);
        else if (!bytes && parser.isSet(libraryOption))
            throw StorageError(QStringLiteral("no such file: %1").arg(path).toStdString());
        ctx.out << "videos\t" << library.videos().size() << "\n";
        ctx.out << "folders\t" << library.folders().size() << "\n";
        return ctlOk;
    } catch (const std::exception &error) {
        ctx.err << "kavrelctl check: " << QString::fromStdString(error.what()) << "\n";
        return ctlFailed;
    }
}

const CommandRegistration registration(
    {QStringLiteral("check"), QStringLiteral("Read a library file and count its videos and folders."), runCheck});

} // namespace
