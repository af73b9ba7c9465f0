#pragma once

#include <QString>
#include <optional>
#include <qcorotask.h>

// The platform's file dialogs, behind a seam so the file layer can be tested without a window.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    // One file of any type; nothing when cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseOpen(QString title) = 0;
    // Where to save, starting from the suggested name; nothing when cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseSave(QString suggestedName) = 0;
};
