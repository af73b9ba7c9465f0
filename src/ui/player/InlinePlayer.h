#pragma once

#include "core/Link.h"

#include <QString>
#include <optional>

// The page the embedded player loads: a full-size frame of the video's embed link that relays the
// frame's player messages to the program and the program's commands to the frame. Stateless; the
// view (InlinePlayer.qml) reaches it through PlayerPages.
class InlinePlayer
{
public:
    // The embed link of a saved video's link, starting at `startAt` whole seconds (none or below 1:
    // from the beginning); none when the video cannot play inside the program.
    [[nodiscard]] static std::optional<Link> embed(const QString &uri, std::optional<int> startAt = std::nullopt);
    [[nodiscard]] static bool canPlay(const QString &uri);

    // The page's text for an embed link. Only a YouTube frame speaks the message protocol, so only
    // for one does the page start the handshake and know how to seek.
    [[nodiscard]] static QString html(const Link &embed);

    // A YouTube frame answers its commands only when told the scripting interface is wanted and
    // which page embeds it; other links stay as they are.
    [[nodiscard]] static Link withOrigin(const Link &embed, const QString &origin);
};
