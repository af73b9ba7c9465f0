#pragma once

#include "data/HandOver.h"
#include "data/LibraryLock.h"

#include <QList>
#include <QLocalServer>
#include <QObject>

// One running program per library file. The first start holds the library's lock and listens on a
// local socket only its user can reach; a later start hands its links and backup texts over that
// socket and exits instead of opening a second window on the same file.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(QString libraryPath, QObject *parent = nullptr);

    // True when this process is the one that holds the library (and now listens for later starts).
    bool claim();
    // Reads at once the hand-overs whose connections are open: a later start ends as soon as its
    // bytes are out, so they may still wait in the connection when this program has to end. Each
    // is told through received before this returns. (Connections not yet accepted are taken by
    // the event loop; the listening socket is never waited on here, since the loop's own accept
    // would then block.)
    void takeWaiting();
    // What a hand-over asks of the window besides taking the items.
    struct Activation
    {
        // A second start of the program brings the window forward; a command-line tool does not.
        bool bringForward = false;
        // The desktop's token for this start (empty when it gave none), which lets it.
        QString token;
    };
    // Hands the items to the program that holds the library; false when none answered in time.
    static bool handOver(const QString &libraryPath, const QList<HandOver> &items, const Activation &activation,
        int timeoutMs = 5000);
    static bool handOver(const QString &libraryPath, const QList<HandOver> &items)
    {
        return handOver(libraryPath, items, Activation());
    }
    // The token the desktop gave this process for bringing a window forward: Wayland's
    // XDG_ACTIVATION_TOKEN, else X11's DESKTOP_STARTUP_ID.
    [[nodiscard]] static QString activationTokenOfThisStart();
    [[nodiscard]] static QString socketName(const QString &libraryPath);

Q_SIGNALS:
    // A later start of the program asked this one to come forward (with or without items to
    // take), with the token its desktop gave it; told before received.
    void activationAsked(const QString &token);
    void received(const QList<HandOver> &items);

private:
    void readConnection(QLocalSocket *socket);

    QString m_libraryPath;
    LibraryLock m_lock;
    QLocalServer m_server;
};
