#include "player/PlayerEngine.h"

#include <QByteArrayList>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

void PlayerEngine::initialize()
{
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS")) {
        QByteArrayList flags;
#ifdef Q_OS_UNIX
        if (geteuid() == 0)
            flags << "--no-sandbox";
#endif
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        if (platform.startsWith("offscreen") || platform.startsWith("minimal"))
            flags << "--disable-gpu";
        if (!flags.isEmpty())
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.join(' '));
    }
    QtWebEngineQuick::initialize();
}
