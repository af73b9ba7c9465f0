/*
 * Finds the player's test-network module at run time and calls its install entry on a web profile,
 * but only when RerouteNetwork reports a test server. Paths are tried in candidates() order, and
 * the search runs once per process.
 */
#include "player/PlayerNetworkModule.h"

#include "core/Log.h"
#include "services/web/RerouteNetwork.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace {

using Install = bool (*)(QObject *profile, const char *address, quint16 port);

const QString moduleName = QStringLiteral("libkavrel-playernetwork.so");

// Loaded once and kept: the profiles it serves hold its objects.
Install entry()
{
    // Runs once. A failed search is remembered as null, so later players neither search nor warn
    // again.
    static const Install found = []() -> Install {
        QStringList errors;
        for (const QString &path : PlayerNetworkModule::candidates()) {
            if (!QFileInfo::exists(path))
                continue;
            // QLibrary leaves the library loaded when the object goes out of scope, so the
            // resolved function stays callable.
            QLibrary library(path);
            if (const auto install = reinterpret_cast<Install>(library.resolve("kavrelInstallPlayerNetwork")))
                return install;
            // Only files that exist but fail to load or lack the symbol add an error; an empty
            // list means no candidate existed.
            errors << library.errorString();
        }
        qCWarning(lcUi).noquote() << "Kavrel: the player's test network could not be loaded:"
                                  << (errors.isEmpty() ? moduleName + QStringLiteral(" not found") : errors.join(u"; "));
        return nullptr;
    }();
    return found;
}

} // namespace

QStringList PlayerNetworkModule::candidates()
{
    const QString dir = QCoreApplication::applicationDirPath() + u'/';
    return {dir + moduleName, dir + QStringLiteral("../bin/") + moduleName,
        dir + QStringLiteral(KAVREL_PLAYER_MODULE_DIR "/") + moduleName};
}

void PlayerNetworkModule::install(QObject *profile)
{
    const auto server = RerouteNetwork::testServer();
    if (!server || !profile)
        return;
    // The address is passed as UTF-8 text that lives until the call returns.
    if (const Install install = entry())
        install(profile, server->first.toUtf8().constData(), server->second);
}
