/*
 * Reads a backup file the user picks as lenient UTF-8 text, and writes text through QSaveFile to a
 * place the user picks. Both go through the injected dialogs, and both give nothing, or false,
 * when the user cancels.
 */
#include "files/FileIO.h"

#include "core/L10n.h"
#include "core/Log.h"
#include "core/ReadTextFile.h"
#include "data/BackupException.h"

#include <QFile>
#include <QSaveFile>

QString FileIO::decodeLenient(const QByteArray &bytes)
{
    // QString::fromUtf8 replaces each malformed sequence with U+FFFD.
    return QString::fromUtf8(bytes);
}

QCoro::Task<std::optional<QString>> FileIO::open()
{
    const auto path = co_await m_dialogs.chooseOpen(FileRequest::backup());
    if (!path)
        co_return std::nullopt;
    // An unreadable file is logged and treated like a cancel, not thrown.
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcUi).noquote() << "Kavrel: file could not be read:" << *path << file.errorString();
        co_return std::nullopt;
    }
    // Checked before reading, and again for a file that grew while it was read.
    const auto tooLarge = [&] {
        qCWarning(lcUi).noquote() << "Kavrel: file is too large for a backup:" << *path;
        return BackupException(tr(QStringLiteral("Это не резервная копия Kavrel")));
    };
    // The size limit is checked twice: once on the reported size before reading, and again on what
    // readAll actually returned.
    if (file.size() > kMaxTextFileBytes)
        throw tooLarge();
    const QByteArray bytes = file.readAll();
    if (bytes.size() > kMaxTextFileBytes)
        throw tooLarge();
    co_return decodeLenient(bytes);
}

QCoro::Task<bool> FileIO::saveTextFile(QString name, QString text)
{
    const auto path = co_await m_dialogs.chooseSave(FileRequest::backup(name));
    if (!path)
        co_return false;
    // QSaveFile writes to a temporary file, and only commit() replaces the target. Failing to
    // open, a short write or a failed commit all return false and leave the old file in place.
    QSaveFile file(*path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcUi).noquote() << "Kavrel: file could not be saved:" << *path << file.errorString();
        co_return false;
    }
    co_return true;
}
