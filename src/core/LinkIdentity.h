#pragma once

#include "core/Identity.h"

#include <QString>
#include <optional>

class Link;

// Which piece of content a link points to, per source. Works on prepared links: https, a canonical
// lower-case host and redirect wrappers already taken off (LinkParser::identify prepares them).
class LinkIdentity
{
public:
    [[nodiscard]] static std::optional<Identity> ofPrepared(const Link &link);

private:
    [[nodiscard]] static std::optional<Identity> youtube(const Link &link);
    [[nodiscard]] static std::optional<Identity> instagram(const Link &link);
    [[nodiscard]] static std::optional<Identity> tiktok(const Link &link);
    [[nodiscard]] static std::optional<Identity> vimeo(const Link &link);
    [[nodiscard]] static std::optional<Identity> x(const Link &link);
    [[nodiscard]] static std::optional<Identity> facebook(const Link &link);
    [[nodiscard]] static std::optional<Identity> vk(const Link &link);
    [[nodiscard]] static std::optional<Identity> rutube(const Link &link);
    [[nodiscard]] static std::optional<Identity> twitch(const Link &link);
    [[nodiscard]] static std::optional<Identity> pinterest(const Link &link);
    [[nodiscard]] static std::optional<Identity> reddit(const Link &link);
    [[nodiscard]] static std::optional<Identity> telegram(const Link &link);
    [[nodiscard]] static std::optional<Identity> dzen(const Link &link);
    [[nodiscard]] static std::optional<Identity> threads(const Link &link);
    [[nodiscard]] static std::optional<Identity> dailymotion(const Link &link);
};
