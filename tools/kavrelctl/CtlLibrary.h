#pragma once

#include "Command.h"
#include "data/Library.h"
#include "data/LibraryLock.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <memory>
#include <optional>

// The --library option every library command takes.
QCommandLineOption libraryOption();
// The file the option names, or the user's library file.
QString libraryPathFrom(const QCommandLineParser &parser);

// A library file read the way the program reads it at start-up, except that a file that cannot be
// read whole is an error here: a tool must not write over what it could not read.
struct CtlLibrary
{
    QString path;
    std::unique_ptr<Library> library;
    std::unique_ptr<LibraryLock> lock;
};

// Throws std::exception with a message for stderr. With `forWriting` the library's lock is taken
// first, and refused while a running Kavrel holds it.
CtlLibrary openLibrary(const QString &path, bool forWriting);
// Writes the library back at once, safely.
void writeBack(const CtlLibrary &opened);
