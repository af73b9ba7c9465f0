/*
 * Runs the MPRIS player against a dbus-daemon that the test starts itself. The Mpris object sits
 * on one named connection and the checks come from a second one. A MediaSession drives it:
 * publishing a track makes Mpris claim its bus name, ending it releases the name, and commands
 * arriving over the bus come out as MediaSession signals. call sends a method call asynchronously
 * and waits with the event loop turning, property reads through the standard Properties interface,
 * and BusListener records the PropertiesChanged and Seeked signals the client receives.
 */
#include "services/media/MediaSession.h"
#include "services/media/Mpris.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace {

// Interface names the tests address: the player interface, the root interface and the standard
// properties interface.
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

// What the desktop hears from the player: property changes and jumps in position.
class BusListener : public QObject
{
    Q_OBJECT

public:
    // Each entry is one PropertiesChanged signal's changed map for the player interface; signals
    // for other interfaces are not kept.
    QList<QVariantMap> changes;
    // Positions from Seeked signals, in microseconds.
    QList<qlonglong> seeks;

public Q_SLOTS:
    // The third argument, the names of invalidated properties, is not recorded.
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
    {
        if (interface == kPlayer)
            changes.append(changed);
    }
    void seeked(qlonglong position) { seeks.append(position); }
};

// The player on a private bus of the test's own dbus-daemon, looked at from a second connection
// as the desktop's media controls would.
class TestMpris : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void nameFollowsTheSession();
    void propertiesReadBack();
    void changesAreAnnounced();
    void commandsReachTheSession_data();
    void commandsReachTheSession();
    void commandsThePlayerCannotDoAreIgnored();
    void seekIsToldAsSeeked();
    void openingAnAddressIsRefused();
    void trackPathsAreValidAndDistinct();
    void noBusDoesNothing();

private:
    [[nodiscard]] bool onBus() const;
    QDBusMessage call(const QString &interface, const QString &method, const QVariantList &arguments = {});
    QVariant property(const QString &interface, const QString &name);

    // The dbus-daemon child that serves the private bus for the whole run.
    QProcess m_daemon;
    // Both connections start as names only and are replaced in initTestCase by real connections to
    // the private bus.
    QDBusConnection m_backend{QStringLiteral("kavrel-mpris-backend")};
    QDBusConnection m_client{QStringLiteral("kavrel-mpris-client")};
};

void TestMpris::initTestCase()
{
    // Nothing in this process may reach the user's own session bus, whatever asks for it.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kavrel-tests-no-session-bus");
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        QSKIP("dbus-daemon is not installed (Debian package dbus): the player needs a bus of the test's own");
    // --print-address writes the bus address as the first output line, and --nofork keeps the
    // daemon as this process's child so cleanupTestCase can stop it.
    m_daemon.start(
        daemon, {QStringLiteral("--session"), QStringLiteral("--print-address"), QStringLiteral("--nofork")});
    QVERIFY2(m_daemon.waitForStarted(), qPrintable(m_daemon.errorString()));
    // Polls until the address line has arrived.
    QTRY_VERIFY(m_daemon.canReadLine());
    const QString address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    QVERIFY(!address.isEmpty());
    // Separate connections let the client see the player as another program on the bus would.
    m_backend = QDBusConnection::connectToBus(address, QStringLiteral("kavrel-mpris-backend"));
    m_client = QDBusConnection::connectToBus(address, QStringLiteral("kavrel-mpris-client"));
    QVERIFY(m_backend.isConnected());
    QVERIFY(m_client.isConnected());
}

void TestMpris::cleanupTestCase()
{
    // Connections close before the daemon goes. terminate asks it to exit, and kill follows if it
    // has not exited within five seconds.
    QDBusConnection::disconnectFromBus(QStringLiteral("kavrel-mpris-backend"));
    QDBusConnection::disconnectFromBus(QStringLiteral("kavrel-mpris-client"));
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000))
            m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

bool TestMpris::onBus() const
{
    // Asks the bus itself whether the player's well-known name has an owner.
    return m_client.interface()->isServiceRegistered(Mpris::busName()).value();
}

// The player answers on this thread, so the call waits with the event loop running.
QDBusMessage TestMpris::call(const QString &interface, const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(Mpris::busName(), Mpris::objectPath(), interface, method);
    message.setArguments(arguments);
    const QDBusPendingCall pending = m_client.asyncCall(message);
    // After ten seconds without an answer, an empty message is returned. Its type is not
    // ReplyMessage, so a checking test fails instead of hanging.
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 10000))
        return {};
    return pending.reply();
}

QVariant TestMpris::property(const QString &interface, const QString &name)
{
    // Get answers with the value wrapped in a D-Bus variant. A failed call is logged and yields an
    // invalid QVariant.
    const QDBusMessage reply = call(kProperties, QStringLiteral("Get"), {interface, name});
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qWarning().noquote() << "reading" << name << "failed:" << reply.errorName() << reply.errorMessage();
        return {};
    }
    const QVariant value = reply.arguments().value(0).value<QDBusVariant>().variant();
    // Maps such as Metadata arrive still marshalled as a QDBusArgument and are unpacked into a
    // QVariantMap so tests can read their keys.
    if (value.userType() == qMetaTypeId<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value;
}

// The bus name is owned only while a session is published. It is absent after construction,
// present after publish, gone after end, back on the next publish, and gone when Mpris is
// destroyed.
void TestMpris::nameFollowsTheSession()
{
    MediaSession session;
    auto mpris = std::make_unique<Mpris>(&session, m_backend);
    QVERIFY(!onBus());

    session.publish(QStringLiteral("a"), QStringLiteral("Song"), {}, {}, 0, true, false, false);
    QTRY_VERIFY(onBus());
    QTRY_COMPARE(mpris->ownedName(), Mpris::busName());

    session.end();
    QTRY_VERIFY(!onBus());

    // A session that comes back brings the player back; the backend going takes it away.
    session.publish(QStringLiteral("b"), QStringLiteral("Song"), {}, {}, 0, true, false, false);
    QTRY_VERIFY(onBus());
    mpris.reset();
    QTRY_VERIFY(!onBus());
}

void TestMpris::propertiesReadBack()
{
    MediaSession session;
    Mpris mpris(&session, m_backend);
    // An id with slashes, a query and a non-ASCII letter checks that the track id property still
    // equals trackPath for it.
    const QString id = QStringLiteral("v1/../?x=1&y=ü");
    // In these tests the three booleans line up with CanPlay, CanGoPrevious and CanGoNext, and the
    // length is in seconds.
    session.publish(id, QStringLiteral("Title"), QStringLiteral("Artist"), QStringLiteral("file:///tmp/art.jpg"), 183.5,
        true, true, false);
    session.setPlaying(true);
    session.setPosition(42);
    QTRY_COMPARE(mpris.ownedName(), Mpris::busName());

    QCOMPARE(property(kRoot, QStringLiteral("Identity")).toString(), QStringLiteral("Kavrel"));
    QCOMPARE(property(kRoot, QStringLiteral("DesktopEntry")).toString(), QStringLiteral("kavrel"));
    QCOMPARE(property(kRoot, QStringLiteral("CanRaise")).toBool(), true);
    QCOMPARE(property(kRoot, QStringLiteral("CanQuit")).toBool(), false);
    QCOMPARE(property(kRoot, QStringLiteral("HasTrackList")).toBool(), false);

    QCOMPARE(property(kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
    // Seconds become microseconds: position 42 is 42,000,000, and length 183.5 is 183,500,000.
    QCOMPARE(property(kPlayer, QStringLiteral("Position")).toLongLong(), 42'000'000);
    QCOMPARE(property(kPlayer, QStringLiteral("Rate")).toDouble(), 1.0);
    QCOMPARE(property(kPlayer, QStringLiteral("Volume")).toDouble(), 1.0);
    QCOMPARE(property(kPlayer, QStringLiteral("CanGoPrevious")).toBool(), true);
    QCOMPARE(property(kPlayer, QStringLiteral("CanGoNext")).toBool(), false);
    QCOMPARE(property(kPlayer, QStringLiteral("CanControl")).toBool(), true);
    QVariantMap metadata = property(kPlayer, QStringLiteral("Metadata")).toMap();
    QCOMPARE(metadata.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>(), Mpris::trackPath(id));
    QCOMPARE(metadata.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Title"));
    QCOMPARE(metadata.value(QStringLiteral("xesam:artist")).toStringList(), QStringList{QStringLiteral("Artist")});
    QCOMPARE(metadata.value(QStringLiteral("mpris:artUrl")).toString(), QStringLiteral("file:///tmp/art.jpg"));
    QCOMPARE(metadata.value(QStringLiteral("mpris:length")).toLongLong(), 183'500'000);

    // What is not known is left out rather than sent empty.
    session.publish(QStringLiteral("v2"), QStringLiteral("Other"), {}, {}, 0, true, false, false);
    session.setPlaying(false);
    QCOMPARE(property(kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Paused"));
    metadata = property(kPlayer, QStringLiteral("Metadata")).toMap();
    // With no artist, art or length (0), only the track id and title keys remain; keys() comes
    // back sorted, so this order is alphabetical.
    QCOMPARE(metadata.keys(), (QStringList{QStringLiteral("mpris:trackid"), QStringLiteral("xesam:title")}));
}

void TestMpris::changesAreAnnounced()
{
    MediaSession session;
    Mpris mpris(&session, m_backend);
    BusListener listener;
    // An empty service name matches the signal from any sender on the path.
    QVERIFY(m_client.connect(QString(), Mpris::objectPath(), kProperties, QStringLiteral("PropertiesChanged"),
        &listener, SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
    session.publish(QStringLiteral("a"), QStringLiteral("First"), QStringLiteral("Artist"), {}, 60, true, false, true);
    QTRY_COMPARE(mpris.ownedName(), Mpris::busName());
    // What was said while the name was being claimed depends on timing (a desktop reads the
    // properties when the name appears); the bus is let go quiet before the check.
    for (int quiet = 0; quiet < 3;) {
        QTest::qWait(100);
        // The loop ends only after three 100 ms waits in a row with nothing heard; any signal
        // resets the count.
        quiet = listener.changes.isEmpty() ? quiet + 1 : 0;
        listener.changes.clear();
    }

    // Same id with a new title must produce exactly one signal, carrying only Metadata.
    session.publish(QStringLiteral("a"), QStringLiteral("Second"), QStringLiteral("Artist"), {}, 60, true, false, true);
    QTRY_COMPARE(listener.changes.size(), 1);
    const QVariantMap changed = listener.changes.takeFirst();
    QCOMPARE(changed.keys(), QStringList{QStringLiteral("Metadata")});
    const QVariantMap metadata
        = qdbus_cast<QVariantMap>(changed.value(QStringLiteral("Metadata")).value<QDBusArgument>());
    QCOMPARE(metadata.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Second"));

    // The position is never announced: the next signal the desktop hears is the state's.
    session.setPosition(30);
    session.setPlaying(true);
    QTRY_COMPARE(listener.changes.size(), 1);
    QCOMPARE(listener.changes.first(), (QVariantMap{{QStringLiteral("PlaybackStatus"), QStringLiteral("Playing")}}));
}

void TestMpris::commandsReachTheSession_data()
{
    // signal holds a SIGNAL() string for QSignalSpy, and offset is the seconds that the emitted
    // seekRequested must carry.
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<double>("offset");

    QTest::addRow("Play") << "Play" << QVariantList{} << QByteArray(SIGNAL(playRequested())) << 0.0;
    QTest::addRow("Pause") << "Pause" << QVariantList{} << QByteArray(SIGNAL(pauseRequested())) << 0.0;
    QTest::addRow("PlayPause") << "PlayPause" << QVariantList{} << QByteArray(SIGNAL(toggleRequested())) << 0.0;
    QTest::addRow("Stop") << "Stop" << QVariantList{} << QByteArray(SIGNAL(stopRequested())) << 0.0;
    QTest::addRow("Next") << "Next" << QVariantList{} << QByteArray(SIGNAL(nextRequested())) << 0.0;
    QTest::addRow("Previous") << "Previous" << QVariantList{} << QByteArray(SIGNAL(previousRequested())) << 0.0;
    // Seek takes a relative offset in microseconds, so minus five million becomes minus five
    // seconds.
    QTest::addRow("Seek back") << "Seek" << QVariantList{qlonglong(-5'000'000)}
                               << QByteArray(SIGNAL(seekRequested(double))) << -5.0;
    // From 10 s to 72.5 s.
    QTest::addRow("SetPosition") << "SetPosition"
                                 << QVariantList{QVariant::fromValue(Mpris::trackPath(QStringLiteral("t"))),
                                        qlonglong(72'500'000)}
                                 << QByteArray(SIGNAL(seekRequested(double))) << 62.5;
}

void TestMpris::commandsReachTheSession()
{
    QFETCH(QString, method);
    QFETCH(QVariantList, arguments);
    QFETCH(QByteArray, signal);
    QFETCH(double, offset);

    MediaSession session;
    Mpris mpris(&session, m_backend);
    // The track is 100 s long with every capability on, so each command is allowed and 72.5 s
    // falls within it.
    session.publish(QStringLiteral("t"), QStringLiteral("Song"), {}, {}, 100, true, true, true);
    session.setPosition(10);
    QTRY_COMPARE(mpris.ownedName(), Mpris::busName());
    QSignalSpy spy(&session, signal.constData());
    QSignalSpy raise(&session, &MediaSession::raiseRequested);

    QCOMPARE(call(kPlayer, method, arguments).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(spy.size(), 1);
    // Only seekRequested carries an argument; the other signals skip the offset check.
    if (!spy.first().isEmpty())
        QCOMPARE(spy.first().first().toDouble(), offset);

    // Raise on the root interface must reach the session in every row as well.
    QCOMPARE(call(kRoot, QStringLiteral("Raise")).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(raise.size(), 1);
}

void TestMpris::commandsThePlayerCannotDoAreIgnored()
{
    MediaSession session;
    Mpris mpris(&session, m_backend);
    // A link the inline player cannot play, first in the queue.
    session.publish(QStringLiteral("t"), QStringLiteral("Song"), {}, {}, 100, false, false, true);
    QTRY_COMPARE(mpris.ownedName(), Mpris::busName());
    QCOMPARE(property(kPlayer, QStringLiteral("CanPlay")).toBool(), false);
    QSignalSpy toggle(&session, &MediaSession::toggleRequested);
    QSignalSpy previous(&session, &MediaSession::previousRequested);
    QSignalSpy seek(&session, &MediaSession::seekRequested);

    // Each refused command still gets a normal reply, not an error, while no signal reaches the
    // session.
    QCOMPARE(call(kPlayer, QStringLiteral("PlayPause")).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(call(kPlayer, QStringLiteral("Previous")).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(call(kPlayer, QStringLiteral("Seek"), {qlonglong(1'000'000)}).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(toggle.size() + previous.size() + seek.size(), 0);

    // A position for the track that played before, or past this one's end, is out of date.
    session.publish(QStringLiteral("t"), QStringLiteral("Song"), {}, {}, 100, true, false, true);
    const QDBusObjectPath stale = Mpris::trackPath(QStringLiteral("earlier"));
    const QDBusObjectPath current = Mpris::trackPath(QStringLiteral("t"));
    QCOMPARE(call(kPlayer, QStringLiteral("SetPosition"), {QVariant::fromValue(stale), qlonglong(1'000'000)}).type(),
        QDBusMessage::ReplyMessage);
    // 101 s lies past the 100 s length; together with the stale track id before it, no seek may
    // come out.
    QCOMPARE(
        call(kPlayer, QStringLiteral("SetPosition"), {QVariant::fromValue(current), qlonglong(101'000'000)}).type(),
        QDBusMessage::ReplyMessage);
    QCOMPARE(seek.size(), 0);
}

void TestMpris::seekIsToldAsSeeked()
{
    MediaSession session;
    Mpris mpris(&session, m_backend);
    BusListener listener;
    QVERIFY(m_client.connect(
        QString(), Mpris::objectPath(), kPlayer, QStringLiteral("Seeked"), &listener, SLOT(seeked(qlonglong))));
    session.publish(QStringLiteral("t"), QStringLiteral("Song"), {}, {}, 100, true, true, true);
    QTRY_COMPARE(mpris.ownedName(), Mpris::busName());
    // Playing on moves the position without a Seeked; only the position after a seek is told.
    session.setPosition(10);
    // Seeks 5 s from 10 s. The Seeked signal waits for the session to report the new position, 15,
    // and the later 16 must not add another.
    QCOMPARE(call(kPlayer, QStringLiteral("Seek"), {qlonglong(5'000'000)}).type(), QDBusMessage::ReplyMessage);
    session.setPosition(15);
    session.setPosition(16);
    QTRY_COMPARE(listener.seeks, QList<qlonglong>{15'000'000});
}

void TestMpris::openingAnAddressIsRefused()
{
    MediaSession session;
    Mpris mpris(&session, m_backend);
    session.publish(QStringLiteral("t"), QStringLiteral("Song"), {}, {}, 0, true, false, false);
    QTRY_COMPARE(mpris.ownedName(), Mpris::busName());
    // OpenUri is answered with a NotSupported error rather than an empty reply.
    const QDBusMessage reply = call(kPlayer, QStringLiteral("OpenUri"), {QStringLiteral("https://example.com/a.mp3")});
    QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.NotSupported"));
}

void TestMpris::trackPathsAreValidAndDistinct()
{
    // These ids must map to distinct paths made only of letters, digits and underscores. They
    // include an empty id, NUL, control and quote characters, Cyrillic, both "_" and "_5f", an
    // existing D-Bus path and 2000 slashes.
    const QStringList ids{
        QStringLiteral("dQw4w9WgXcQ"),
        QStringLiteral("a/b/../c"),
        QString(),
        QStringLiteral("_"),
        QStringLiteral("_5f"),
        QStringLiteral("трек 1"),
        QStringLiteral("x y\n\t\"'<>%"),
        QString(QChar(0)),
        QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"),
        QString(2000, QLatin1Char('/')),
    };
    static const QRegularExpression valid(QStringLiteral("^/app/kavrel/track/[A-Za-z0-9_]+$"));
    QSet<QString> seen;
    for (const QString &id : ids) {
        const QString path = Mpris::trackPath(id).path();
        QVERIFY2(valid.match(path).hasMatch(), qPrintable(path));
        seen.insert(path);
    }
    // Equal counts mean no two ids produced the same path.
    QCOMPARE(seen.size(), ids.size());
}

void TestMpris::noBusDoesNothing()
{
    // Quietly: a program without a session bus says so in one debug line at most.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    // The address names a socket that does not exist, so the connection is never made.
    const QDBusConnection dead = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/kavrel-tests-no-bus"), QStringLiteral("kavrel-mpris-dead"));
    QVERIFY(!dead.isConnected());
    MediaSession session;
    Mpris mpris(&session, dead);
    session.publish(QStringLiteral("t"), QStringLiteral("Song"), {}, {}, 0, true, false, false);
    session.setPlaying(true);
    session.end();
    // Publishing, playing and ending against a dead connection leave no name owned and raise no
    // warning.
    QVERIFY(mpris.ownedName().isEmpty());
    QDBusConnection::disconnectFromBus(QStringLiteral("kavrel-mpris-dead"));
}

// Runs with a QCoreApplication only, without a GUI.
QTEST_GUILESS_MAIN(TestMpris)
#include "tst_mpris.moc"
