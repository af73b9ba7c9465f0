#include "data/LibraryWriter.h"

#include "core/Log.h"
#include "data/Storage.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorosignal.h>

LibraryWriter::LibraryWriter(
    FilePath path, TakeSnapshot take, EncodeSnapshot encode, EncodeAll encodeAll, QObject *parent)
    : QObject(parent), m_path(std::move(path)), m_take(std::move(take)), m_encode(std::move(encode)), m_encodeAll(std::move(encodeAll))
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(std::chrono::milliseconds(400));
    connect(&m_saveTimer, &QTimer::timeout, this, &LibraryWriter::writeSnapshot);
    // The debounce alone would put the write off for as long as changes keep coming (an import,
    // the sorter working through a large library); the ceiling writes at least this often.
    m_ceilingTimer.setSingleShot(true);
    m_ceilingTimer.setInterval(std::chrono::seconds(2));
    connect(&m_ceilingTimer, &QTimer::timeout, this, &LibraryWriter::writeSnapshot);
    // Writes happen one at a time, in order.
    m_thread.setMaxThreadCount(1);
}

LibraryWriter::~LibraryWriter()
{
    m_thread.waitForDone();
}

void LibraryWriter::schedule()
{
    m_saveTimer.start();
    if (!m_ceilingTimer.isActive())
        m_ceilingTimer.start();
}

QString LibraryWriter::writeNow(const QString &path, QByteArrayView bytes, bool setAside)
{
    try {
        if (setAside && QFileInfo::exists(path)) {
            const QString moved = setAsideUnreadable(path);
            qCInfo(lcLibrary).noquote() << "Kavrel: the unreadable library file was kept as" << moved;
        }
        writeLibrary(path, bytes);
        return {};
    } catch (const std::exception &error) {
        return QString::fromStdString(error.what());
    }
}

void LibraryWriter::finishedWith(const QString &error)
{
    if (error.isEmpty()) {
        m_failing = false;
    } else {
        qCWarning(lcLibrary).noquote() << "Kavrel: library could not be saved:" << error;
        // Told once per run of failures: each later change tries again, and says nothing new.
        if (!std::exchange(m_failing, true))
            Q_EMIT failed(error);
    }
    Q_EMIT finished(error.isEmpty());
}

void LibraryWriter::writeSnapshot()
{
    m_saveTimer.stop();
    m_ceilingTimer.stop();
    // The picture is taken here, on the library's thread, in one step; encoding and writing
    // happen on the writer's thread.
    auto snap = m_take();
    try {
        snap->path = m_path();
    } catch (const std::exception &error) {
        finishedWith(QString::fromStdString(error.what()));
        return;
    }
    m_next = std::move(snap);
    if (!m_writing)
        drainWrites();
}

QCoro::Task<> LibraryWriter::drainWrites()
{
    m_writing = true;
    QPointer<LibraryWriter> self(this);
    while (self && m_next) {
        auto snap = std::move(m_next);
        snap->setAside = m_setAsidePending;
        // Waited for through the watcher's one finished signal: awaiting the future itself can resume
        // this coroutine twice with the QCoro release Debian ships.
        QFutureWatcher<QString> watcher;
        watcher.setFuture(QtConcurrent::run(&m_thread, [snap, encode = m_encode] {
            // Written straight from the encoder's buffer: a large library is not copied once more.
            rapidjson::StringBuffer buffer;
            encode(buffer, *snap);
            return writeNow(
                snap->path, QByteArrayView(buffer.GetString(), qsizetype(buffer.GetSize())), snap->setAside);
        }));
        co_await qCoro(&watcher, &QFutureWatcherBase::finished);
        if (!self)
            co_return;
        const QString error = watcher.result();
        if (error.isEmpty() && snap->setAside)
            m_setAsidePending = false;
        finishedWith(error);
    }
    if (self)
        m_writing = false;
}

void LibraryWriter::flush()
{
    const bool pending = m_saveTimer.isActive() || m_next || m_writing;
    m_saveTimer.stop();
    m_ceilingTimer.stop();
    m_thread.waitForDone();
    m_next.reset();
    if (!pending)
        return;
    QString error;
    try {
        const QString path = m_path();
        rapidjson::StringBuffer buffer;
        m_encodeAll(buffer);
        error = writeNow(path, QByteArrayView(buffer.GetString(), qsizetype(buffer.GetSize())), m_setAsidePending);
    } catch (const std::exception &e) {
        error = QString::fromStdString(e.what());
    }
    if (error.isEmpty())
        m_setAsidePending = false;
    else
        qCWarning(lcLibrary).noquote() << "Kavrel: library could not be saved:" << error;
}
