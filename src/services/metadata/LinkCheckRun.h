#pragma once

#include "services/metadata/LinkCheck.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <chrono>
#include <deque>
#include <qcorotask.h>

// Many links checked in the background, gently: a few requests at a time, and no more than a
// couple a second to any one host, so a long library never looks like an attack to a platform.
class LinkCheckRun : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        int inFlight = 4;
        int perHostPerSecond = 2;
    };

    struct Item
    {
        QString id;
        Link link;
    };

    LinkCheckRun(const LinkCheck &check, QList<Item> items, QObject *parent = nullptr);
    LinkCheckRun(const LinkCheck &check, QList<Item> items, Limits limits, QObject *parent = nullptr);

    // Ends when every link is checked or the run is cancelled; the links not asked about by then
    // get no verdict at all.
    [[nodiscard]] QCoro::Task<> run();
    void cancel() { m_cancelled = true; }

    [[nodiscard]] int total() const { return m_total; }
    [[nodiscard]] int done() const { return m_done; }
    // The most requests that were under way at once.
    [[nodiscard]] int mostInFlight() const { return m_mostInFlight; }

Q_SIGNALS:
    void checked(const QString &id, LinkCheck::Verdict verdict);
    void progress(int done, int total);

private:
    using Clock = std::chrono::steady_clock;

    QCoro::Task<> worker();
    // The next item whose host may be asked now; otherwise how long until one may be.
    std::optional<Item> next(std::chrono::milliseconds *wait);

    const LinkCheck &m_check;
    Limits m_limits;
    // Waiting items by host, and the hosts in the order they were first met.
    QHash<QString, std::deque<Item>> m_waiting;
    std::deque<QString> m_hosts;
    // When each host was last asked, up to perHostPerSecond times.
    QHash<QString, std::deque<Clock::time_point>> m_asked;
    int m_total = 0;
    int m_done = 0;
    int m_inFlight = 0;
    int m_mostInFlight = 0;
    bool m_cancelled = false;
};
