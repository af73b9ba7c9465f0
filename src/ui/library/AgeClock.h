#pragma once

#include "core/DateTime.h"

#include <QObject>
#include <QTimer>
#include <optional>

// The one "now" that every "how long ago" on screen is told against: a card and the detail of
// the same video say the same age, and both move on together at each tick.
class AgeClock : public QObject
{
    Q_OBJECT

public:
    static AgeClock &instance();

    // The time of the last tick.
    [[nodiscard]] DateTime now() const { return m_now; }
    // For tests: the clock stands at `time` (ticking at once), or runs again with none.
    void pin(std::optional<DateTime> time);

    static constexpr int tickMs = 10000;

Q_SIGNALS:
    void ticked();

private:
    AgeClock();
    void tick();

    QTimer m_timer;
    DateTime m_now;
    std::optional<DateTime> m_pinned;
};
