#pragma once

#include "overlays/Answer.h"

#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <qcorotask.h>

class ActionSurface;
class AppServices;
class Library;
class VideoActions;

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
    // For tests; by default the window's overlays, and the engine's own VideoActions for sending.
    void setSurface(ActionSurface *surface);
    void setVideoActions(VideoActions *actions);

    // The menu's rows in order (id, title, glyph, destructive; a separator has neither id nor title).
    [[nodiscard]] static QVariantList entries();

    // The folder's menu, at `at` (a point in window coordinates) or under `context` when `at` is
    // undefined.
    Q_INVOKABLE void menu(QQuickItem *context, const QString &folderId, const QVariant &at = {});
    // The editor for the folder, or for a new one when `folderId` is empty; completes when the
    // sheet closes.
    Q_INVOKABLE Answer *edit(QQuickItem *context, const QString &folderId = {});
    // Runs the menu's entry with this id on the folder.
    Q_INVOKABLE void trigger(QQuickItem *context, const QString &folderId, const QString &entry);
    // Whether the library still has the folder: a menu asked for one that is gone shows nothing.
    [[nodiscard]] bool exists(const QString &folderId) const;

    // The commands as coroutines, for callers (and tests) that wait for them to finish.
    QCoro::Task<> menuTask(QQuickItem *context, QString folderId, QVariant at);
    // True when the user confirmed and the folder was deleted.
    QCoro::Task<bool> removeTask(QQuickItem *context, QString folderId);

Q_SIGNALS:
    void servicesChanged();
    void editorChanged();

private:
    [[nodiscard]] Library *library() const;
    [[nodiscard]] ActionSurface &surface() const;
    [[nodiscard]] VideoActions *videoActions(QQuickItem *context) const;
    // The ids of the folder's videos in library order; empty for an empty or unknown folder.
    [[nodiscard]] QStringList videoIds(const QString &folderId) const;

    ActionSurface *m_surface = nullptr;
    QPointer<VideoActions> m_videoActions;
    QPointer<AppServices> m_services;
    QPointer<QQmlComponent> m_editor;
};
