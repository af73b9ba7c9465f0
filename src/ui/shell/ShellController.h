#pragma once

#include "shell/AddRequests.h"
#include "files/Imports.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqml.h>
#include <qcorotask.h>

class AppServices;

// The shell's commands that carry a rule of their own: tabs, the detail page of a narrow window,
// the paste shortcut and what is dropped on the window.
class ShellController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // input
    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(AddRequests *requests READ requests WRITE setRequests NOTIFY requestsChanged)
    Q_PROPERTY(Imports *imports READ imports WRITE setImports NOTIFY importsChanged)
    // The shell's window, asked which element has the keyboard focus.
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    // The wide layout (side pane) or the narrow one (a page pushed over the content).
    Q_PROPERTY(bool wide READ wide WRITE setWide NOTIFY wideChanged)

    // output
    // The video on the page pushed over a narrow window, "" when none is.
    Q_PROPERTY(QString pageId READ pageId NOTIFY pageChanged)
    Q_PROPERTY(QStringList pageQueue READ pageQueue NOTIFY pageChanged)

public:
    using QObject::QObject;

    [[nodiscard]] AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    [[nodiscard]] AddRequests *requests() const { return m_requests; }
    void setRequests(AddRequests *requests);
    [[nodiscard]] Imports *imports() const { return m_imports; }
    void setImports(Imports *imports);
    [[nodiscard]] QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);
    [[nodiscard]] bool wide() const { return m_wide; }
    void setWide(bool wide);
    [[nodiscard]] QString pageId() const { return m_pageId; }
    [[nodiscard]] QStringList pageQueue() const { return m_pageQueue; }

    // A tab of the tab bar. A second tap on the library tab clears every filter first.
    Q_INVOKABLE void tapTab(int tab);
    // A main view by its place in the stack (library, folders, search).
    Q_INVOKABLE void go(int tab);
    Q_INVOKABLE void closePane();
    Q_INVOKABLE void closePage();
    // The page's pager moved on to another video of its queue: the one the pane takes on widening.
    Q_INVOKABLE void pageShows(const QString &id, const QStringList &queue);
    // Escape: closes the page, else the pane. False when neither was open.
    Q_INVOKABLE bool back();
    Q_INVOKABLE void openSettings() { Q_EMIT settingsRequested(); }

    // Ctrl+Shift+V: a text holding a link goes to the add sheet whole, a backup text is imported;
    // nothing while a text field has the focus (it pastes by itself).
    Q_INVOKABLE void pasteShortcut();
    // What was dropped on the window: backup files are imported, a text holding a link goes to the
    // add sheet, a backup text is imported.
    Q_INVOKABLE void drop(const QList<QUrl> &urls, const QString &text);
    // Reads a backup file off the UI thread and imports it; returns once it is queued.
    QCoro::Task<> importFile(QString path);

    // A backup's text: it begins with "{" (white space aside) and names its "videos".
    [[nodiscard]] static bool isBackupText(const QString &text);
    [[nodiscard]] bool textFieldHasFocus() const;

Q_SIGNALS:
    void servicesChanged();
    void requestsChanged();
    void importsChanged();
    void windowChanged();
    void wideChanged();
    void pageChanged();
    // The settings screen is asked for (Ctrl+comma).
    void settingsRequested();
    // A short message for the notice banner, with its glyph.
    void notice(const QString &text, const QString &icon);

private:
    void followPane();
    void setPage(const QString &id, const QStringList &queue);
    // A text dropped or pasted: a link asks for the add sheet, a backup is imported.
    void takeText(const QString &text);

    QPointer<AppServices> m_services;
    QPointer<AddRequests> m_requests;
    QPointer<Imports> m_imports;
    QPointer<QQuickWindow> m_window;
    bool m_wide = true;
    QString m_pageId;
    QStringList m_pageQueue;
};
