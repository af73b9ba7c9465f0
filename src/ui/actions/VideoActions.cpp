#include "VideoActions.h"

#include "app/AppServices.h"
#include "overlays/OverlayGeometry.h"

#include <QQuickWindow>

VideoActions::VideoActions(QObject *parent)
    : QObject(parent)
{
}

void VideoActions::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    Q_EMIT servicesChanged();
}

void VideoActions::setCategoryPicker(QQmlComponent *component)
{
    if (m_categoryPicker == component)
        return;
    m_categoryPicker = component;
    Q_EMIT componentsChanged();
}

void VideoActions::setFolderPicker(QQmlComponent *component)
{
    if (m_folderPicker == component)
        return;
    m_folderPicker = component;
    Q_EMIT componentsChanged();
}

void VideoActions::setSendSheet(QQmlComponent *component)
{
    if (m_sendSheet == component)
        return;
    m_sendSheet = component;
    Q_EMIT componentsChanged();
}

bool VideoActions::isWide(QQuickItem *context)
{
    const QQuickWindow *window = context ? context->window() : nullptr;
    return window && OverlayGeometry::isWide(window->width());
}

// Filled in as the commands land; each one is a no-op until then.
void VideoActions::menu(QQuickItem *, const QString &, const QVariant &, bool, bool) {}
void VideoActions::open(QQuickItem *, const QString &, const QStringList &) {}
void VideoActions::openExternal(QQuickItem *, const QString &, int) {}
void VideoActions::toggleFavorite(QQuickItem *, const QString &) {}
void VideoActions::toggleWatched(QQuickItem *, const QString &) {}
Answer *VideoActions::chooseCategory(QQuickItem *, const QString &) { return nullptr; }
Answer *VideoActions::pickCategory(QQuickItem *, const QString &) { return nullptr; }
Answer *VideoActions::chooseFolders(QQuickItem *, const QStringList &) { return nullptr; }
void VideoActions::copyLink(QQuickItem *, const QString &) {}
Answer *VideoActions::sendToDevice(QQuickItem *, const QStringList &) { return nullptr; }
void VideoActions::sendToKavrel(QQuickItem *, const QStringList &) {}
void VideoActions::rename(QQuickItem *, const QString &) {}
void VideoActions::remove(QQuickItem *, const QStringList &) {}
void VideoActions::undoDelete(QQuickItem *) {}
