#pragma once

#include <avahi-common/watch.h>

#include <QSet>

// Avahi's event loop abstraction carried out by Qt's own event loop: file descriptors are watched
// with QSocketNotifier and timeouts run on QTimer, so the client library never blocks nor needs a
// thread of its own. Everything it calls back arrives on the thread that owns this object.
// Must outlive every Avahi client made with `poll()`.
class AvahiQtPoll
{
public:
    AvahiQtPoll();
    ~AvahiQtPoll();
    AvahiQtPoll(const AvahiQtPoll &) = delete;
    AvahiQtPoll &operator=(const AvahiQtPoll &) = delete;

    [[nodiscard]] const AvahiPoll *poll() const { return &m_poll; }

private:
    static AvahiWatch *watchNew(
        const AvahiPoll *api, int fd, AvahiWatchEvent events, AvahiWatchCallback callback, void *userdata);
    static void watchUpdate(AvahiWatch *watch, AvahiWatchEvent events);
    static AvahiWatchEvent watchGetEvents(AvahiWatch *watch);
    static void watchFree(AvahiWatch *watch);
    static AvahiTimeout *timeoutNew(
        const AvahiPoll *api, const struct timeval *tv, AvahiTimeoutCallback callback, void *userdata);
    static void timeoutUpdate(AvahiTimeout *timeout, const struct timeval *tv);
    static void timeoutFree(AvahiTimeout *timeout);

    AvahiPoll m_poll;
    // What Avahi did not free itself is released with the poll.
    QSet<AvahiWatch *> m_watches;
    QSet<AvahiTimeout *> m_timeouts;
};
