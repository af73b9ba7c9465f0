#include "PlatformFileDialogs.h"

#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>
#include <qcorosignal.h>

namespace {

// The dialog is not deleted on close: the awaited signal resumes the caller from the event loop,
// after a deletion on close would already have taken the chosen files with it. It goes once they
// are read.
QCoro::Task<std::optional<QString>> run(QFileDialog::AcceptMode mode, QString title, QString name)
{
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, title);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (!name.isEmpty())
        dialog->selectFile(name);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    const QStringList chosen = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
    dialog->deleteLater();
    if (chosen.isEmpty())
        co_return std::nullopt;
    co_return chosen.first();
}

} // namespace

QCoro::Task<std::optional<QString>> PlatformFileDialogs::chooseOpen(QString title)
{
    co_return co_await run(QFileDialog::AcceptOpen, title, {});
}

QCoro::Task<QList<QUrl>> PlatformFileDialogs::chooseOpenFiles(QString title)
{
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    if (!dialog)
        co_return QList<QUrl>{};
    const QList<QUrl> chosen = result == QDialog::Accepted ? dialog->selectedUrls() : QList<QUrl>();
    dialog->deleteLater();
    co_return chosen;
}

QCoro::Task<std::optional<QString>> PlatformFileDialogs::chooseSave(QString suggestedName)
{
    co_return co_await run(QFileDialog::AcceptSave, QStringLiteral("Kavrel"), suggestedName);
}
