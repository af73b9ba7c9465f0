#include "core/L10n.h"
#include "player/PlayerController.h"
#include "player/PlayerEngine.h"
#include "support/FixtureServer.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <csignal>
#include <memory>

void qml_register_types_Kavrel();

// The embedded player with the real web engine, against a stand-in for YouTube's embedded player
// (tests/fixtures/embed) served on 127.0.0.1: every request of the player's web profile is sent
// there. Playing, pausing, seeking, the keys, and what the page reports back to the controller.
class TestPlayerWindow : public QObject
{
    Q_OBJECT

    FixtureServer m_server;
    QQmlEngine m_engine;
    std::unique_ptr<QObject> m_window;
    bool m_engineWorks = false;
    // Whether the web engine's library was in the process before the first player opened.
    bool m_engineBeforeAPlayer = false;

    // A window with one player for `uri` from `startAt`.
    QQuickWindow *open(const QString &uri, int startAt)
    {
        QQmlComponent component(&m_engine);
        component.setData(QStringLiteral(R"(
import QtQuick
import Kavrel
Window {
    id: w
    width: 640; height: 360; visible: true
    property string uri
    property int startAt
    readonly property alias controller: c
    PlayerController { id: c }
    InlinePlayer { objectName: "player"; anchors.fill: parent; uri: w.uri; startAt: w.startAt; controller: c }
}
)")
                              .toUtf8(),
            QUrl(QStringLiteral("qrc:/test/PlayerWindow.qml")));
        m_window.reset(component.createWithInitialProperties({{u"uri"_qs, uri}, {u"startAt"_qs, startAt}}));
        if (!m_window)
            qWarning() << component.errorString();
        return qobject_cast<QQuickWindow *>(m_window.get());
    }

    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(m_window.get()); }
    PlayerController *controller() const { return m_window->property("controller").value<PlayerController *>(); }
    QQuickItem *player() const { return m_window->findChild<QQuickItem *>(u"player"_qs); }
    // Web views in the window's items (a player's view is made at run time, outside the QML tree).
    static int webViewsIn(QQuickItem *item)
    {
        int n = item->inherits("QQuickWebEngineView") ? 1 : 0;
        for (QQuickItem *child : item->childItems())
            n += webViewsIn(child);
        return n;
    }
    int webViews() const { return webViewsIn(window()->contentItem()); }

    // The error sign of the player's failure view.
    static QQuickItem *errorSign(QQuickItem *item)
    {
        if (item->property("name").toString() == u"exclamationmark_circle")
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = errorSign(child))
                return found;
        return nullptr;
    }

    // Whether the web engine's library is mapped into this process.
    static bool engineMapped()
    {
        QFile maps(u"/proc/self/maps"_qs);
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libQt6WebEngineCore.so");
    }

    // The web engine's renderer processes: the children of its sandboxed zygote, which this test
    // started (a renderer's own command line may still be the zygote's).
    static QList<qint64> renderers()
    {
        const auto read = [](qint64 pid, const char *what) {
            QFile file(u"/proc/%1/%2"_qs.arg(pid).arg(QLatin1String(what)));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // "pid (name) state ppid ...": the name may hold spaces, so fields are read after its bracket.
        const auto fields = [&](qint64 pid) {
            const QByteArray line = read(pid, "stat");
            return line.mid(line.lastIndexOf(')') + 2).split(' ');
        };
        QList<qint64> zygotes;
        QHash<qint64, qint64> parents;
        for (const QString &entry : QDir(u"/proc"_qs).entryList(QDir::Dirs)) {
            const qint64 pid = entry.toLongLong();
            const QList<QByteArray> f = fields(pid);
            if (pid <= 0 || f.size() < 2 || f[0] == "Z")
                continue;
            parents.insert(pid, f[1].toLongLong());
            const QByteArray command = read(pid, "cmdline");
            if (f[1].toLongLong() == QCoreApplication::applicationPid() && command.contains("--type=zygote")
                && !command.contains("--no-zygote-sandbox"))
                zygotes.append(pid);
        }
        QList<qint64> found;
        for (auto it = parents.cbegin(); it != parents.cend(); ++it)
            if (zygotes.contains(it.value()))
                found.append(it.key());
        return found;
    }

    // The page is up and the frame has answered the handshake (it reports its state then).
    bool started()
    {
        if (!QTest::qWaitFor([this] { return controller()->attached(); }, 30000))
            return false;
        return QTest::qWaitFor([this] { return controller()->state() != -1; }, 20000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qml_register_types_Kavrel();
        L10n::resolve(u"ru"_qs);
        const auto page = FixtureServer::file(u"embed/youtube-embed.html"_qs, "text/html; charset=utf-8");
        for (const QByteArray id : {"dQw4w9WgXcQ", "len00000002"})
            m_server.route("127.0.0.1", "/embed/" + id, page);
        qputenv("KAVREL_TEST_NETWORK", "127.0.0.1:" + QByteArray::number(m_server.port()));
        m_engineBeforeAPlayer = engineMapped();

        // Whether the web engine starts here at all (it needs its helper process and, as root,
        // no sandbox): if not, there is nothing this test can say.
        QVERIFY(open(u"https://www.youtube.com/watch?v=dQw4w9WgXcQ"_qs, 0));
        m_engineWorks = QTest::qWaitFor([this] { return controller()->attached(); }, 60000);
        const bool failed = player()->findChild<QQuickItem *>() && !m_engineWorks;
        m_window.reset();
        if (!m_engineWorks)
            QSKIP(failed ? "the web engine could not start here (see the log line above)"
                         : "the web engine did not load a page within a minute");
    }

    void init() { QTest::failOnWarning(QRegularExpression(u".*"_qs)); }
    void cleanup() { m_window.reset(); }

    // The engine's libraries (a good part of a window's memory) come with the first player, which
    // imports them, and not with the program.
    void engineComesWithTheFirstPlayer()
    {
        QVERIFY(!m_engineBeforeAPlayer);
        QVERIFY(engineMapped());
    }

    // From a timecode: the frame starts there and plays; the controller follows, keeping only
    // position steps of half a second or more; pause, play and a seek reach the frame.
    void playsPausesAndSeeks()
    {
        QVERIFY(open(u"https://www.youtube.com/watch?v=dQw4w9WgXcQ"_qs, 42));
        QVERIFY(started());
        PlayerController *c = controller();
        QTRY_VERIFY_WITH_TIMEOUT(c->state() == 1, 10000);
        QVERIFY2(c->time() >= 42 && c->time() < 50, qPrintable(QString::number(c->time())));

        // Positions kept while playing: every one at least half a second from the one before.
        QList<double> kept;
        connect(c, &PlayerController::changed, this, [&] { kept.append(c->time()); });
        QTRY_VERIFY_WITH_TIMEOUT(kept.size() >= 4, 10000);
        for (qsizetype i = 1; i < kept.size(); ++i)
            QVERIFY2(kept[i] - kept[i - 1] >= 0.5, qPrintable(u"%1 -> %2"_qs.arg(kept[i - 1]).arg(kept[i])));
        disconnect(c, &PlayerController::changed, this, nullptr);

        c->pause();
        QTRY_COMPARE_WITH_TIMEOUT(c->state(), 2, 5000);
        const double pausedAt = c->time();
        QTest::qWait(800);
        QVERIFY(std::abs(c->time() - pausedAt) < 0.5);

        c->seek(300);
        QTRY_VERIFY_WITH_TIMEOUT(c->time() >= 300 && c->time() < 305, 5000);
        // The page plays after a seek.
        QTRY_COMPARE_WITH_TIMEOUT(c->state(), 1, 5000);
    }

    // The player item takes the keys: Space pauses and plays, Shift with an arrow steps five seconds
    // (a plain arrow is left to the screen behind, which pages).
    void keys()
    {
        QVERIFY(open(u"https://www.youtube.com/watch?v=dQw4w9WgXcQ"_qs, 100));
        QVERIFY(started());
        PlayerController *c = controller();
        QTRY_COMPARE_WITH_TIMEOUT(c->state(), 1, 10000);
        QQuickItem *item = player();
        item->forceActiveFocus();
        QVERIFY(item->hasActiveFocus());
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), u"Плеер"_qs);
        QCOMPARE(iface->role(), QAccessible::Pane);

        QTest::keyClick(window(), Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(c->state(), 2, 5000);
        // A step seeks, and the page plays on from there.
        const double before = c->time();
        QTest::keyClick(window(), Qt::Key_Right, Qt::ShiftModifier);
        QTRY_VERIFY_WITH_TIMEOUT(c->time() >= before + 4, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(c->state(), 1, 5000);
        const double after = c->time();
        QTest::keyClick(window(), Qt::Key_Left, Qt::ShiftModifier);
        QTRY_VERIFY_WITH_TIMEOUT(c->time() <= after - 4, 5000);
        QTest::keyClick(window(), Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(c->state(), 2, 5000);
    }

    // A short video plays to its end, and the controller says so once.
    void reportsTheEnd()
    {
        QVERIFY(open(u"https://www.youtube.com/watch?v=len00000002"_qs, 0));
        QSignalSpy ended(controller(), &PlayerController::ended);
        QVERIFY(started());
        QTRY_COMPARE_WITH_TIMEOUT(controller()->state(), 0, 15000);
        QCOMPARE(ended.count(), 1);
        QVERIFY(controller()->time() >= 1.5);
    }

    // A link that cannot play inside shows nothing; the web view goes with the link and the
    // controller's commands then reach nothing.
    void detachesWhenGone()
    {
        QVERIFY(open(u"https://www.youtube.com/watch?v=dQw4w9WgXcQ"_qs, 0));
        QVERIFY(started());
        QCOMPARE(webViews(), 1);
        QSignalSpy scripts(controller(), &PlayerController::script);
        m_window->setProperty("uri", u"https://example.com/article"_qs);
        QTRY_VERIFY(!controller()->attached());
        QCOMPARE(webViews(), 0);
        controller()->play();
        QCOMPARE(scripts.count(), 0);
    }

    // The page's renderer dies: the log says so once, in the program's words; the player turns
    // black with the error sign, and the controller's commands reach nothing.
    void showsTheFailure()
    {
        QVERIFY(open(u"https://www.youtube.com/watch?v=dQw4w9WgXcQ"_qs, 0));
        QVERIFY(started());
        QQuickItem *sign = errorSign(player());
        QVERIFY(sign);
        QVERIFY(!sign->isVisible());
        const QList<qint64> pids = renderers();
        QVERIFY(!pids.isEmpty());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Kavrel: WebView2 failed: render process ended"_qs));
        for (const qint64 pid : pids)
            ::kill(pid_t(pid), SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(!controller()->attached(), 10000);
        QTRY_VERIFY(sign->isVisible());
        QSignalSpy scripts(controller(), &PlayerController::script);
        controller()->play();
        QCOMPARE(scripts.count(), 0);
    }
};

int main(int argc, char *argv[])
{
    // Before the application object, as the program does.
    PlayerEngine::initialize();
    QGuiApplication app(argc, argv);
    TestPlayerWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_playercontrollerwindow.moc"
