#include "player/PlayerEngine.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QQuickWindow>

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
    // What the engine's own initialize() does (QtWebEngineQuick::initialize()), without linking the
    // engine: the application object makes the graphics context that the window's and the engine's
    // share, and the window draws with OpenGL. The engine itself is loaded with the first player.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
}
