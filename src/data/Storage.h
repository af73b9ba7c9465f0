#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <stdexcept>

// A file-system failure with a message fit for the log.
class StorageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The library file in the per-user application-data folder; the folder is created (with its parents)
// every time. Throws StorageError when it cannot be.
[[nodiscard]] QString libraryFilePath();

// The largest library file read. 20,000 videos take 10 to 30 MB, after their descriptions; a file
// over 1 GiB is not one this program wrote, and reading it whole (and parsing it, which takes about
// as much again) would only starve the machine. Such a file counts as unreadable: it is set aside
// like any other.
inline constexpr qint64 kMaxLibraryBytes = qint64(1) << 30;

// The whole file, or nothing when it does not exist. Throws StorageError when it cannot be read or
// is larger than kMaxLibraryBytes.
[[nodiscard]] std::optional<QByteArray> readLibrary(const QString &path);

// Makes the file's folder when it is missing, writes path + ".tmp", flushes it to the disk, then
// renames it over the file, so a crash leaves either the old or the new file. Throws StorageError.
void writeLibrary(const QString &path, QByteArrayView bytes);

// Moves a file this program could not read out of the way (timestamped suffix, same folder), so the
// next save does not destroy it. Answers the new path. Throws StorageError.
QString setAsideUnreadable(const QString &path);

// The "thumbnails" folder of the per-user cache folder, created when asked for.
[[nodiscard]] QString cacheFolder();

// The name a picture link's file has in that folder: 64-bit FNV-1a over the link's UTF-16 code
// units, read as a signed number and written in lower-case hexadecimal ("abc" gives -18e05de6fabea8b5).
[[nodiscard]] QString thumbnailFileName(const QString &link);
