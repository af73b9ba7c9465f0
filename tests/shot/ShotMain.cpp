// Renders Kavrel's window from a given library and settings file into a PNG, for reviewing the look.
#include "app/AppServices.h"
#include "core/AppIdentity.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <qcorotask.h>

void qml_register_types_Kavrel();

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    applyAppIdentity();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    qml_register_types_Kavrel();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the window into a PNG."));
    parser.addHelpOption();
    const QCommandLineOption library(QStringLiteral("library"), QStringLiteral("Library file."), QStringLiteral("PATH"));
    const QCommandLineOption settings(QStringLiteral("settings"), QStringLiteral("Settings INI file."),
                                      QStringLiteral("PATH"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Window size, e.g. 1280x800."),
                                  QStringLiteral("WxH"), QStringLiteral("1280x800"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The PNG to write."), QStringLiteral("FILE"));
    const QCommandLineOption wait(QStringLiteral("wait"), QStringLiteral("Milliseconds to let the window settle."),
                                  QStringLiteral("MS"), QStringLiteral("1500"));
    parser.addOptions({library, settings, size, out, wait});
    parser.process(app);
    if (!parser.isSet(library) || !parser.isSet(settings) || !parser.isSet(out)) {
        qCritical("kavrel-shot: --library, --settings and --out are required");
        return 2;
    }

    auto *prefs = Prefs::load(parser.value(settings), &app);
    auto *lib = new Library(parser.value(library), &app);
    QCoro::waitFor(lib->load());
    auto *services = new AppServices(prefs, lib, new Nav(&app), &app);

    QQmlApplicationEngine engine;
    engine.setInitialProperties({{QStringLiteral("services"), QVariant::fromValue(services)}});
    engine.load(QUrl(QStringLiteral("qrc:/Kavrel/Main.qml")));
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    const QStringList wh = parser.value(size).split(u'x');
    window->resize(wh.value(0).toInt(), wh.value(1).toInt());

    QTimer::singleShot(parser.value(wait).toInt(), &app, [&] {
        const QImage image = window->grabWindow();
        const bool ok = !image.isNull() && image.save(parser.value(out));
        QCoreApplication::exit(ok ? 0 : 1);
    });
    return app.exec();
}
