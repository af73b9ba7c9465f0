#include "shell/AddBarModel.h"

#include "shell/AddRequests.h"
#include "app/AppServices.h"
#include "core/LinkParser.h"
#include "core/Log.h"
#include "services/updates/Updates.h"

#include <QClipboard>
#include <QGuiApplication>

AddBarModel::AddBarModel(QObject *parent) : QObject(parent)
{
    // A link copied in another program is offered as soon as the user comes back.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && m_window)
            checkClipboard();
    });
}

void AddBarModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_services = services;
    if (services) {
        // A link saved (from the add sheet, a backup, another device) is no longer offered: the
        // bar would open the sheet as if the video were new. A short link resolved to the offered
        // one counts too.
        Library *library = services->library();
        m_connections << connect(library, &Library::videosInserted, this, &AddBarModel::withdrawIfSaved)
                      << connect(library, &Library::videosChanged, this,
                             [this](const QStringList &, VideoFields fields) {
                                 if (fields & VideoField::link)
                                     withdrawIfSaved();
                             })
                      << connect(library, &Library::libraryReset, this, &AddBarModel::withdrawIfSaved);
    }
    Q_EMIT servicesChanged();
}

void AddBarModel::withdrawIfSaved()
{
    if (m_offeredLink.isEmpty() || !m_services)
        return;
    const std::optional<Link> link = Link::parse(m_offeredLink);
    if (link && m_services->library()->matching(*link))
        setOfferedLink({});
}

void AddBarModel::setRequests(AddRequests *requests)
{
    if (m_requests == requests)
        return;
    m_requests = requests;
    Q_EMIT requestsChanged();
}

void AddBarModel::setWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    const bool first = !m_window && !m_waitingForFrame;
    m_window = window;
    Q_EMIT windowChanged();
    if (first && window) {
        // Reading the clipboard and asking the network wait until the window has shown itself.
        // Queued: a threaded render loop tells of its frames from the render thread.
        m_waitingForFrame = true;
        connect(window, &QQuickWindow::frameSwapped, this, &AddBarModel::firstFrame,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    }
}

void AddBarModel::firstFrame()
{
    checkClipboard();
    checkForUpdate(); // not awaited: its answer comes when it comes
}

void AddBarModel::setOfferedLink(const QString &link)
{
    if (m_offeredLink == link)
        return;
    m_offeredLink = link;
    Q_EMIT offeredLinkChanged();
}

void AddBarModel::setUpdate(const std::optional<AppUpdate> &update)
{
    if (m_update == update)
        return;
    m_update = update;
    Q_EMIT updateChanged();
}

void AddBarModel::checkClipboard()
{
    if (!m_services)
        return;
    try {
        const QClipboard *clipboard = QGuiApplication::clipboard();
        const QString text = clipboard ? clipboard->text(QClipboard::Clipboard) : QString();
        const std::optional<Link> link = LinkParser::firstUrl(text);
        QString offer;
        if (link) {
            const QString form = link->toString();
            if (form != m_services->prefs()->handledClipboard() && !m_services->library()->matching(*link))
                offer = form;
        }
        setOfferedLink(offer);
    } catch (const std::exception &error) {
        // A clipboard that cannot be read leaves the bar as it was.
        qCDebug(lcUi) << "Kavrel: clipboard could not be read:" << error.what();
    }
}

void AddBarModel::add()
{
    const QString text = std::exchange(m_offeredLink, {});
    if (!text.isEmpty()) {
        // The same clipboard never offers this link again, also after a restart.
        if (m_services)
            m_services->prefs()->setHandledClipboard(text);
        Q_EMIT offeredLinkChanged();
    }
    if (m_requests)
        m_requests->push(text);
}

void AddBarModel::openUpdate()
{
    if (!m_update)
        return;
    const QPointer<AddBarModel> self(this);
    Updates::launchUpdate(*m_update, [self] {
        if (self)
            self->setUpdate(std::nullopt);
    });
}

QCoro::Task<> AddBarModel::checkForUpdate()
{
    const QPointer<AddBarModel> self(this);
    Updates *updates = m_services ? m_services->updates() : nullptr;
    if (!updates)
        co_return;
    const std::optional<AppUpdate> update = co_await updates->check();
    // The shell may be gone by now; a check that found nothing changes nothing.
    if (self && update)
        self->setUpdate(update);
}
