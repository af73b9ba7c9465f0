#pragma once

#include <QString>
#include <algorithm>

// The transfer being received, as the receive banner shows it.
struct ReceiveState
{
    QString name; // the sender's device name
    qint64 received = 0;
    qint64 total = 0;
    bool done = false;
    bool failed = false;
    QString folder;

    [[nodiscard]] double fraction() const
    {
        return total < 1 ? 0.0 : std::clamp(double(received) / double(total), 0.0, 1.0);
    }
    bool operator==(const ReceiveState &) const = default;
};
