#pragma once

#include "overlays/Answer.h"

#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqml.h>

class AppServices;

// The commands on a user's folder, so the overview's rows and an open folder's page offer the same
// menu with the same words. Each takes the item it is called from (its window shows the menu and
// sheets) and the folder's id, never the record. One per QML engine; the shell sets `services` and
// the editor's component once.
class FolderActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    // The folder editor's sheet content: `required property Answer answer`, `services` and
    // `folderId` ("" for a new folder).
    Q_PROPERTY(QQmlComponent *editor READ editor WRITE setEditor NOTIFY editorChanged)

public:
    explicit FolderActions(QObject *parent = nullptr);

    [[nodiscard]] AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    [[nodiscard]] QQmlComponent *editor() const { return m_editor; }
    void setEditor(QQmlComponent *component);

    // The folder's menu, at `at` (a point in window coordinates) or under `context` when `at` is
    // undefined.
    Q_INVOKABLE void menu(QQuickItem *context, const QString &folderId, const QVariant &at = {});
    // The editor for the folder, or for a new one when `folderId` is empty; completes when the
    // sheet closes.
    Q_INVOKABLE Answer *edit(QQuickItem *context, const QString &folderId = {});

Q_SIGNALS:
    void servicesChanged();
    void editorChanged();

private:
    QPointer<AppServices> m_services;
    QPointer<QQmlComponent> m_editor;
};
