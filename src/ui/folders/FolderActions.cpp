#include "FolderActions.h"

#include "app/AppServices.h"

FolderActions::FolderActions(QObject *parent) : QObject(parent) { }

void FolderActions::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    Q_EMIT servicesChanged();
}

void FolderActions::setEditor(QQmlComponent *component)
{
    if (m_editor == component)
        return;
    m_editor = component;
    Q_EMIT editorChanged();
}

void FolderActions::menu(QQuickItem *context, const QString &folderId, const QVariant &at)
{
    Q_UNUSED(context)
    Q_UNUSED(folderId)
    Q_UNUSED(at)
}

Answer *FolderActions::edit(QQuickItem *context, const QString &folderId)
{
    Q_UNUSED(context)
    Q_UNUSED(folderId)
    return nullptr;
}
