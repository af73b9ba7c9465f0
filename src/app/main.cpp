#include "app/AppServices.h"
#include "app/Nav.h"
#include "core/AppIdentity.h"
#include "core/Log.h"
#include "data/Library.h"
#include "data/Prefs.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QTimer>
#include <qcorotask.h>

// Generated with the QML module; the module is linked statically, so its types are registered by hand.
void qml_register_types_Kavrel();

namespace {

// The start sequence; everything here runs before the first frame.
QCoro::Task<> start(QGuiApplication &app, QQmlApplicationEngine &engine, QStringList args)
{
    // Opens the settings and resolves the interface language, so every text from here on is in it.
    auto *prefs = Prefs::load(&app);

    auto *library = new Library(QString(), &app);
    co_await library->load();
    // Whatever is still waiting to be written reaches the disk before the process ends.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, library, &Library::flush);

    auto *nav = new Nav(&app);
    auto *services = new AppServices(prefs, library, nav, &app);

    engine.setInitialProperties({{QStringLiteral("services"), QVariant::fromValue(services)}});
    engine.load(QUrl(QStringLiteral("qrc:/Kavrel/Main.qml")));
    if (engine.rootObjects().isEmpty()) {
        qCCritical(lcApp) << "Kavrel: the window could not be created";
        QCoreApplication::exit(1);
    }
    Q_UNUSED(args);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    applyAppIdentity();
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    qml_register_types_Kavrel();
    QQmlApplicationEngine engine;
    QStringList args = app.arguments().mid(1);
    // The sequence awaits, so it runs on the event loop rather than in a blocking wait.
    QTimer::singleShot(0, &app, [&] { start(app, engine, args); });
    return app.exec();
}
