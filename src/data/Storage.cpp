#include "data/Storage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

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
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(QStringLiteral("cannot read"), path, file.errorString());
    return bytes;
}

void writeLibrary(const QString &path, QByteArrayView bytes)
{
    const QString tmp = path + QStringLiteral(".tmp");
    const QByteArray tmpName = QFile::encodeName(tmp);
    const int fd = ::open(tmpName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        fail(QStringLiteral("cannot create"), tmp, errnoText());
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const QString reason = errnoText();
            ::close(fd);
            ::unlink(tmpName.constData());
            fail(QStringLiteral("cannot write"), tmp, reason);
        }
        done += n;
    }
    if (::fsync(fd) != 0) {
        const QString reason = errnoText();
        ::close(fd);
        ::unlink(tmpName.constData());
        fail(QStringLiteral("cannot flush"), tmp, reason);
    }
    ::close(fd);
    if (::rename(tmpName.constData(), QFile::encodeName(path).constData()) != 0) {
        const QString reason = errnoText();
        ::unlink(tmpName.constData());
        fail(QStringLiteral("cannot replace"), path, reason);
    }
    // The rename itself lives in the folder; flush that too so it survives a power cut.
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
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
