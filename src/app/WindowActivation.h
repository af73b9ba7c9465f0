#pragma once

#include <QString>

class QWindow;

// Brings the window forward for a later start of the program, out of the task bar if it was
// minimised there. Desktops refuse to let a window steal the focus unasked; the token the desktop
// gave the later start (Wayland's activation token, X11's startup id) is the proof that the user
// asked, and is handed on where the platform takes one.
class WindowActivation
{
public:
    static void bringForward(QWindow *window, const QString &token);
};
