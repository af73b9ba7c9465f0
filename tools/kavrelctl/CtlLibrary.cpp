#include "CtlLibrary.h"

#include "data/Storage.h"

#include <stdexcept>

QCommandLineOption libraryOption()
{
    return QCommandLineOption(QStringLiteral("library"), QStringLiteral("The library file (default: the user's)."),
                              QStringLiteral("PATH"));
}

QString libraryPathFrom(const QCommandLineParser &parser)
{
    const QString given = parser.value(QStringLiteral("library"));
    return given.isEmpty() ? libraryFilePath() : given;
}

CtlLibrary openLibrary(const QString &path, bool forWriting)
{
    CtlLibrary opened{path, std::make_unique<Library>(path), nullptr};
    if (forWriting) {
        opened.lock = std::make_unique<LibraryLock>(path);
        if (!opened.lock->tryLock())
            throw std::runtime_error("Kavrel is running and holds this library; close it first, or let it take the "
                                     "links (kavrelctl add hands them over)");
    }
    if (auto bytes = readLibrary(path); bytes && !bytes->isEmpty())
        opened.library->decode(std::move(*bytes));
    return opened;
}

void writeBack(const CtlLibrary &opened) { writeLibrary(opened.path, opened.library->encode()); }
