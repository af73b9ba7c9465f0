#include "files/PlatformFileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>
#include <qcorosignal.h>

namespace {

// The folder the platform names does not always exist yet (a fresh account): it is made, as the
// places the program writes to are, rather than the dialog falling back to wherever it likes.
void startIn(QFileDialog &dialog, const QString &folder)
{
    const QString start = folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : folder;
    if (!start.isEmpty() && QDir().mkpath(start))
        dialog.setDirectory(start);
    else
        dialog.setDirectory(QDir::homePath());
}

// The dialog is not deleted on close: the awaited signal resumes the caller from the event loop,
// after a deletion on close would already have taken the chosen files with it. It goes once they
// are read.
QCoro::Task<std::optional<QString>> run(QFileDialog::AcceptMode mode, FileRequest request)
{
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, request.title);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!request.filters.isEmpty())
        dialog->setNameFilters(request.filters);
    startIn(*dialog, request.folder);
    // A bare name would be looked for in the working folder, and the dialog would move there.
    if (!request.suggestedName.isEmpty())
        dialog->selectFile(QDir(dialog->directory()).filePath(request.suggestedName));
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

QCoro::Task<std::optional<QString>> PlatformFileDialogs::chooseOpen(FileRequest request)
{
    co_return co_await run(QFileDialog::AcceptOpen, std::move(request));
}

QCoro::Task<QList<QUrl>> PlatformFileDialogs::chooseOpenFiles(QString title)
{
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    startIn(*dialog, {});
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    if (!dialog)
        co_return QList<QUrl>{};
    const QList<QUrl> chosen = result == QDialog::Accepted ? dialog->selectedUrls() : QList<QUrl>();
    dialog->deleteLater();
    co_return chosen;
}

QCoro::Task<std::optional<QString>> PlatformFileDialogs::chooseSave(FileRequest request)
{
    co_return co_await run(QFileDialog::AcceptSave, std::move(request));
}
