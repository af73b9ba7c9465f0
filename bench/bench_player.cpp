// The embedded player's cost in memory. Opens and closes the player 20 times against the stand-in
// embed page (tests/fixtures/embed, served on 127.0.0.1), headless, and prints the program's RSS
// before, while playing and after each close, with the web engine's helper processes left then.
// The goal: after a close no renderer process is left and the program's RSS is back within 1.1x of
// what it was before.
#include "ProcessMemory.h"
#include "player/PlayerController.h"
#include "player/PlayerEngine.h"
#include "support/FixtureServer.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <memory>

void qml_register_types_Kavrel();

namespace {

struct Helpers
{
    int renderers = 0;
    int others = 0;
    double rssMb = 0; // all of them together
};

// The web engine's processes below this one (the zygote forks the renderers, so not all of them
// are direct children).
Helpers helpers()
{
    QHash<qint64, qint64> parents;
    QHash<qint64, QByteArray> commands;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!stat.open(QIODevice::ReadOnly) || !cmdline.open(QIODevice::ReadOnly))
            continue;
        const QByteArray s = stat.readAll();
        const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
        // A zombie has no command line and no memory; it is no process left to count.
        if (fields.value(0) == "Z")
            continue;
        parents.insert(pid, fields.value(1).toLongLong());
        commands.insert(pid, cmdline.readAll());
    }
    const qint64 self = QCoreApplication::applicationPid();
    Helpers h;
    for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
        qint64 up = it.value();
        for (int depth = 0; depth < 8 && up > 1 && up != self; ++depth)
            up = parents.value(up, 0);
        if (up != self || !commands.value(it.key()).contains("QtWebEngineProcess"))
            continue;
        // A renderer is known by its parent, the sandboxed zygote: its own command line may still
        // be the zygote's.
        const QByteArray parent = commands.value(it.value());
        if (parent.contains("--type=zygote") && !parent.contains("--no-zygote-sandbox"))
            ++h.renderers;
        else
            ++h.others;
        h.rssMb += residentMb(it.key());
    }
    return h;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    PlayerEngine::initialize();
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    qml_register_types_Kavrel();

    FixtureServer server;
    server.route("127.0.0.1", "/embed/dQw4w9WgXcQ",
        FixtureServer::file(QStringLiteral("embed/youtube-embed.html"), "text/html; charset=utf-8"));
    qputenv("KAVREL_TEST_NETWORK", "127.0.0.1:" + QByteArray::number(server.port()));

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import Kavrel
Window {
    id: w
    width: 854; height: 480; visible: true
    property bool on: false
    readonly property alias controller: c
    PlayerController { id: c }
    Loader {
        anchors.fill: parent
        active: w.on
        sourceComponent: InlinePlayer { uri: "https://www.youtube.com/watch?v=dQw4w9WgXcQ"; controller: c }
    }
}
)",
        QUrl(QStringLiteral("qrc:/bench/PlayerWindow.qml")));
    std::unique_ptr<QObject> window(component.create());
    if (!window) {
        std::printf("the window could not be made: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto *controller = window->property("controller").value<PlayerController *>();
    const qint64 self = QCoreApplication::applicationPid();
    QTest::qWait(500);
    const double before = residentMb(self);
    const QMap<QString, double> partsBefore = residentByMappingMb(self);
    const ResidentKinds kindsBefore = residentKindsMb(self);

    const int rounds = 20;
    std::printf("The embedded player opened and closed %d times (headless, stand-in embed page)\n", rounds);
    std::printf("  before the first open: %.0f MB\n", before);
    std::printf("  round  playing: own  helpers (n)   closed: own  ratio  renderers  other helpers\n");
    double worstRatio = 0;
    int lingering = 0;
    for (int round = 1; round <= rounds; ++round) {
        window->setProperty("on", true);
        const bool playing = QTest::qWaitFor([&] { return controller->attached() && controller->state() == 1; }, 30000);
        QTest::qWait(1000);
        const double during = residentMb(self);
        const Helpers open = helpers();
        window->setProperty("on", false);
        controller->reset();
        // The renderer ends a moment after its page; give it up to five seconds.
        QTest::qWaitFor([] { return helpers().renderers == 0; }, 5000);
        QTest::qWait(500);
        const double after = residentMb(self);
        const Helpers closed = helpers();
        lingering += closed.renderers;
        worstRatio = std::max(worstRatio, after / before);
        std::printf("  %5d  %s %6.0f MB  %6.0f MB (%d)   %8.0f MB  %5.2f  %9d  %13d\n", round,
            playing ? "   " : "(!)", during, open.rssMb, open.renderers + open.others, after, after / before,
            closed.renderers, closed.others);
    }
    std::printf("  renderer processes left after a close: %d (goal 0); worst RSS after close / before: %.2f "
                "(goal <= 1.10)\n",
        lingering, worstRatio);
    std::printf("  (\"(!)\": the page did not report playing within 30 s)\n");

    // Where what is kept went: the mappings that grew most from before the first open.
    const QMap<QString, double> partsAfter = residentByMappingMb(self);
    double engineBefore = 0;
    for (auto it = partsBefore.cbegin(); it != partsBefore.cend(); ++it)
        if (it.key().startsWith(u"libQt6WebEngine"))
            engineBefore += it.value();
    std::printf("  the web engine's libraries resident before the first open: %.1f MB\n", engineBefore);
    QList<std::pair<QString, double>> growth;
    for (auto it = partsAfter.cbegin(); it != partsAfter.cend(); ++it)
        growth.append({it.key(), it.value() - partsBefore.value(it.key())});
    std::sort(growth.begin(), growth.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    const ResidentKinds kindsAfter = residentKindsMb(self);
    std::printf("  kept after the last close: %+.0f MB written pages (heap, the engine's data), %+.0f MB clean "
                "pages of files (libraries' code, shared with the engine's helpers)\n",
        kindsAfter.privateDirtyMb - kindsBefore.privateDirtyMb, kindsAfter.cleanFileMb - kindsBefore.cleanFileMb);
    std::printf("  kept after the last close, by mapping (growth from before the first open):\n");
    for (qsizetype i = 0; i < std::min<qsizetype>(10, growth.size()) && growth[i].second >= 0.1; ++i)
        std::printf("    %+7.1f MB  %s\n", growth[i].second, qPrintable(growth[i].first));
    return 0;
}
