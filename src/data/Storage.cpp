#include "data/Storage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <filesystem>
#include <cstdio>
#include <cstring>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

[[noreturn]] void fail(const QString &what, const QString &path, const QString &reason)
{
    throw StorageError(QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(path), reason).toStdString());
}

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

QString ensureFolder(QStandardPaths::StandardLocation location, const QString &sub)
{
    QString folder = QStandardPaths::writableLocation(location);
    if (folder.isEmpty())
        throw StorageError("the per-user folder is not known on this system");
    if (!sub.isEmpty())
        folder += u'/' + sub;
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("cannot create"), folder, QStringLiteral("permission denied or bad path"));
    return folder;
}

} // namespace

QString libraryFilePath()
{
    return ensureFolder(QStandardPaths::AppDataLocation, {}) + QStringLiteral("/kavrel-library.json");
}

std::optional<QByteArray> readLibrary(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot open"), path, file.errorString());
    // Asked before reading, and checked again after it for a file that grew meanwhile.
    const auto tooLarge = [&] {
        fail(QStringLiteral("cannot read"), path,
            QStringLiteral("larger than %1 MiB, more than this program writes").arg(kMaxLibraryBytes >> 20));
    };
    if (file.size() > kMaxLibraryBytes)
        tooLarge();
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(QStringLiteral("cannot read"), path, file.errorString());
    if (bytes.size() > kMaxLibraryBytes)
        tooLarge();
    return bytes;
}

namespace {

// Waits until the file's bytes are on the disk, not just in the system's cache.
bool syncToDisk(int handle)
{
#ifdef Q_OS_WIN
    return ::_commit(handle) == 0;
#else
    return ::fsync(handle) == 0;
#endif
}

// The new name of a file in a folder is itself a write to the folder; flush it where that exists.
void syncFolder(const QString &folder)
{
#ifndef Q_OS_WIN
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
#else
    Q_UNUSED(folder);
#endif
}

} // namespace

void writeLibrary(const QString &path, QByteArrayView bytes)
{
    // The folder may have gone while the program ran (cleaned away, a library path on a folder
    // the user removed): the library is still in memory, so it is written again in full.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("cannot create"), folder, QStringLiteral("permission denied or bad path"));
    const QString tmp = path + QStringLiteral(".tmp");
    QFile file(tmp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("cannot create"), tmp, file.errorString());
    // The cause is taken from the step that failed, at once: the file object says "Unknown error"
    // for a failure it did not see (the flush to the disk is the system's), and errno is only
    // meaningful right after the call that set it.
    QString reason;
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush())
        reason = file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("short write");
    else if (!syncToDisk(file.handle()))
        reason = errnoText();
    if (!reason.isEmpty()) {
        file.close();
        QFile::remove(tmp);
        fail(QStringLiteral("cannot write"), tmp, reason);
    }
    file.close();
    // Replaces the old file in one step on every platform (MoveFileEx with replace on Windows).
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(tmp.toStdU16String()), std::filesystem::path(path.toStdU16String()),
                            error);
    if (error) {
        QFile::remove(tmp);
        fail(QStringLiteral("cannot replace"), path, QString::fromStdString(error.message()));
    }
    syncFolder(QFileInfo(path).absolutePath());
}

QString setAsideUnreadable(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".unreadable-") + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".unreadable-") + stamp + u'-' + QString::number(n);
    if (!QFile::rename(path, target))
        fail(QStringLiteral("cannot set aside"), path, QStringLiteral("rename failed"));
    return target;
}

QString cacheFolder()
{
    // The same path for the whole run: callers may hold on to it.
    static const QString folder = [] {
        return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/thumbnails");
    }();
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("cannot create"), folder, QStringLiteral("permission denied or bad path"));
    return folder;
}

QString thumbnailFileName(const QString &link)
{
    quint64 hash = 0xcbf29ce484222325ULL;
    for (const QChar unit : link) {
        hash ^= unit.unicode();
        hash *= 0x100000001b3ULL;
    }
    const auto value = qint64(hash);
    if (value < 0)
        return QLatin1Char('-') + QString::number(-(value + 1) + 1ULL, 16);
    return QString::number(value, 16);
}
