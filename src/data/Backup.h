#pragma once

#include "data/BackupException.h"
#include "data/ImportResult.h"

#include <QByteArray>
#include <QList>
#include <QString>

class Library;
class Video;

// The exchange format shared with the sibling programs: the whole library, or a few videos, as
// an indented JSON document; and the import that merges such a document (or a browser's bookmark
// file, or a text with links) into the library.
class Backup
{
public:
    // The whole library, or only the given videos and the folders they are in. ("export" is taken
    // by the language.)
    [[nodiscard]] static QByteArray exportLibrary(const Library &library, const QList<const Video *> *only = nullptr);
    [[nodiscard]] static QString fileName();
    // Throws BackupException for a text that is no backup (and holds no link) or is too new, and for
    // a record whose known keys hold values of the wrong type (what came before it stays imported).
    static ImportResult import(const QString &text, Library &library);
};
