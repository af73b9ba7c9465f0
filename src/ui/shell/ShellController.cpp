#include "shell/ShellController.h"

#include "shell/AddRequests.h"
#include "app/AppServices.h"
#include "core/L10n.h"
#include "core/LinkParser.h"
#include "core/Log.h"
#include "core/ReadTextFile.h"
#include "data/BookmarkFile.h"
#include "files/FileIO.h"
#include "files/Imports.h"

#include <QClipboard>
#include <QFile>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QQuickItem>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorosignal.h>

namespace {

// A dropped file read as a backup's text.
struct FileText
{
    enum class Outcome { read, unreadable, tooLarge };
    Outcome outcome = Outcome::unreadable;
    QString text;
    QString error;
};

// The file whole, malformed UTF-8 replaced, unless it is larger than any backup: that one is
// turned away before it is read.
FileText readBackupFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {FileText::Outcome::unreadable, {}, file.errorString()};
    if (file.size() > kMaxTextFileBytes)
        return {FileText::Outcome::tooLarge, {}, {}};
    // Bounded again, for a file that grows while it is read.
    const QByteArray bytes = file.read(kMaxTextFileBytes + 1);
    if (bytes.size() > kMaxTextFileBytes)
        return {FileText::Outcome::tooLarge, {}, {}};
    return {FileText::Outcome::read, FileIO::decodeLenient(bytes), {}};
}

// A browser's exported bookmarks are a web page; whether it is one is known once it is read.
bool isWebPageFile(const QString &path)
{
    const QString lower = path.toLower();
    return lower.endsWith(u".html") || lower.endsWith(u".htm");
}

bool isBackupFile(const QString &path)
{
    const QString lower = path.toLower();
    return lower.endsWith(u".kavrel") || lower.endsWith(u".json") || isWebPageFile(path);
}

} // namespace

void ShellController::setServices(AppServices *services)
{
    if (services == m_services)
        return;
    if (m_services) {
        disconnect(m_services->nav(), nullptr, this, nullptr);
        disconnect(m_services->library(), nullptr, this, nullptr);
    }
    m_services = services;
    if (services) {
        connect(services->nav(), &Nav::paneChanged, this, &ShellController::followPane);
        // A page never goes on showing a video that was deleted.
        connect(services->library(), &Library::videosRemoved, this, [this](const QStringList &ids) {
            if (!m_pageId.isEmpty() && ids.contains(m_pageId))
                closePage();
            else if (!m_pageId.isEmpty()) {
                QStringList queue = m_pageQueue;
                for (const QString &id : ids)
                    queue.removeAll(id);
                setPage(m_pageId, queue);
            }
        });
    }
    Q_EMIT servicesChanged();
    followPane();
}

void ShellController::setRequests(AddRequests *requests)
{
    if (requests == m_requests)
        return;
    m_requests = requests;
    Q_EMIT requestsChanged();
}

void ShellController::setImports(Imports *imports)
{
    if (imports == m_imports)
        return;
    m_imports = imports;
    Q_EMIT importsChanged();
}

void ShellController::setWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    m_window = window;
    Q_EMIT windowChanged();
}

void ShellController::setWide(bool wide)
{
    if (wide == m_wide)
        return;
    m_wide = wide;
    Q_EMIT wideChanged();
    followPane();
}

void ShellController::setPage(const QString &id, const QStringList &queue)
{
    if (id == m_pageId && queue == m_pageQueue)
        return;
    m_pageId = id;
    m_pageQueue = queue;
    Q_EMIT pageChanged();
}

// A narrow window has no room for the side pane: the video opened there goes on a page pushed over
// the content instead. Widened again, the window has the room: the page's video goes back to the pane.
void ShellController::followPane()
{
    if (!m_services)
        return;
    Nav &nav = *m_services->nav();
    if (m_wide) {
        if (m_pageId.isEmpty())
            return;
        const QString id = m_pageId;
        const QStringList queue = m_pageQueue;
        closePage();
        nav.openPane(id, queue);
        return;
    }
    if (nav.paneId().isEmpty())
        return;
    setPage(nav.paneId(), nav.paneQueue());
    nav.closePane();
}

void ShellController::tapTab(int tab)
{
    if (!m_services)
        return;
    Nav &nav = *m_services->nav();
    closePage();
    if (tab == int(AppTab::library) && nav.tab() == AppTab::library)
        nav.filter();
    nav.go(tab);
}

// The page lies over every tab: going to one closes it, or the tab would change unseen beneath it.
void ShellController::go(int tab)
{
    closePage();
    if (m_services)
        m_services->nav()->go(tab);
}

void ShellController::closePane()
{
    if (m_services)
        m_services->nav()->closePane();
}

void ShellController::closePage()
{
    setPage({}, {});
}

void ShellController::pageShows(const QString &id, const QStringList &queue)
{
    if (!m_pageId.isEmpty() && !id.isEmpty())
        setPage(id, queue);
}

bool ShellController::back()
{
    if (!m_pageId.isEmpty()) {
        closePage();
        return true;
    }
    if (m_services && !m_services->nav()->paneId().isEmpty()) {
        closePane();
        return true;
    }
    return false;
}

bool ShellController::isBackupText(const QString &text)
{
    return (text.trimmed().startsWith(u'{') && text.contains(u"\"videos\"")) || BookmarkFile::looksLike(text);
}

bool ShellController::textFieldHasFocus() const
{
    const QQuickItem *item = m_window ? m_window->activeFocusItem() : nullptr;
    if (!item)
        return false;
    // TextField and TextArea are these two underneath.
    if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        return !item->property("readOnly").toBool();
    return false;
}

// A backup is asked about first: its records hold links, which would otherwise make it one long
// text for the add sheet.
void ShellController::takeText(const QString &text)
{
    if (isBackupText(text)) {
        if (m_imports)
            m_imports->importText(text);
    } else if (LinkParser::firstUrl(text)) {
        // The whole text: the add sheet finds the link in it.
        if (m_requests)
            m_requests->push(text);
    }
}

void ShellController::pasteShortcut()
{
    if (textFieldHasFocus())
        return;
    const QClipboard *clipboard = QGuiApplication::clipboard();
    takeText(clipboard ? clipboard->text(QClipboard::Clipboard) : QString());
}

void ShellController::drop(const QList<QUrl> &urls, const QString &text)
{
    bool files = false;
    QStringList links;
    for (const QUrl &url : urls) {
        if (url.isLocalFile()) {
            if (isBackupFile(url.toLocalFile())) {
                files = true;
                importFile(url.toLocalFile()); // not awaited: the import tells its outcome
            }
        } else if (url.isValid()) {
            links.append(url.toString());
        }
    }
    if (files)
        return;
    takeText(text.trimmed().isEmpty() ? links.join(u'\n') : text);
}

QCoro::Task<> ShellController::importFile(QString path)
{
    const QPointer<ShellController> self(this);
    // A backup may be large: it is read on a worker. Waited for through the watcher's finished
    // signal, as the imports do.
    QFutureWatcher<FileText> watcher;
    watcher.setFuture(QtConcurrent::run([path] { return readBackupFile(path); }));
    co_await qCoro(&watcher, &QFutureWatcherBase::finished);
    if (!self)
        co_return;
    const FileText read = watcher.result();
    switch (read.outcome) {
    case FileText::Outcome::read:
        if (isWebPageFile(path) && !BookmarkFile::looksLike(read.text)) {
            Q_EMIT notice(
                ::tr(QStringLiteral("Это не резервная копия Kavrel")), QStringLiteral("exclamationmark_circle"));
            break;
        }
        if (m_imports)
            m_imports->importText(read.text);
        break;
    case FileText::Outcome::tooLarge:
        qCWarning(lcUi).noquote() << "Kavrel: file is too large for a backup:" << path;
        Q_EMIT notice(::tr(QStringLiteral("Это не резервная копия Kavrel")), QStringLiteral("exclamationmark_circle"));
        break;
    case FileText::Outcome::unreadable:
        qCWarning(lcUi).noquote() << "Kavrel: file could not be read:" << path << read.error;
        break;
    }
}
