#include "Imports.h"

#include "FileIO.h"
#include "PlatformFileDialogs.h"
#include "core/Log.h"
#include "data/Backup.h"
#include "data/Library.h"

namespace {
FileDialogs &platformDialogs()
{
    static PlatformFileDialogs dialogs;
    return dialogs;
}
} // namespace

Imports::Imports(QObject *parent) : QObject(parent), m_dialogs(&platformDialogs()) {}

void Imports::setLibrary(Library *library)
{
    if (m_library == library)
        return;
    m_library = library;
    Q_EMIT libraryChanged();
}

void Imports::importText(const QString &text)
{
    if (!m_library)
        return;
    try {
        const ImportResult result = Backup::import(text, *m_library);
        Q_EMIT notice(result.summary(), QStringLiteral("arrow_down_doc"));
    } catch (const BackupException &error) {
        Q_EMIT notice(error.message(), QStringLiteral("exclamationmark_circle"));
    }
}

void Imports::importFromFile() { importFromFileTask(); }

QCoro::Task<> Imports::importFromFileTask()
{
    QPointer<Imports> self(this);
    FileIO files(*m_dialogs);
    std::optional<QString> text;
    try {
        text = co_await files.open();
    } catch (const BackupException &error) {
        if (self)
            Q_EMIT self->notice(error.message(), QStringLiteral("exclamationmark_circle"));
        co_return;
    }
    // The screen that asked may be gone by the time the dialog closes.
    if (!self || !text)
        co_return;
    importText(*text);
}
