/*
 * Opens and saves library files for kavrelctl commands. libraryOption and libraryPathFrom pick the
 * file, falling back to libraryFilePath when --library is absent or empty. openLibrary then reads
 * it into a new Library, and for writing it first creates the folder and takes the lock, so the
 * lock is held before the read and stays held until writeBack. Failures travel as
 * std::runtime_error messages meant for stderr.
 */
#include "CtlLibrary.h"

#include "data/Storage.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>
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

void ensureLibraryFolder(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    std::error_code error;
    // The error_code overload reports failure through `error` instead of throwing, and a folder
    // that already exists is not an error.
    std::filesystem::create_directories(std::filesystem::path(folder.toStdU16String()), error);
    if (error)
        throw std::runtime_error(QStringLiteral("cannot create the folder %1: %2")
                                     .arg(QDir::toNativeSeparators(folder), QString::fromStdString(error.message()))
                                     .toStdString());
}

bool lockLibrary(LibraryLock &lock)
{
    if (lock.tryLock())
        return true;
    // LockFailedError means another process holds the lock, which is a refusal for the caller to
    // report; any other error is a fault and is thrown.
    if (lock.error() == QLockFile::LockFailedError)
        return false;
    // Not another program's lock: the lock file itself could not be made.
    throw std::runtime_error(QStringLiteral("cannot create the lock file %1: %2")
                                 .arg(QDir::toNativeSeparators(lock.lockFile()),
                                     lock.error() == QLockFile::PermissionError ? QStringLiteral("permission denied")
                                                                                : QStringLiteral("unknown error"))
                                 .toStdString());
}

CtlLibrary openLibrary(const QString &path, bool forWriting)
{
    // The lock starts null and is only made when writing, so a read-only open never touches the
    // lock file.
    CtlLibrary opened{path, std::make_unique<Library>(path), nullptr};
    if (forWriting) {
        ensureLibraryFolder(path);
        opened.lock = std::make_unique<LibraryLock>(path);
        if (!lockLibrary(*opened.lock))
            throw std::runtime_error("Kavrel is running and holds this library; close it first, or let it take the "
                                     "links (kavrelctl add hands them over)");
    }
    // When readLibrary gives nothing or an empty buffer, the newly made Library is left as
    // constructed, so decode only ever sees non-empty bytes.
    if (auto bytes = readLibrary(path); bytes && !bytes->isEmpty())
        opened.library->decode(std::move(*bytes));
    return opened;
}

void writeBack(const CtlLibrary &opened) { writeLibrary(opened.path, opened.library->encode()); }
