#pragma once

#include "files/FileDialogs.h"

#include <QList>
#include <QUrl>

// The open dialog for several files, answering what the test put in and counting how often it was
// asked; the other dialogs are cancelled, and what they were asked for is kept.
class ScriptedFileDialogs : public FileDialogs
{
public:
    QList<QUrl> files;
    int asked = 0;
    QList<FileRequest> requests;

    QCoro::Task<std::optional<QString>> chooseOpen(FileRequest request) override
    {
        requests.append(std::move(request));
        co_return std::nullopt;
    }
    QCoro::Task<QList<QUrl>> chooseOpenFiles(QString) override
    {
        ++asked;
        // A copy first: GCC 12 would move the member out on co_return.
        const QList<QUrl> answer = files;
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> chooseSave(FileRequest request) override
    {
        requests.append(std::move(request));
        co_return std::nullopt;
    }
};
