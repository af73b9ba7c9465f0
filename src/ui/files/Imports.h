#pragma once

#include "files/FileDialogs.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqml.h>
#include <chrono>
#include <deque>
#include <qcorotask.h>

class BackupImport;
class Library;

// Backup imports started from the interface: a text handed to the program or pasted, an accepted
// offer's links, or a file the user picks. One runs at a time; the others wait their turn. Each
// reads its text on a worker thread, then goes into the library a few milliseconds at a time, so
// the window keeps drawing and shows the videos arriving; its outcome is told as a notice.
class Imports : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // input
    Q_PROPERTY(Library *library READ library WRITE setLibrary NOTIFY libraryChanged)
    // output
    // An import runs or waits.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The running import's records merged so far, of how many; 0 of 0 while its text is read.
    // After the last import they stay as it left them.
    Q_PROPERTY(int done READ done NOTIFY progressChanged)
    Q_PROPERTY(int total READ total NOTIFY progressChanged)
    // done / total, 0..1.
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)

public:
    explicit Imports(QObject *parent = nullptr);

    [[nodiscard]] Library *library() const { return m_library; }
    void setLibrary(Library *library);
    // For tests; by default the platform's dialogs.
    void setDialogs(FileDialogs *dialogs) { m_dialogs = dialogs; }
    // For tests: the longest one slice of merging may hold the thread.
    void setSliceTime(std::chrono::milliseconds time) { m_sliceTime = time; }

    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] int done() const { return m_done; }
    [[nodiscard]] int total() const { return m_total; }
    [[nodiscard]] double progress() const { return m_total > 0 ? double(m_done) / m_total : 0.0; }

    // Queues the text; returns at once.
    Q_INVOKABLE void importText(const QString &text);
    Q_INVOKABLE void importFromFile();
    // The dialog as a coroutine, for callers that wait for it; the chosen file's import is queued.
    QCoro::Task<> importFromFileTask();
    // Merges the rest of the running import and every queued one at once, on this thread, and
    // writes the library: what the program was handed is not lost when it has to end. The
    // program's quit and the session manager's request to commit data call it; the outcome is
    // told only in the log.
    void finishNow();

Q_SIGNALS:
    void libraryChanged();
    void busyChanged();
    void progressChanged();
    // A short message for the notice banner, with its glyph.
    void notice(const QString &text, const QString &icon);

private:
    QCoro::Task<> drain();
    QCoro::Task<> run(QString text);
    void setBusy(bool busy);
    void setProgress(int done, int total);

    QPointer<Library> m_library;
    // The running import while its text is read, then while it is merged.
    QFuture<std::shared_ptr<BackupImport>> m_reading;
    std::shared_ptr<BackupImport> m_job;
    // Counts finishNow's calls: an import that waited across one has been merged by it.
    int m_finishes = 0;
    FileDialogs *m_dialogs;
    std::chrono::milliseconds m_sliceTime{6};
    std::deque<QString> m_queue;
    bool m_draining = false;
    bool m_busy = false;
    int m_done = 0;
    int m_total = 0;
};
