#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The largest backup or text file the program takes in. The backup of 20,000 videos takes 10 to
// 25 MB, so 128 MiB holds five times the largest library anyone keeps, while a file picked or
// named by mistake (a film, a disk image) is turned away before it is read whole, decoded and
// searched for links. It also keeps the file's text, escaped once more, within the 256 MiB that a
// second start may hand to the running window.
inline constexpr qint64 kMaxTextFileBytes = qint64(128) << 20;

// The whole file as UTF-8 text; nothing on any failure (missing, no access, larger than
// kMaxTextFileBytes, not valid UTF-8).
[[nodiscard]] std::optional<QString> readTextFile(const QString &path);
