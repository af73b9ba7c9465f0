#pragma once

#include "shell/AddRequests.h"
#include "services/updates/AppUpdate.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqml.h>
#include <optional>
#include <qcorotask.h>

class AppServices;

// What the add bar offers, in this order: a link found on the clipboard, an available update, or
// simply adding a video. After the window's first frame it reads the clipboard and asks for an
// update once; the clipboard is read again whenever the program becomes active.
class AddBarModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // input
    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(AddRequests *requests READ requests WRITE setRequests NOTIFY requestsChanged)
    // The shell's window: its first frame starts the clipboard and update checks.
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)

    // output
    // The clipboard's link in its text form, "" when none is offered.
    Q_PROPERTY(QString offeredLink READ offeredLink NOTIFY offeredLinkChanged)
    Q_PROPERTY(bool hasUpdate READ hasUpdate NOTIFY updateChanged)
    // For display; may be empty even with an update.
    Q_PROPERTY(QString updateVersion READ updateVersion NOTIFY updateChanged)

public:
    explicit AddBarModel(QObject *parent = nullptr);

    [[nodiscard]] AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    [[nodiscard]] AddRequests *requests() const { return m_requests; }
    void setRequests(AddRequests *requests);
    [[nodiscard]] QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);

    [[nodiscard]] QString offeredLink() const { return m_offeredLink; }
    [[nodiscard]] bool hasUpdate() const { return m_update.has_value(); }
    [[nodiscard]] QString updateVersion() const { return m_update ? m_update->version : QString(); }
    [[nodiscard]] const std::optional<AppUpdate> &update() const { return m_update; }
    void setUpdate(const std::optional<AppUpdate> &update);

    // Offers the clipboard's first link unless it was taken from there before or the library
    // holds it already; withdraws the offer otherwise.
    Q_INVOKABLE void checkClipboard();
    // The bar's tap and Ctrl+N: the offered link is remembered as taken, and the add sheet is
    // asked for with it (or empty when nothing was offered).
    Q_INVOKABLE void add();
    // Opens the update's download in the browser and hides the offer for the rest of the run.
    Q_INVOKABLE void openUpdate();
    // Asks the program's web host for a newer build; an answer reaches the bar only while it exists.
    QCoro::Task<> checkForUpdate();

Q_SIGNALS:
    void servicesChanged();
    void requestsChanged();
    void windowChanged();
    void offeredLinkChanged();
    void updateChanged();

private:
    void firstFrame();
    void setOfferedLink(const QString &link);
    void withdrawIfSaved();

    QPointer<AppServices> m_services;
    QPointer<AddRequests> m_requests;
    QPointer<QQuickWindow> m_window;
    bool m_waitingForFrame = false;
    QString m_offeredLink;
    std::optional<AppUpdate> m_update;
    QList<QMetaObject::Connection> m_connections;
};
