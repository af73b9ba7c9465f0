#pragma once

#include "files/FileRequest.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>
#include <qcorotask.h>

// The platform's file dialogs, behind a seam so the file layer can be tested without a window.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    // One file; nothing when cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseOpen(FileRequest request) = 0;
    // Any number of files of any type; none when cancelled. Links, since a file may come from
    // somewhere that is no local path.
    virtual QCoro::Task<QList<QUrl>> chooseOpenFiles(QString title)
    {
        FileRequest request;
        request.title = std::move(title);
        const std::optional<QString> one = co_await chooseOpen(std::move(request));
        co_return one ? QList<QUrl>{QUrl::fromLocalFile(*one)} : QList<QUrl>{};
    }
    // Where to save, starting from the suggested name; nothing when cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseSave(FileRequest request) = 0;
};
