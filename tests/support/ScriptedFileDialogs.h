#pragma once

#include "files/FileDialogs.h"

#include <QList>
#include <QUrl>

// The open dialog for several files, answering what the test put in and counting how often it was
// asked; the other dialogs are cancelled.
class ScriptedFileDialogs : public FileDialogs
{
public:
    QList<QUrl> files;
    int asked = 0;

    QCoro::Task<std::optional<QString>> chooseOpen(QString) override { co_return std::nullopt; }
    QCoro::Task<QList<QUrl>> chooseOpenFiles(QString) override
    {
        ++asked;
        // A copy first: GCC 12 would move the member out on co_return.
        const QList<QUrl> answer = files;
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> chooseSave(QString) override { co_return std::nullopt; }
};
