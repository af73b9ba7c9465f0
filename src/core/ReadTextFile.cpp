/*
 * Reads a whole file as UTF-8, refusing it when it cannot be opened or read, holds more than
 * kMaxTextFileBytes before or after reading, or contains bytes the decoder rejects.
 */
#include "core/ReadTextFile.h"

#include <QFile>
#include <QStringDecoder>

std::optional<QString> readTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxTextFileBytes)
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // Checked again for a file that grew while it was read.
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxTextFileBytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}
