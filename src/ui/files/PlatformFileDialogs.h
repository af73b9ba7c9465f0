#pragma once

#include "files/FileDialogs.h"

// The system's own open and save dialogs (native where the platform has them).
class PlatformFileDialogs : public FileDialogs
{
public:
    QCoro::Task<std::optional<QString>> chooseOpen(FileRequest request) override;
    QCoro::Task<QList<QUrl>> chooseOpenFiles(QString title) override;
    QCoro::Task<std::optional<QString>> chooseSave(FileRequest request) override;
};
