#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

// Two network namespaces joined by a veth pair, each with its own system bus and, when asked,
// its own Avahi daemon: a small local network where discovery can run for real without a single
// packet reaching this machine's own interfaces. Everything it made is undone when it goes away,
// whatever state the test left it in. Needs root.
//
// The daemons run in the foreground as this process's children, so they are ended and reaped by
// their own ids.
class NetnsLab
{
public:
    enum class Status {
        Ready,
        Unavailable, // this machine or user cannot make the lab: the test is skipped
        Failed, // the lab could be made but did not come up: the test fails
    };

    struct Peer
    {
        QString netns;
        QString interfaceName; // the veth end inside the namespace
        QString address; // IPv4 on that interface
        QString hostName; // the name its Avahi daemon announces, without ".local"
        QString dir; // this peer's own files (bus socket, configuration, home)
        QString busAddress; // for DBUS_SYSTEM_BUS_ADDRESS
        QString home; // an empty home for programs run there
    };

    NetnsLab();
    ~NetnsLab();
    NetnsLab(const NetnsLab &) = delete;
    NetnsLab &operator=(const NetnsLab &) = delete;

    // Makes both namespaces and their buses, and starts an Avahi daemon in each unless told not
    // to. `why` says what went wrong when the result is not Ready.
    Status start(QString *why, bool withAvahi = true);

    [[nodiscard]] const Peer &peer(int index) const { return m_peers.at(size_t(index)).peer; }

    // Moves the calling thread into the peer's network namespace, as a program run there would
    // be (interface indexes and names are those of the namespace); it leaves when the lab goes.
    bool enter(int index, QString *why);

    bool startAvahi(int index, QString *why);
    void stopAvahi(int index);
    // What the daemons wrote, for failure messages.
    [[nodiscard]] QString avahiLog(int index) const;

    // Environment for a program run in a peer: its bus, its own home and XDG folders.
    [[nodiscard]] QProcessEnvironment environment(int index) const;
    // Starts `program` inside the peer's namespace with environment(index). The lab owns the
    // process and ends it at the latest when it goes away.
    QProcess *run(int index, const QString &program, const QStringList &arguments,
        QProcess::ProcessChannelMode channels = QProcess::SeparateChannels);

    // Reads the process's standard output until a line containing `needle` is in `seen` at or
    // after `from` (by default: among lines not read yet), running the event loop meanwhile.
    // Everything read is appended to `seen`.
    static bool waitForLine(
        QProcess *process, const QString &needle, int timeoutMs, QByteArray *seen, qsizetype from = -1);
    // The same for text that need not end a line (a prompt), looked for from `from` on.
    static bool waitForText(QProcess *process, const QString &needle, int timeoutMs, QByteArray *seen, qsizetype from);
    // Ends a process started here: SIGTERM, then SIGKILL when it does not go in time.
    static void end(QProcess *process);

private:
    struct Slot
    {
        Peer peer;
        std::unique_ptr<QProcess> bus;
        std::unique_ptr<QProcess> avahi;
        QByteArray avahiOutput;
    };

    bool ip(const QStringList &arguments, QString *why);
    bool startBus(Slot &slot, QString *why);
    void removeLeftovers();
    void tearDown();

    QTemporaryDir m_dir;
    std::vector<Slot> m_peers;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    QStringList m_namespaces; // made here, deleted at the end
    int m_home = -1; // the namespace the thread came from, after enter()
};
