#include "files/Imports.h"

#include "files/FileIO.h"
#include "files/PlatformFileDialogs.h"
#include "core/Log.h"
#include "data/BackupException.h"
#include "data/BackupImport.h"
#include "data/Library.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorosignal.h>
#include <qcorotimer.h>

using namespace std::chrono_literals;

namespace {
FileDialogs &platformDialogs()
{
    static PlatformFileDialogs dialogs;
    return dialogs;
}
} // namespace

Imports::Imports(QObject *parent) : QObject(parent), m_dialogs(&platformDialogs())
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QCoreApplication::aboutToQuit, this, &Imports::finishNow);
        connect(app, &QGuiApplication::commitDataRequest, this, &Imports::finishNow);
    }
}

void Imports::finishNow()
{
    if (!m_library || !m_busy)
        return;
    ++m_finishes;
    std::shared_ptr<BackupImport> job = std::exchange(m_job, {});
    if (!job && m_reading.isValid()) {
        m_reading.waitForFinished();
        job = m_reading.result();
    }
    m_reading = {};
    const auto merge = [this](BackupImport &import) {
        try {
            Library::Batch batch(*m_library);
            import.apply(*m_library);
            qCInfo(lcUi).noquote() << "Kavrel: import finished before quitting:" << import.result().summary();
        } catch (const BackupException &error) {
            qCWarning(lcUi).noquote() << "Kavrel: import ended before quitting:" << error.message();
        }
    };
    if (job)
        merge(*job);
    while (!m_queue.empty()) {
        BackupImport next(m_queue.front());
        m_queue.pop_front();
        merge(next);
    }
    m_library->flush();
}

void Imports::setLibrary(Library *library)
{
    if (m_library == library)
        return;
    m_library = library;
    Q_EMIT libraryChanged();
}

void Imports::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void Imports::setProgress(int done, int total)
{
    if (m_done == done && m_total == total)
        return;
    m_done = done;
    m_total = total;
    Q_EMIT progressChanged();
}

void Imports::importText(const QString &text)
{
    if (!m_library)
        return;
    m_queue.push_back(text);
    setBusy(true);
    if (!m_draining)
        drain(); // not awaited: it goes on by itself and tells each outcome as a notice
}

QCoro::Task<> Imports::drain()
{
    QPointer<Imports> self(this);
    m_draining = true;
    while (!m_queue.empty()) {
        QString text = std::move(m_queue.front());
        m_queue.pop_front();
        co_await run(std::move(text));
        if (!self)
            co_return;
    }
    m_draining = false;
    // The figures of the last import stay, for a banner that is leaving.
    setBusy(false);
}

QCoro::Task<> Imports::run(QString text)
{
    QPointer<Imports> self(this);
    const int finishes = m_finishes;
    setProgress(0, 0);
    // Reading the document and making the records touches no library: a worker does it.
    // Waited for through the watcher's one finished signal: awaiting the future itself can resume
    // this coroutine twice with the QCoro release Debian ships.
    QFutureWatcher<std::shared_ptr<BackupImport>> watcher;
    m_reading = QtConcurrent::run([text = std::move(text)] { return std::make_shared<BackupImport>(text); });
    watcher.setFuture(m_reading);
    co_await qCoro(&watcher, &QFutureWatcherBase::finished);
    if (!self || !m_library || m_finishes != finishes)
        co_return;
    m_reading = {};
    const std::shared_ptr<BackupImport> job = watcher.result();
    m_job = job;
    // However the merging ends, it is no longer the running one.
    const auto release = qScopeGuard([this, self] {
        if (self)
            m_job.reset();
    });
    QString message;
    QString icon;
    try {
        for (;;) {
            bool complete = false;
            {
                // Each slice is told as one change, so the window shows the videos arriving.
                Library::Batch batch(*m_library);
                complete = job->apply(*m_library, QDeadlineTimer(m_sliceTime, Qt::PreciseTimer));
            }
            setProgress(job->done(), job->total());
            if (complete)
                break;
            // The window draws and handles input between two slices.
            co_await QCoro::sleepFor(0ms);
            if (!self || !m_library || m_finishes != finishes)
                co_return;
        }
        message = job->result().summary();
        icon = QStringLiteral("arrow_down_doc");
    } catch (const BackupException &error) {
        message = error.message();
        icon = QStringLiteral("exclamationmark_circle");
    }
    Q_EMIT notice(message, icon);
}

void Imports::importFromFile()
{
    importFromFileTask();
}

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
