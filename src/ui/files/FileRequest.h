#pragma once

#include <QString>
#include <QStringList>

// What a file dialog is asked for: its title, the folder it starts in, the kinds of files it lists
// (each "Name (*.a *.b)", the first one chosen at the start) and, for a save, the name it suggests.
struct FileRequest
{
    QString title;
    QString folder;
    QStringList filters;
    QString suggestedName;

    // A backup to open or to save: in the documents folder, backups listed first, then any file.
    [[nodiscard]] static FileRequest backup(const QString &suggestedName = {});
    // A web page to save: in the documents folder, web pages listed first.
    [[nodiscard]] static FileRequest page(const QString &suggestedName);
};
