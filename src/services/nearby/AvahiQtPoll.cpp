#include "services/nearby/AvahiQtPoll.h"

#include <avahi-common/timeval.h>

#include <QSocketNotifier>
#include <QTimer>
#include <memory>

// Avahi declares these types and leaves their contents to whoever implements the poll.
struct AvahiWatch
{
    AvahiQtPoll *owner = nullptr;
    int fd = -1;
    AvahiWatchCallback callback = nullptr;
    void *userdata = nullptr;
    AvahiWatchEvent happened = AvahiWatchEvent(0);
    QSocketNotifier *reading = nullptr;
    QSocketNotifier *writing = nullptr;
};

struct AvahiTimeout
{
    AvahiQtPoll *owner = nullptr;
    AvahiTimeoutCallback callback = nullptr;
    void *userdata = nullptr;
    QTimer *timer = nullptr;
};

namespace {

// Avahi may free a watch or a timeout from inside its own callback, that is from inside the Qt
// signal that called it: the Qt object is only disconnected there and deleted later.
void release(QObject *object)
{
    if (!object)
        return;
    object->disconnect();
    if (auto *notifier = qobject_cast<QSocketNotifier *>(object))
        notifier->setEnabled(false);
    else if (auto *timer = qobject_cast<QTimer *>(object))
        timer->stop();
    object->deleteLater();
}

void dispatch(AvahiWatch *watch, AvahiWatchEvent event)
{
    watch->happened = event;
    // The callback may free the watch: nothing touches it afterwards.
    watch->callback(watch, watch->fd, event, watch->userdata);
}

void arm(AvahiTimeout *timeout, const struct timeval *tv)
{
    if (!tv) {
        timeout->timer->stop();
        return;
    }
    // avahi_age is how long ago `tv` was, in microseconds; a time in the past fires at once.
    const AvahiUsec wait = -avahi_age(tv);
    timeout->timer->start(wait <= 0 ? 0 : int((wait + 999) / 1000));
}

} // namespace

AvahiQtPoll::AvahiQtPoll()
{
    m_poll.userdata = this;
    m_poll.watch_new = &AvahiQtPoll::watchNew;
    m_poll.watch_update = &AvahiQtPoll::watchUpdate;
    m_poll.watch_get_events = &AvahiQtPoll::watchGetEvents;
    m_poll.watch_free = &AvahiQtPoll::watchFree;
    m_poll.timeout_new = &AvahiQtPoll::timeoutNew;
    m_poll.timeout_update = &AvahiQtPoll::timeoutUpdate;
    m_poll.timeout_free = &AvahiQtPoll::timeoutFree;
}

AvahiQtPoll::~AvahiQtPoll()
{
    for (AvahiWatch *watch : std::as_const(m_watches)) {
        delete watch->reading;
        delete watch->writing;
        delete watch;
    }
    for (AvahiTimeout *timeout : std::as_const(m_timeouts)) {
        delete timeout->timer;
        delete timeout;
    }
}

AvahiWatch *AvahiQtPoll::watchNew(
    const AvahiPoll *api, int fd, AvahiWatchEvent events, AvahiWatchCallback callback, void *userdata)
{
    auto *owner = static_cast<AvahiQtPoll *>(api->userdata);
    auto *watch = new AvahiWatch{owner, fd, callback, userdata};
    watch->reading = new QSocketNotifier(fd, QSocketNotifier::Read);
    watch->writing = new QSocketNotifier(fd, QSocketNotifier::Write);
    // A hang-up or an error shows as readable; the reader then learns what happened.
    QObject::connect(
        watch->reading, &QSocketNotifier::activated, watch->reading, [watch] { dispatch(watch, AVAHI_WATCH_IN); });
    QObject::connect(
        watch->writing, &QSocketNotifier::activated, watch->writing, [watch] { dispatch(watch, AVAHI_WATCH_OUT); });
    watchUpdate(watch, events);
    owner->m_watches.insert(watch);
    return watch;
}

void AvahiQtPoll::watchUpdate(AvahiWatch *watch, AvahiWatchEvent events)
{
    watch->reading->setEnabled(events & AVAHI_WATCH_IN);
    watch->writing->setEnabled(events & AVAHI_WATCH_OUT);
}

AvahiWatchEvent AvahiQtPoll::watchGetEvents(AvahiWatch *watch)
{
    return watch->happened;
}

void AvahiQtPoll::watchFree(AvahiWatch *watch)
{
    watch->owner->m_watches.remove(watch);
    release(std::exchange(watch->reading, nullptr));
    release(std::exchange(watch->writing, nullptr));
    delete watch;
}

AvahiTimeout *AvahiQtPoll::timeoutNew(
    const AvahiPoll *api, const struct timeval *tv, AvahiTimeoutCallback callback, void *userdata)
{
    auto *owner = static_cast<AvahiQtPoll *>(api->userdata);
    auto *timeout = new AvahiTimeout{owner, callback, userdata};
    timeout->timer = new QTimer;
    timeout->timer->setSingleShot(true);
    // Single shot: once it fired, the timeout stays off until Avahi sets a new time.
    QObject::connect(
        timeout->timer, &QTimer::timeout, timeout->timer, [timeout] { timeout->callback(timeout, timeout->userdata); });
    arm(timeout, tv);
    owner->m_timeouts.insert(timeout);
    return timeout;
}

void AvahiQtPoll::timeoutUpdate(AvahiTimeout *timeout, const struct timeval *tv)
{
    arm(timeout, tv);
}

void AvahiQtPoll::timeoutFree(AvahiTimeout *timeout)
{
    timeout->owner->m_timeouts.remove(timeout);
    release(std::exchange(timeout->timer, nullptr));
    delete timeout;
}
