/*
 * Checks many links under a rate limit. The constructor groups items by host. run starts up to
 * inFlight workers on the one event loop. Each worker asks next for an item whose host has had
 * fewer than perHostPerSecond requests in the last second, checks it, and emits checked and
 * progress. When every host is blocked, next reports how long to sleep. Workers end when every
 * queue is empty, when cancel is called or when the run is destroyed.
 */
#include "services/metadata/LinkCheckRun.h"

#include <QPointer>
#include <qcorotimer.h>

LinkCheckRun::LinkCheckRun(const LinkCheck &check, QList<Item> items, QObject *parent)
    : LinkCheckRun(check, std::move(items), Limits{}, parent)
{
}

LinkCheckRun::LinkCheckRun(const LinkCheck &check, QList<Item> items, Limits limits, QObject *parent)
    : QObject(parent), m_check(check), m_limits(limits), m_total(int(items.size()))
{
    for (Item &item : items) {
        const QString host = item.link.host();
        auto &queue = m_waiting[host];
        // Each host joins the rotation once, in the order it is first met.
        if (queue.empty() && !m_asked.contains(host)) {
            m_hosts.push_back(host);
            m_asked.insert(host, {});
        }
        queue.push_back(std::move(item));
    }
}

QCoro::Task<> LinkCheckRun::run()
{
    // The workers start at once and take turns on the one event loop.
    std::vector<QCoro::Task<>> workers;
    // At least one worker runs, even when inFlight is zero or negative.
    for (int i = 0; i < std::max(1, m_limits.inFlight); ++i)
        workers.push_back(worker());
    for (auto &task : workers)
        co_await std::move(task);
}

QCoro::Task<> LinkCheckRun::worker()
{
    QPointer<LinkCheckRun> self(this);
    while (self && !m_cancelled) {
        std::chrono::milliseconds wait{0};
        const std::optional<Item> item = next(&wait);
        if (!item) {
            // A zero wait with no item means every queue is empty, because a blocked host would
            // have set a wait.
            if (wait.count() <= 0)
                co_return; // nothing waits any more
            co_await QCoro::sleepFor(wait);
            continue;
        }
        m_mostInFlight = std::max(m_mostInFlight, ++m_inFlight);
        const LinkCheck::Verdict verdict = co_await m_check.check(item->link);
        // The run was destroyed during the check, so no member may be touched.
        if (!self)
            co_return;
        --m_inFlight;
        // After cancel, a verdict that arrives late is dropped, not emitted.
        if (m_cancelled)
            co_return;
        ++m_done;
        Q_EMIT checked(item->id, verdict);
        Q_EMIT progress(m_done, m_total);
    }
}

std::optional<LinkCheckRun::Item> LinkCheckRun::next(std::chrono::milliseconds *wait)
{
    const Clock::time_point now = Clock::now();
    const auto window = std::chrono::seconds(1);
    std::optional<Clock::duration> soonest;
    for (size_t i = 0; i < m_hosts.size(); ++i) {
        const QString host = m_hosts[i];
        auto &queue = m_waiting[host];
        if (queue.empty())
            continue;
        auto &asked = m_asked[host];
        // Times older than the one-second window no longer count against the host.
        while (!asked.empty() && now - asked.front() >= window)
            asked.pop_front();
        if (int(asked.size()) >= std::max(1, m_limits.perHostPerSecond)) {
            // With a limit of 2, asks at 0.2 s and 0.7 s, and now at 0.9 s, the host frees up in
            // 0.2 + 1 − 0.9 = 0.3 s.
            const Clock::duration until = asked.front() + window - now;
            soonest = soonest ? std::min(*soonest, until) : until;
            continue;
        }
        asked.push_back(now);
        Item item = std::move(queue.front());
        queue.pop_front();
        // The host goes to the back of the line, so every host gets its turn.
        m_hosts.erase(m_hosts.begin() + qsizetype(i));
        m_hosts.push_back(host);
        return item;
    }
    if (soonest)
        *wait = std::chrono::ceil<std::chrono::milliseconds>(*soonest) + std::chrono::milliseconds(1);
    return std::nullopt;
}
