#include "CtlInterrupt.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<bool> g_interrupted{false};

extern "C" void onInterrupt(int)
{
    if (g_interrupted.exchange(true)) {
        // Asked twice: the user does not want to wait for a clean end.
        std::signal(SIGINT, SIG_DFL);
        std::raise(SIGINT);
    }
}

} // namespace

CtlInterrupt::CtlInterrupt(QObject *parent) : QObject(parent)
{
    g_interrupted = false;
    std::signal(SIGINT, onInterrupt);
    // Only an atomic flag may be touched inside a signal handler; the loop looks at it often
    // enough for a person.
    m_poll.setInterval(100);
    connect(&m_poll, &QTimer::timeout, this, [this] {
        if (g_interrupted && m_poll.isActive()) {
            m_poll.stop();
            Q_EMIT interrupted();
        }
    });
    m_poll.start();
}

CtlInterrupt::~CtlInterrupt()
{
    std::signal(SIGINT, SIG_DFL);
}
