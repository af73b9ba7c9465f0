// Without a usable Avahi daemon the nearby service still starts: the server takes transfers from
// peers that know its address, nobody is listed, and the log says why discovery is off.
#include "services/nearby/Nearby.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList nearbyLog;
QtMessageHandler previousHandler = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && context.category && QByteArrayView(context.category) == "kavrel.nearby")
        nearbyLog.append(message);
    previousHandler(type, context, message);
}

} // namespace

class TestNearbyNoDaemon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        // The bus library reads the address once per process: every case uses this one, with or
        // without a bus listening there.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + m_dir.filePath(u"bus"_qs).toLocal8Bit());
        previousHandler = qInstallMessageHandler(collect);
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(previousHandler);
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.terminate();
            m_bus.waitForFinished();
        }
    }

    void startsWithoutDiscovery_data()
    {
        QTest::addColumn<bool>("withBus");
        // In this order: the bus, once started, stays for the rest.
        QTest::addRow("no system bus") << false;
        QTest::addRow("a system bus without the Avahi daemon") << true;
    }

    void startsWithoutDiscovery()
    {
        QFETCH(bool, withBus);
        if (withBus) {
            // A private bus of the current user, on no network: the daemon's name has no owner.
            m_bus.start(u"dbus-daemon"_qs,
                {u"--session"_qs, u"--nofork"_qs, u"--print-address"_qs,
                    u"--address=unix:path="_qs + m_dir.filePath(u"bus"_qs)});
            if (!m_bus.waitForReadyRead(10000))
                QSKIP("dbus-daemon cannot be started here");
        }
        nearbyLog.clear();
        Nearby nearby(DnsSd::platform());
        nearby.start(u"0123456789abcdef"_qs, u"Lonely"_qs);

        QVERIFY(nearby.running());
        QVERIFY(nearby.server().isListening());
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, nearby.server().port());
        QVERIFY(socket.waitForConnected(5000));
        QTest::qWait(200);
        QVERIFY(nearby.devices().isEmpty());

        QVERIFY2(!nearbyLog.isEmpty(), "no warning was logged");
        for (const QString &line : std::as_const(nearbyLog))
            QCOMPARE(line, u"Kavrel nearby: the Avahi daemon is not running"_qs);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_bus;
};

QTEST_GUILESS_MAIN(TestNearbyNoDaemon)
#include "tst_nearbynodaemon.moc"
