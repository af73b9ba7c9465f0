#include "app/AppServices.h"
#include "app/Nav.h"
#include "app/QuitRequests.h"
#include "app/SingleInstance.h"
#include "app/StartupTrace.h"
#include "app/ToolkitLanguage.h"
#include "app/WindowActivation.h"
#include "app/WindowPlacement.h"
#include "core/AppIdentity.h"
#include "core/Log.h"
#include "data/HandOverQueue.h"
#include "data/Library.h"
#include "data/Prefs.h"
#include "data/Storage.h"
#include "player/PlayerEngine.h"
#include "services/media/MediaControls.h"
#include "services/metadata/MetadataService.h"
#include "services/nearby/DnsSd.h"
#include "services/nearby/Nearby.h"
#include "services/sorting/Sorter.h"
#include "services/updates/Updates.h"
#include "services/web/RerouteNetwork.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QNetworkProxy>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QQuickStyle>
#include <QSettings>
#include <QTimer>
#include <QWindow>
#include <qcorotask.h>

#include <cstdio>
#include <cstring>
#include <optional>

// Generated with the QML module; the module is linked statically, so its types are registered by hand.
void qml_register_types_Kavrel();

namespace {

// For end-to-end tests only: KAVREL_TEST_NETWORK=127.0.0.1:port sends every request the program
// makes to a server on this machine. Anything but a loopback address with a port is refused, so
// the variable can never send the program's traffic elsewhere. False when it is set but refused.
bool testNetwork(QCoreApplication &app, QNetworkAccessManager *&network)
{
    bool refused = false;
    const auto server = RerouteNetwork::testServer(&refused);
    if (refused) {
        qCCritical(lcApp).noquote() << "Kavrel: KAVREL_TEST_NETWORK must be a loopback address and port, not"
                                    << qEnvironmentVariable("KAVREL_TEST_NETWORK");
        return false;
    }
    if (!server)
        return true;
    network = new RerouteNetwork(server->first, server->second, &app);
    // Straight to the server, whatever proxy the environment names.
    network->setProxy(QNetworkProxy::NoProxy);
    return true;
}

// `kavrel --help` and `kavrel --version` answer on the terminal, before anything needs a display
// or the library. The exit code when the first argument asked for one of them.
std::optional<int> answerOnTerminal(int argc, char *argv[])
{
    if (argc < 2)
        return std::nullopt;
    const char *arg = argv[1];
    if (!std::strcmp(arg, "--version") || !std::strcmp(arg, "-v")) {
        std::printf("Kavrel %s (build %d)\n", qPrintable(appVersion()), KAVREL_BUILD_NUMBER);
        return 0;
    }
    if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
        std::printf("Usage: kavrel [FILE | LINK]...\n\n"
                    "Opens Kavrel, the library of saved video links. Backups (.kavrel, .json), a browser's\n"
                    "exported bookmarks (.html) and links given here are taken in by the window; when Kavrel\n"
                    "already runs on the library, by that window.\n\n"
                    "Options:\n"
                    "  -h, --help     show this text\n"
                    "  -v, --version  show the version and the build number\n\n"
                    "kavrelctl works on the same library without the window.\n");
        return 0;
    }
    return std::nullopt;
}

// The icon the desktop shows for the installed program, in every size it is drawn at.
QIcon windowIcon()
{
    QIcon icon;
    const QDir dir(QStringLiteral(":/Kavrel/icon"));
    for (const QString &name : dir.entryList(QDir::Files))
        icon.addFile(dir.filePath(name));
    return icon;
}

// How far the start sequence has come, and what arrived while it ran.
struct Startup
{
    bool done = false;
    // A request to quit waits for the end of the sequence: what was handed over by then is taken
    // in and written, and nothing is torn down under a sequence that is still waiting.
    bool quitAsked = false;
    // The sequence gave up and set the exit code itself.
    bool failed = false;
    // Hand-overs from later starts that came before the service taking them existed.
    QList<HandOver> early;
    QMetaObject::Connection earlyConnection;
};

// The start sequence; everything here runs before the first frame.
QCoro::Task<> start(QApplication &app, QQmlApplicationEngine &engine, SingleInstance &instance, QString libraryPath,
    QStringList args, Startup &startup)
{
    // However the sequence ends, a quit asked for meanwhile happens then.
    struct Finish
    {
        Startup &startup;
        ~Finish()
        {
            startup.done = true;
            if (startup.quitAsked && !startup.failed)
                QCoreApplication::quit();
        }
    } finish{startup};

    // Opens the settings and resolves the interface language, so every text from here on is in it.
    auto *prefs = Prefs::load(&app);
    // The file dialogs and the toolkit's standard texts speak that language too.
    new ToolkitLanguage(&app);

    auto *library = new Library(libraryPath, &app);
    // The file is read while the window comes up: the window shows its frame at once and the
    // library's screens fill in when the records are in. Nothing is written to the file before
    // then (the library holds any save back), so a large library is never cut short.
    auto reading = library->load();
    // Whatever is still waiting to be written reaches the disk before the process ends, and when
    // the session manager asks the programs to commit their data (the log-out may still be
    // cancelled, so the program stays; the session's end then quits it like any other request).
    QObject::connect(&app, &QCoreApplication::aboutToQuit, library, &Library::flush);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, library, [library] { library->flush(); });

    QNetworkAccessManager *network = nullptr; // each service makes its own
    if (!testNetwork(app, network)) {
        startup.failed = true;
        QCoreApplication::exit(1);
        co_return;
    }
    auto metadata = std::make_unique<MetadataService>(network);
    auto *sorter = new Sorter(library, prefs, metadata.get(), &app);
    auto *nav = new Nav(&app);
    auto *services = new AppServices(prefs, library, nav, &app);
    services->setSorter(sorter);
    services->setMetadata(std::move(metadata));
    services->setNearby(new Nearby(DnsSd::platform(), &app));
    // Asked once, after the window's first frame.
    services->setUpdates(std::make_unique<Updates>(network));
    auto *handOvers = new HandOverQueue(&app);
    services->setHandOvers(handOvers);
    // Where the user stopped watching lives in a small file of the program's own beside the
    // library, written like it and flushed like it when the program ends.
    PlaybackPositions *positions = services->positions();
    positions->open(QFileInfo(libraryPath).absolutePath() + QStringLiteral("/kavrel-positions.json"));
    QObject::connect(&app, &QCoreApplication::aboutToQuit, positions, &PlaybackPositions::flush);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, positions, [positions] { positions->flush(); });

    engine.setInitialProperties({{QStringLiteral("services"), QVariant::fromValue(services)}});
    engine.load(QUrl(QStringLiteral("qrc:/Kavrel/Main.qml")));
    if (engine.rootObjects().isEmpty()) {
        qCCritical(lcApp) << "Kavrel: the window could not be created";
        startup.failed = true;
        QCoreApplication::exit(1);
        co_return;
    }
    // The window opens where it was left, and its place is written with the rest at the end.
    // Kept in the preferences' own store (Prefs): the registry on Windows, Kavrel.ini elsewhere.
#ifdef Q_OS_WIN
    const auto format = QSettings::NativeFormat;
#else
    const auto format = QSettings::IniFormat;
#endif
    auto *store = new QSettings(format, QSettings::UserScope, app.organizationName(), app.applicationName(), &app);
    auto *placement = new WindowPlacement(*store, &app);
    placement->restore(qobject_cast<QWindow *>(engine.rootObjects().constFirst()));
    QObject::connect(&app, &QCoreApplication::aboutToQuit, placement, &WindowPlacement::save);

    // Media keys and the desktop's player controls reach whatever plays; the desktop's "show the
    // player" brings the window back, out of the task bar if it was minimised there.
    MediaSession *session = services->mediaSession();
    MediaControls::platform(session, &app);
    QObject::connect(session, &MediaSession::raiseRequested, &app, [&engine] {
        WindowActivation::bringForward(qobject_cast<QWindow *>(engine.rootObjects().value(0)), {});
    });
    // A later start (the launcher, a file or a kavrel: link opened from the desktop) brings the
    // window forward along with what it hands over.
    QObject::connect(&instance, &SingleInstance::activationAsked, &app, [&engine](const QString &token) {
        WindowActivation::bringForward(qobject_cast<QWindow *>(engine.rootObjects().value(0)), token);
    });

    StartupTrace::follow(qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()), library);

    co_await std::move(reading);
    // Subscribes to the library and looks at what needs metadata or a category; not waited for.
    sorter->start();
    // Binding and advertising take no noticeable time; discovery answers later, as events. A
    // failure is logged and leaves the rest of the program as it is. After the read, so a peer's
    // offer meets the library it is checked against.
    if (prefs->nearby())
        services->startNearby();

    // What this start was given, and what later starts handed over meanwhile, goes into the
    // library as read from the file.
    co_await handOvers->start(args);
    // A later start hands its arguments to this one, which takes them like its own.
    const auto deliver = [handOvers](const QList<HandOver> &items) {
        for (const HandOver &item : items)
            handOvers->deliver(item);
    };
    QObject::disconnect(startup.earlyConnection);
    deliver(std::exchange(startup.early, {}));
    QObject::connect(&instance, &SingleInstance::received, handOvers, deliver);
}

} // namespace

int main(int argc, char *argv[])
{
    if (const auto code = answerOnTerminal(argc, argv))
        return *code;
    // The embedded player's web engine shares the window's graphics context, set up before the
    // application object exists.
    PlayerEngine::initialize();
    // A widgets application, so the platform's own file dialogs are available to the window.
    QApplication app(argc, argv);
    applyAppIdentity();
    // The window names the desktop entry it belongs to (Wayland's app id; X11 has the class "Kavrel").
    QGuiApplication::setDesktopFileName(QStringLiteral("app.kavrel.Kavrel"));
    QApplication::setWindowIcon(windowIcon());
    installLogFormat();
    const QStringList args = app.arguments().mid(1);
    // Listening before the library is claimed: once its lock exists, a request to quit from
    // outside ends the program the ordinary way.
    Startup startup;
    auto *quitRequests = QuitRequests::platform(&app);

    QString libraryPath;
    try {
        libraryPath = libraryFilePath();
    } catch (const std::exception &error) {
        qCCritical(lcApp).noquote() << "Kavrel: library could not be read:" << QString::fromStdString(error.what());
        return 1;
    }
    SingleInstance instance(libraryPath);
    if (!instance.claim()) {
        // Another window holds this library: it takes our arguments, we do not open a second one.
        const SingleInstance::Activation forward{true, SingleInstance::activationTokenOfThisStart()};
        if (SingleInstance::handOver(libraryPath, HandOverQueue::collect(args), forward))
            return 0;
        qCCritical(lcApp) << "Kavrel: another Kavrel holds the library but does not answer";
        return 1;
    }

    if (quitRequests) {
        QObject::connect(quitRequests, &QuitRequests::requested, &app, [&app, &startup, &instance](const QString &why) {
            qCInfo(lcApp).noquote() << "Kavrel: quitting on" << why;
            // What later starts handed over just before is taken in and written like the rest: the
            // loop runs a moment more to accept their connections, whose bytes are then read.
            QTimer::singleShot(std::chrono::milliseconds(100), &app, [&startup, &instance] {
                instance.takeWaiting();
                if (startup.done)
                    QCoreApplication::quit();
                else
                    startup.quitAsked = true;
            });
        });
    }
    startup.earlyConnection = QObject::connect(&instance, &SingleInstance::received, &app,
        [&startup](const QList<HandOver> &items) { startup.early += items; });

    QQuickStyle::setStyle(QStringLiteral("Basic"));
    qml_register_types_Kavrel();
    QQmlApplicationEngine engine;
    // The sequence awaits, so it runs on the event loop rather than in a blocking wait.
    QTimer::singleShot(0, &app, [&] { start(app, engine, instance, libraryPath, args, startup); });
    return app.exec();
}
