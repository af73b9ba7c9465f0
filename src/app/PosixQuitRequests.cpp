/*
 * Turns SIGTERM, SIGINT and SIGHUP into the requested signal on the main thread through a socket
 * pair. The handler writes the signal number as one byte into the first end, and a QSocketNotifier
 * on the second end wakes drain in the event loop. drain emits requested for the first byte only
 * and puts the default handlers back, so a later signal ends the process. The global writeEnd
 * gives the handler its descriptor and also marks that a listener exists, which platform checks
 * before making another.
 */
#include "app/QuitRequests.h"

#include "core/Log.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The constructor installs onSignal for each of these, and restoreDefaults resets each one.
constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};

// The writing end of the pair, for the handler; -1 while none listens.
volatile sig_atomic_t writeEnd = -1;

// Runs inside the signal: only async-signal-safe calls. The number goes through the pair to the
// event loop, which does the rest.
void onSignal(int number)
{
    // write may set errno, and the interrupted code may be about to read it, so errno is put back
    // afterwards.
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(number);
    if (writeEnd >= 0) {
        // Nothing to do when it fails: the pair is full of requests already.
        [[maybe_unused]] const auto written = ::write(writeEnd, &byte, 1);
    }
    errno = saved;
}

QString signalName(int number)
{
    switch (number) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    default: return QStringLiteral("signal %1").arg(number);
    }
}

class PosixQuitRequests : public QuitRequests
{
public:
    PosixQuitRequests(const std::array<int, 2> &pair, QObject *parent) :
        QuitRequests(parent), m_pair(pair), m_notifier(pair[1], QSocketNotifier::Read, this)
    {
        // This is set before the handlers are installed, so a signal that comes right after
        // installation already finds a descriptor.
        writeEnd = m_pair[0];
        connect(&m_notifier, &QSocketNotifier::activated, this, &PosixQuitRequests::drain);
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        // With SA_RESTART, system calls interrupted by the signal resume instead of failing with
        // EINTR.
        action.sa_flags = SA_RESTART;
        for (int number : kSignals)
            ::sigaction(number, &action, nullptr);
    }

    ~PosixQuitRequests() override
    {
        // The defaults come back first, so onSignal no longer runs when writeEnd is cleared and
        // the descriptors close.
        restoreDefaults();
        writeEnd = -1;
        ::close(m_pair[0]);
        ::close(m_pair[1]);
    }

private:
    static void restoreDefaults()
    {
        for (int number : kSignals)
            std::signal(number, SIG_DFL);
    }

    void drain()
    {
        unsigned char byte = 0;
        ssize_t got = 0;
        // Reads until the nonblocking socket is empty, so several queued bytes are taken in one
        // wake-up; bytes after the first are read and ignored.
        while ((got = ::read(m_pair[1], &byte, 1)) == 1) {
            if (m_told)
                continue;
            m_told = true;
            restoreDefaults();
            Q_EMIT requested(signalName(byte));
        }
    }

    std::array<int, 2> m_pair;
    QSocketNotifier m_notifier;
    bool m_told = false;
};

} // namespace

QuitRequests *QuitRequests::platform(QObject *parent)
{
    // A non-negative writeEnd means a listener is still alive.
    if (writeEnd >= 0)
        return nullptr;
    std::array<int, 2> pair{-1, -1};
    // SOCK_NONBLOCK keeps the handler's write from blocking on a full pair and keeps drain's loop
    // from blocking on an empty one; SOCK_CLOEXEC keeps both ends out of child processes.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair.data()) != 0) {
        qCWarning(lcApp).noquote() << "Kavrel: quitting on the desktop's request is not available:"
                                   << QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    return new PosixQuitRequests(pair, parent);
}
