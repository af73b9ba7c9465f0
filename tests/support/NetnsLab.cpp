/*
 * Builds a two-machine network out of Linux network namespaces for tests that need real discovery
 * traffic between peers. start checks for root and the tools and clears namespaces left by dead
 * earlier runs. It then gives each of peers a and b a namespace, one end of a shared veth pair
 * with a 10.231.x.y/24 address, a private system bus daemon and, when asked, an Avahi daemon
 * confined to that pair. run starts more programs inside a peer with its own bus and home folders,
 * and enter moves the calling thread into a peer's namespace. tearDown, also run by the
 * destructor, ends the processes before deleting the namespaces.
 */
#include "support/NetnsLab.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// kStartMs bounds each ip command and each daemon's wait for its ready line; kEndMs is the grace
// after terminate, and again after kill.
constexpr int kStartMs = 15000;
constexpr int kEndMs = 5000;

int labCount = 0;

// The system bus configuration with its own socket and pid file, run as root in the foreground.
// The policies come from the system's own files, so the daemon may own its name as it would.
QByteArray busConfig(const QString &dir)
{
    QFile file(QStringLiteral("/usr/share/dbus-1/system.conf"));
    // An empty result tells startBus the configuration could not be made.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    const auto replace = [&](const QString &pattern, const QString &with) {
        text.replace(QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption), with);
    };
    replace(QStringLiteral("<user>.*?</user>"), {});
    replace(QStringLiteral("<fork\\s*/>"), {});
    replace(QStringLiteral("<syslog\\s*/>"), {});
    // Pid file and socket go into the peer's own folder, where the busAddress set in start points.
    replace(QStringLiteral("<pidfile>.*?</pidfile>"), QStringLiteral("<pidfile>%1/bus.pid</pidfile>").arg(dir));
    replace(QStringLiteral("<listen>.*?</listen>"), QStringLiteral("<listen>unix:path=%1/bus</listen>").arg(dir));
    // The written copy lives in the lab folder, so the policy folder is named by its absolute
    // path.
    replace(QStringLiteral("<includedir>system.d</includedir>"),
        QStringLiteral("<includedir>/usr/share/dbus-1/system.d</includedir>"));
    return text.toUtf8();
}

// Only the veth end is used: the daemon never sees another interface, and announces nothing but
// its host name's addresses besides what the test registers.
QByteArray avahiConfig(const NetnsLab::Peer &peer)
{
    return QStringLiteral("[server]\n"
                          "host-name=%1\n"
                          "domain-name=local\n"
                          "use-ipv4=yes\n"
                          "use-ipv6=yes\n"
                          "allow-interfaces=%2\n"
                          "disallow-other-stacks=yes\n"
                          "enable-dbus=yes\n"
                          "[wide-area]\n"
                          "enable-wide-area=no\n"
                          "[publish]\n"
                          "publish-hinfo=no\n"
                          "publish-workstation=no\n"
                          "publish-domain=no\n"
                          "[reflector]\n"
                          "enable-reflector=no\n")
        .arg(peer.hostName, peer.interfaceName)
        .toUtf8();
}

// Whatever the lab starts ends with this process, even when the test is killed and no destructor
// runs: the signal survives the exec chain of ip netns exec, unshare and sh.
void endWithUs(QProcess &process)
{
    // The lambda runs in the child between fork and exec, so only the started program gets the
    // death signal.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    // A short write fails just as a failed open does.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

} // namespace

NetnsLab::NetnsLab() = default;

NetnsLab::~NetnsLab()
{
    tearDown();
}

NetnsLab::Status NetnsLab::start(QString *why, bool withAvahi)
{
    // why is written on every failure, so callers must pass a valid pointer. Unavailable marks a
    // missing prerequisite or a namespace or pair that cannot be made; Failed marks a later step
    // that broke.
    if (geteuid() != 0) {
        *why = QStringLiteral("making network namespaces needs root");
        return Status::Unavailable;
    }
    for (const char *tool : {"ip", "unshare", "dbus-daemon", "avahi-daemon"}) {
        // Each tool is looked for on PATH, then in /usr/sbin and /sbin, which a PATH may leave
        // out.
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()
            && QStandardPaths::findExecutable(
                QString::fromLatin1(tool), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
                   .isEmpty()) {
            *why = QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
            return Status::Unavailable;
        }
    }
    if (!m_dir.isValid()) {
        *why = QStringLiteral("no temporary folder");
        return Status::Failed;
    }

    // Runs before this lab's names are chosen, so namespaces of killed runs do not pile up in
    // /run/netns.
    removeLeftovers();

    // Unique per process and per lab, so that parallel tests never share a namespace.
    const QString stem = QStringLiteral("kv%1-%2").arg(QCoreApplication::applicationPid()).arg(++labCount);
    // Both ends are called kv0 without clashing, since each lives in its own namespace. The
    // runtime folder gets owner-only permissions, as an XDG runtime directory requires.
    for (int i = 0; i < 2; ++i) {
        const QChar letter = QLatin1Char(char('a' + i));
        Slot slot;
        slot.peer.netns = stem + letter;
        slot.peer.interfaceName = QStringLiteral("kv0");
        slot.peer.address = QStringLiteral("10.231.%1.%2").arg(labCount % 250).arg(i + 1);
        slot.peer.hostName = QStringLiteral("kvlab-") + letter;
        slot.peer.dir = m_dir.filePath(QString(letter));
        slot.peer.busAddress = QStringLiteral("unix:path=%1/bus").arg(slot.peer.dir);
        slot.peer.home = slot.peer.dir + QStringLiteral("/home");
        QDir().mkpath(slot.peer.home + QStringLiteral("/config"));
        QDir().mkpath(slot.peer.home + QStringLiteral("/data"));
        QDir().mkpath(slot.peer.home + QStringLiteral("/runtime"));
        QFile::setPermissions(slot.peer.home + QStringLiteral("/runtime"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_peers.push_back(std::move(slot));
    }

    for (const Slot &slot : m_peers) {
        if (!ip({QStringLiteral("netns"), QStringLiteral("add"), slot.peer.netns}, why))
            return Status::Unavailable;
        // Only namespaces actually added are listed, so tearDown deletes none it did not create;
        // after an early return, tearDown still removes those listed.
        m_namespaces.append(slot.peer.netns);
    }
    const Peer &a = peer(0);
    const Peer &b = peer(1);
    // The pair is made inside the namespaces: it never exists among this machine's interfaces.
    if (!ip({QStringLiteral("-n"), a.netns, QStringLiteral("link"), QStringLiteral("add"), a.interfaceName,
                QStringLiteral("type"), QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"),
                b.interfaceName, QStringLiteral("netns"), b.netns},
            why))
        return Status::Unavailable;
    for (const Slot &slot : m_peers) {
        const QString &ns = slot.peer.netns;
        // Each namespace brings up loopback, gives its veth end a /24 address and brings it up
        // with multicast on.
        if (!ip({QStringLiteral("-n"), ns, QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"),
                    QStringLiteral("up"), QStringLiteral("multicast"), QStringLiteral("on")},
                why)
            || !ip({QStringLiteral("-n"), ns, QStringLiteral("addr"), QStringLiteral("add"),
                       slot.peer.address + QStringLiteral("/24"), QStringLiteral("dev"), slot.peer.interfaceName},
                why)
            || !ip({QStringLiteral("-n"), ns, QStringLiteral("link"), QStringLiteral("set"), slot.peer.interfaceName,
                       QStringLiteral("up"), QStringLiteral("multicast"), QStringLiteral("on")},
                why))
            return Status::Failed;
    }
    // Every bus starts before any Avahi, which runs with enable-dbus and finds its bus through
    // DBUS_SYSTEM_BUS_ADDRESS in the peer's environment.
    for (Slot &slot : m_peers) {
        if (!startBus(slot, why))
            return Status::Failed;
    }
    if (withAvahi) {
        for (int i = 0; i < 2; ++i) {
            if (!startAvahi(i, why))
                return Status::Failed;
        }
    }
    return Status::Ready;
}

bool NetnsLab::ip(const QStringList &arguments, QString *why)
{
    QProcess process;
    process.start(QStringLiteral("ip"), arguments);
    // A timeout, a crash or a nonzero exit all fail, with the command line and ip's error output
    // in why.
    if (!process.waitForFinished(kStartMs) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *why = QStringLiteral("ip %1: %2")
                   .arg(arguments.join(QLatin1Char(' ')),
                       QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

bool NetnsLab::startBus(Slot &slot, QString *why)
{
    const QString config = slot.peer.dir + QStringLiteral("/system.conf");
    const QByteArray text = busConfig(slot.peer.dir);
    if (text.isEmpty() || !writeFile(config, text)) {
        *why = QStringLiteral("cannot write the bus configuration from /usr/share/dbus-1/system.conf");
        return false;
    }
    slot.bus = std::make_unique<QProcess>();
    endWithUs(*slot.bus);
    slot.bus->setProcessChannelMode(QProcess::SeparateChannels);
    // ip netns exec runs the daemon inside the peer's namespace; --print-address writes the bus
    // address to standard output once it listens.
    slot.bus->start(QStringLiteral("ip"),
        {QStringLiteral("netns"), QStringLiteral("exec"), slot.peer.netns, QStringLiteral("dbus-daemon"),
            QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    // The address is printed once the bus listens.
    QByteArray seen;
    // On failure, why carries what the daemon printed so far and its error output.
    if (!waitForLine(slot.bus.get(), QStringLiteral("unix:"), kStartMs, &seen)) {
        *why = QStringLiteral("the bus in %1 did not start: %2")
                   .arg(slot.peer.netns, QString::fromLocal8Bit(seen + slot.bus->readAllStandardError()));
        return false;
    }
    return true;
}

bool NetnsLab::startAvahi(int index, QString *why)
{
    Slot &slot = m_peers.at(size_t(index));
    // A running daemon is left alone, so a second call does not start another.
    if (slot.avahi)
        return true;
    const QString config = slot.peer.dir + QStringLiteral("/avahi-daemon.conf");
    if (!writeFile(config, avahiConfig(slot.peer))) {
        *why = QStringLiteral("cannot write %1").arg(config);
        return false;
    }
    // The daemon's pid file and socket have fixed places under /run, and it reads the machine's
    // static services: a mount namespace of its own gives it an empty /run and no services.
    const QString script = QStringLiteral("mount -t tmpfs kavrel-lab /run && mkdir /run/avahi-daemon"
                                          " && mount -t tmpfs kavrel-lab /etc/avahi/services"
                                          " && exec avahi-daemon --no-drop-root --no-chroot -f \"$1\"");
    // Output of an earlier, stopped run is dropped, so avahiLog shows this run only.
    slot.avahiOutput.clear();
    slot.avahi = std::make_unique<QProcess>();
    endWithUs(*slot.avahi);
    slot.avahi->setProcessEnvironment(environment(index));
    // Merged channels let waitForLine, which reads standard output, also see what the daemon
    // writes to its error output.
    slot.avahi->setProcessChannelMode(QProcess::MergedChannels);
    slot.avahi->start(QStringLiteral("ip"),
        {QStringLiteral("netns"), QStringLiteral("exec"), slot.peer.netns, QStringLiteral("unshare"),
            QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("sh"),
            QStringLiteral("-c"), script, QStringLiteral("sh"), config});
    if (!waitForLine(slot.avahi.get(), QStringLiteral("Server startup complete"), kStartMs, &slot.avahiOutput)) {
        *why = QStringLiteral("Avahi in %1 did not start: %2")
                   .arg(slot.peer.netns, QString::fromLocal8Bit(slot.avahiOutput));
        return false;
    }
    return true;
}

void NetnsLab::stopAvahi(int index)
{
    Slot &slot = m_peers.at(size_t(index));
    if (!slot.avahi)
        return;
    end(slot.avahi.get());
    // Output still unread when the daemon ends is kept, so avahiLog shows it after the stop.
    slot.avahiOutput += slot.avahi->readAll();
    slot.avahi.reset();
}

bool NetnsLab::enter(int index, QString *why)
{
    // ip netns add leaves each namespace as a file under /run/netns, which setns can switch to.
    const QByteArray path = QStringLiteral("/run/netns/%1").arg(peer(index).netns).toLocal8Bit();
    const int target = open(path.constData(), O_RDONLY | O_CLOEXEC);
    // The thread's own namespace is saved on the first call only, so tearDown returns it to where
    // it stood before any enter, however many peers it visited.
    if (m_home < 0)
        m_home = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    // setns moves only the calling thread; other threads stay where they were. On failure the
    // saved handle is kept and only the target is closed.
    if (target < 0 || m_home < 0 || setns(target, CLONE_NEWNET) != 0) {
        *why = QStringLiteral("cannot enter %1: %2").arg(peer(index).netns, QString::fromLocal8Bit(strerror(errno)));
        if (target >= 0)
            close(target);
        return false;
    }
    close(target);
    return true;
}

QString NetnsLab::avahiLog(int index) const
{
    const Slot &slot = m_peers.at(size_t(index));
    // Joins the output kept from stopped runs with what the running daemon has written since.
    QByteArray log = slot.avahiOutput;
    if (slot.avahi)
        log += slot.avahi->readAll();
    return QString::fromLocal8Bit(log);
}

QProcessEnvironment NetnsLab::environment(int index) const
{
    const Peer &p = peer(index);
    // Starts from this process's environment; each peer then gets its own system bus and its own
    // home and XDG folders, so programs run for a and b keep separate settings and data.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), p.busAddress);
    env.insert(QStringLiteral("HOME"), p.home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), p.home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), p.home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), p.home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), p.home + QStringLiteral("/runtime"));
    return env;
}

QProcess *NetnsLab::run(
    int index, const QString &program, const QStringList &arguments, QProcess::ProcessChannelMode channels)
{
    // The lab owns the process; the returned pointer stays valid until tearDown ends and frees it.
    auto process = std::make_unique<QProcess>();
    endWithUs(*process);
    process->setProcessChannelMode(channels);
    process->setProcessEnvironment(environment(index));
    process->start(QStringLiteral("ip"),
        QStringList{QStringLiteral("netns"), QStringLiteral("exec"), peer(index).netns, program} + arguments);
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

bool NetnsLab::waitForLine(QProcess *process, const QString &needle, int timeoutMs, QByteArray *seen, qsizetype from)
{
    const QByteArray wanted = needle.toUtf8();
    QDeadlineTimer deadline(timeoutMs);
    // Without from, scanning resumes at the last unfinished line in seen: with seen holding abc, a
    // newline, then de, it starts at de, which is judged once its newline arrives.
    qsizetype scanned = from >= 0 ? from : seen->lastIndexOf('\n') + 1;
    while (true) {
        *seen += process->readAllStandardOutput();
        // Whole lines only: a line still being written is looked at once it ends.
        for (qsizetype end = seen->indexOf('\n', scanned); end >= 0; end = seen->indexOf('\n', scanned)) {
            if (seen->mid(scanned, end - scanned).contains(wanted))
                return true;
            scanned = end + 1;
        }
        // The check follows a read, so output written just before the process ended is still
        // scanned.
        if (deadline.hasExpired() || process->state() == QProcess::NotRunning)
            return false;
        // Events keep being handled while waiting, so the test's own servers and timers go on
        // working.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        process->waitForReadyRead(20);
    }
}

bool NetnsLab::waitForText(QProcess *process, const QString &needle, int timeoutMs, QByteArray *seen, qsizetype from)
{
    const QByteArray wanted = needle.toUtf8();
    QDeadlineTimer deadline(timeoutMs);
    while (true) {
        *seen += process->readAllStandardOutput();
        // Unlike waitForLine, a match counts as soon as the text appears, even in an unfinished
        // line.
        if (seen->indexOf(wanted, from) >= 0)
            return true;
        if (deadline.hasExpired() || process->state() == QProcess::NotRunning)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        process->waitForReadyRead(20);
    }
}

void NetnsLab::end(QProcess *process)
{
    if (process->state() == QProcess::NotRunning)
        return;
    // terminate sends SIGTERM; a process still alive after kEndMs is killed and waited for again.
    process->terminate();
    if (!process->waitForFinished(kEndMs)) {
        process->kill();
        process->waitForFinished(kEndMs);
    }
}

void NetnsLab::removeLeftovers()
{
    // A lab whose test was killed outright keeps its namespaces; its processes ended with it.
    static const QRegularExpression ours(QStringLiteral("^kv(\\d+)-\\d+[ab]$"));
    const QStringList names = QDir(QStringLiteral("/run/netns")).entryList(QDir::Files | QDir::System);
    for (const QString &name : names) {
        const auto match = ours.match(name);
        if (!match.hasMatch())
            continue;
        const pid_t owner = pid_t(match.captured(1).toLongLong());
        // Signal 0 only probes: the namespace is kept unless its owner is gone, so that of a
        // running test, or of a process this one may not signal, survives.
        if (kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        QProcess pids;
        pids.start(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("pids"), name});
        // A namespace that still holds processes, or whose listing timed out, is kept.
        if (!pids.waitForFinished(kEndMs) || !pids.readAllStandardOutput().trimmed().isEmpty())
            continue;
        QString ignored;
        ip({QStringLiteral("netns"), QStringLiteral("delete"), name}, &ignored);
    }
}

void NetnsLab::tearDown()
{
    // Programs run in the peers end first, then each Avahi before its bus; every list is cleared,
    // so a second call finds nothing left to do.
    for (auto &process : m_processes)
        end(process.get());
    m_processes.clear();
    for (Slot &slot : m_peers) {
        if (slot.avahi)
            end(slot.avahi.get());
        if (slot.bus)
            end(slot.bus.get());
    }
    m_peers.clear();
    if (m_home >= 0) {
        // Puts the thread back in its saved namespace before the namespaces it may be in are
        // deleted.
        setns(m_home, CLONE_NEWNET);
        close(std::exchange(m_home, -1));
    }
    // Deleting a namespace takes its end of the veth pair, and the pair with it.
    for (const QString &ns : std::as_const(m_namespaces)) {
        QString ignored;
        ip({QStringLiteral("netns"), QStringLiteral("delete"), ns}, &ignored);
    }
    m_namespaces.clear();
}
