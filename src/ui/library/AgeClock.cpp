/*
 * Keeps one shared now: the timer refreshes it every tickMs and emits ticked, and pin fixes it at
 * a given time.
 */
#include "library/AgeClock.h"

AgeClock &AgeClock::instance()
{
    static AgeClock *clock = new AgeClock;
    return *clock;
}

AgeClock::AgeClock() : m_now(nowUtc())
{
    m_timer.setInterval(tickMs);
    connect(&m_timer, &QTimer::timeout, this, &AgeClock::tick);
    m_timer.start();
}

void AgeClock::pin(std::optional<DateTime> time)
{
    m_pinned = time;
    tick();
}

void AgeClock::tick()
{
    m_now = m_pinned.value_or(nowUtc());
    Q_EMIT ticked();
}
