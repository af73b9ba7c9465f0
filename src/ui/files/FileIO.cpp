#include "FileIO.h"

#include "core/Log.h"

#include <QFile>
#include <QSaveFile>

QString FileIO::decodeLenient(const QByteArray &bytes)
{
    // QString::fromUtf8 replaces each malformed sequence with U+FFFD.
    return QString::fromUtf8(bytes);
}

QCoro::Task<std::optional<QString>> FileIO::open()
{
    const auto path = co_await m_dialogs.chooseOpen(QStringLiteral("Kavrel"));
    if (!path)
        co_return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcUi).noquote() << "Kavrel: file could not be read:" << *path << file.errorString();
        co_return std::nullopt;
    }
    co_return decodeLenient(file.readAll());
}

QCoro::Task<bool> FileIO::saveTextFile(QString name, QString text)
{
    const auto path = co_await m_dialogs.chooseSave(name);
    if (!path)
        co_return false;
    QSaveFile file(*path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcUi).noquote() << "Kavrel: file could not be saved:" << *path << file.errorString();
        co_return false;
    }
    co_return true;
}
