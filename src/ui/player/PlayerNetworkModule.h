#pragma once

#include <QStringList>

class QObject;

// The player's redirection into the tests' own network lives in a module of its own
// (kavrel-playernetwork), the only C++ of the program that needs the web engine's libraries. It is
// loaded with the first player that opens in that network; otherwise never.
class PlayerNetworkModule
{
public:
    // Installs the redirection on a web view's profile when the tests' network is set; else nothing.
    // A module that cannot be found or loaded is one warning, and the player reaches the web.
    static void install(QObject *profile);

    // Where the module is looked for, in order: beside the program, in the build's program folder
    // (the tests and benchmarks run from folders of their own) and in the installed library folder.
    [[nodiscard]] static QStringList candidates();
};
