#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class Answer;
class FileDialogs;
class QQmlComponent;
class QQuickItem;

// What the video commands show the user and hand outside the program: the window's overlays, its
// notice, the system's link opener and save dialog. Behind one seam so a test sees what a command
// would show or open, and answers it, without a window or a browser.
class ActionSurface
{
public:
    virtual ~ActionSurface() = default;

    // A glass menu of entries (id, title, icon, checked, destructive; no id and no title: a
    // separator) at `at` (window coordinates) or under `context`; answers the chosen title.
    virtual Answer *menu(QQuickItem *context, const QVariantList &entries, const QVariant &at) = 0;
    // A sheet with the component's content; its properties are given.
    virtual Answer *sheet(QQuickItem *context, QQmlComponent *content, const QVariantMap &properties) = 0;
    // Text, or undefined when cancelled.
    virtual Answer *askText(QQuickItem *context, const QString &title, const QString &initial) = 0;
    // True for the action, false when cancelled.
    virtual Answer *confirm(QQuickItem *context, const QString &title, const QString &message, const QString &action)
        = 0;
    // The notice banner; with `actionTitle`, a button on it runs `onAction`.
    virtual void notice(QQuickItem *context, const QString &text, const QString &icon, const QString &actionTitle = {},
        std::function<void()> onAction = {})
        = 0;
    // Hands the link to the browser or the service's own app.
    virtual void openUrl(const QUrl &url) = 0;
    virtual void setClipboardText(const QString &text) = 0;
    virtual FileDialogs &dialogs() = 0;
};
