#pragma once

class Link;

// Hands links to the system.
class VideoLinks
{
public:
    // Opens the link in the user's default browser, outside the program; false when the system
    // could not (no browser, no desktop session).
    [[nodiscard]] static bool open(const Link &link);
};
