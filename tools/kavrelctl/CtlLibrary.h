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

// Creates the library file's folder, with its parents, when it is missing, as the program does for
// its own. Throws std::exception saying why it cannot.
void ensureLibraryFolder(const QString &path);
// Takes the library's lock: false while another process (a running Kavrel) holds it. Throws
// std::exception when the lock file cannot be made at all.
bool lockLibrary(LibraryLock &lock);

// Throws std::exception with a message for stderr. With `forWriting` the folder is created and the
// library's lock taken first, and refused while a running Kavrel holds it.
CtlLibrary openLibrary(const QString &path, bool forWriting);
// Writes the library back at once, safely.
void writeBack(const CtlLibrary &opened);
