#pragma once

#include "files/FileDialogs.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <qcorotask.h>

// The small file layer of backups: a file chosen by the user read as text, and a text written
// where the user chooses.
class FileIO
{
public:
    explicit FileIO(FileDialogs &dialogs) : m_dialogs(dialogs) {}

    // The chosen file's text (malformed UTF-8 replaced); nothing when cancelled or unreadable.
    // Throws BackupException for a file larger than any backup (kMaxTextFileBytes), unread.
    QCoro::Task<std::optional<QString>> open();
    // True when the user chose a place and the file was written there (replacing what was there).
    QCoro::Task<bool> saveTextFile(QString name, QString text);

    [[nodiscard]] static QString decodeLenient(const QByteArray &bytes);

private:
    FileDialogs &m_dialogs;
};
