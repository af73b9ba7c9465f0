#pragma once

#include "FileDialogs.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

class Library;

// Backup imports started from the interface: a text handed to the program or pasted, or a file
// the user picks. The outcome is told as a notice, which the screen shows.
class Imports : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // input
    Q_PROPERTY(Library *library READ library WRITE setLibrary NOTIFY libraryChanged)

public:
    explicit Imports(QObject *parent = nullptr);

    [[nodiscard]] Library *library() const { return m_library; }
    void setLibrary(Library *library);
    // For tests; by default the platform's dialogs.
    void setDialogs(FileDialogs *dialogs) { m_dialogs = dialogs; }

    Q_INVOKABLE void importText(const QString &text);
    Q_INVOKABLE void importFromFile();
    // The same as a coroutine, for callers that wait for it.
    QCoro::Task<> importFromFileTask();

Q_SIGNALS:
    void libraryChanged();
    // A short message for the notice banner, with its glyph.
    void notice(const QString &text, const QString &icon);

private:
    QPointer<Library> m_library;
    FileDialogs *m_dialogs;
};
