#pragma once

#include <QObject>
#include <QString>

// Requests from outside the window to end the program: the desktop ending the session, the system
// shutting down, `kill`, Ctrl+C in a terminal. They arrive on the main thread as a signal, so the
// program can leave its event loop the ordinary way (pending changes written, threads joined,
// locks released) instead of being cut off. Each platform's backend derives from this and defines
// `platform` in its own source file: POSIX signals (SIGTERM, SIGINT, SIGHUP) on Linux and the
// BSDs; on Windows the console's control handler (close, log-off, shut-down events) would be one
// more file beside it.
class QuitRequests : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Listens for the rest of the run, owned by `parent`. Only one may exist; a second answers
    // none. Requests that arrive before the event loop runs are told once it does.
    static QuitRequests *platform(QObject *parent);

Q_SIGNALS:
    // `why` names the request for the log ("SIGTERM", ...). After the first request the platform's
    // default takes over again, so a second one ends a program whose quitting hangs.
    void requested(const QString &why);
};
