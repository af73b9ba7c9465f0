#pragma once

#include <QString>
#include <functional>
#include <optional>

// A well-formed offer (or a version-1 send) as it came off the wire, before anyone looked at it.
struct RawTransfer
{
    QString fromId;
    QString fromName;
    QString fromOs;
    QString body; // the transfer document, unchanged
    // Takes the transfer id the receiver registered (or none to decline); the first call wins.
    // Empty for a version-1 send, which waits for nobody.
    std::function<void(std::optional<QString>)> answer;
};
