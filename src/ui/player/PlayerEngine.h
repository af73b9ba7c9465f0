#pragma once

// The web engine behind the embedded player, made ready before the application object exists. The
// engine's libraries are not loaded here: the first player's QML imports them.
class PlayerEngine
{
public:
    // Chromium's flags for this machine, unless the user set QTWEBENGINE_CHROMIUM_FLAGS: its
    // sandbox refuses to start as root, and without a display there is no GPU to use. Then the
    // engine's shared graphics context.
    static void initialize();
};
