#include "core/AppIdentity.h"
#include "data/LibraryLock.h"
#include "data/Storage.h"
#include "support/TestPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// The real program, ended from outside as the desktop ends it (log-out, shut-down, `kill`, Ctrl+C
// in a terminal): it leaves the ordinary way, so what it was handed just before is in the library
// file and the library's lock is gone.
class TestQuitRequests : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    static QProcess *program(QObject *parent, const QStringList &args)
    {
        auto *process = new QProcess(parent);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        // Whatever the program asks the web goes to a port on this machine where nobody listens.
        env.insert(QStringLiteral("KAVREL_TEST_NETWORK"), QStringLiteral("127.0.0.1:9"));
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(binPath(QStringLiteral("kavrel")), args);
        return process;
    }

private Q_SLOTS:
    void initTestCase()
    {
#ifndef Q_OS_UNIX
        QSKIP("the requests to quit here are POSIX signals");
#endif
        // The same per-user folders for this process and the program it starts.
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toUtf8());
        applyAppIdentity();
        // Past the first-run screen, sharing off: the window opens on the library.
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
            QCoreApplication::applicationName());
        settings.setValue(QStringLiteral("onboarded"), true);
        settings.setValue(QStringLiteral("nearby.enabled"), false);
    }

    void handedOverThenEnded_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("handOver");
        for (const auto &[name, number] : {std::pair{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}}) {
            QTest::addRow("%s after a later start's hand-over", name) << number << true;
            QTest::addRow("%s while starting with a backup", name) << number << false;
        }
    }
    void handedOverThenEnded()
    {
        QFETCH(int, signal);
        QFETCH(bool, handOver);
        const QString library = libraryFilePath();
        QFile::remove(library);
        const QString backup = m_home.filePath(QStringLiteral("Shared.kavrel"));
        QFile file(backup);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("{\"app\":\"Kavrel\",\"videos\":[{\"url\":\"https://vimeo.com/76979871\",\"title\":\"Из копии\","
                   "\"category\":\"travel\"}]}");
        file.close();

        QProcess *first = program(this, handOver ? QStringList{} : QStringList{backup});
        QVERIFY(first->waitForStarted());
        // The lock is taken once the program listens for requests to quit.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(LibraryLock::lockPath(library)), 15000);
        if (handOver) {
            QProcess *second = program(this, {backup});
            QVERIFY(second->waitForFinished(15000));
            QCOMPARE(second->exitStatus(), QProcess::NormalExit);
            QCOMPARE(second->exitCode(), 0);
        }
        QVERIFY(::kill(pid_t(first->processId()), signal) == 0);

        QVERIFY(first->waitForFinished(30000));
        QCOMPARE(first->exitStatus(), QProcess::NormalExit);
        QCOMPARE(first->exitCode(), 0);
        QFile written(library);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().contains("vimeo.com/76979871"));
        QVERIFY(!QFileInfo::exists(LibraryLock::lockPath(library)));
    }
};

QTEST_GUILESS_MAIN(TestQuitRequests)
#include "tst_quitrequests.moc"
