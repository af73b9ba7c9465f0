#include "app/WindowActivation.h"

#include <QGuiApplication>
#include <QWindow>

void WindowActivation::bringForward(QWindow *window, const QString &token)
{
    if (!window)
        return;
    // Qt's Wayland client activates with the token it finds here when the window asks to be
    // activated; elsewhere the variable is not read and does no harm.
    if (!token.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->requestActivate();
}
