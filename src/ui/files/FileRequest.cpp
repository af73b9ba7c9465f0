/*
 * Builds the dialog requests for backups and for web pages. Both start in the documents folder and
 * list a second filter for any file.
 */
#include "files/FileRequest.h"

#include "core/L10n.h"

#include <QStandardPaths>

FileRequest FileRequest::backup(const QString &suggestedName)
{
    FileRequest request;
    request.title = QStringLiteral("Kavrel");
    request.folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    request.filters = {::tr(QStringLiteral("Резервные копии Kavrel")) + QStringLiteral(" (*.json *.kavrel)"),
        ::tr(QStringLiteral("Все файлы")) + QStringLiteral(" (*)")};
    request.suggestedName = suggestedName;
    return request;
}

FileRequest FileRequest::page(const QString &suggestedName)
{
    FileRequest request = backup(suggestedName);
    // Only the first filter is replaced, so the any-file entry from backup() stays second and web
    // pages are chosen at the start.
    request.filters.first() = ::tr(QStringLiteral("Веб-страницы")) + QStringLiteral(" (*.html *.htm)");
    return request;
}
