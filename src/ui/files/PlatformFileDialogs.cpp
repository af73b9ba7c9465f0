#include "PlatformFileDialogs.h"

#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>
#include <qcorosignal.h>

namespace {

QCoro::Task<std::optional<QString>> run(QFileDialog::AcceptMode mode, QString title, QString name)
{
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (!name.isEmpty())
        dialog->selectFile(name);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    if (!dialog || result != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        co_return std::nullopt;
    co_return dialog->selectedFiles().first();
}

} // namespace

QCoro::Task<std::optional<QString>> PlatformFileDialogs::chooseOpen(QString title)
{
    co_return co_await run(QFileDialog::AcceptOpen, title, {});
}

QCoro::Task<QList<QUrl>> PlatformFileDialogs::chooseOpenFiles(QString title)
{
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    if (!dialog || result != QDialog::Accepted)
        co_return QList<QUrl>{};
    co_return dialog->selectedUrls();
}

QCoro::Task<std::optional<QString>> PlatformFileDialogs::chooseSave(QString suggestedName)
{
    co_return co_await run(QFileDialog::AcceptSave, QStringLiteral("Kavrel"), suggestedName);
}
