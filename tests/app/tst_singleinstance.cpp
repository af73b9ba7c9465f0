/*
 * Tests how a second start hands its arguments to the running one. collect turns arguments into
 * hand-over items. A queue holds items until someone listens. A real second process hands over to
 * a SingleInstance claimed in this test, and the last test checks which hand-overs ask to bring
 * the window forward. initTestCase points the XDG data, config and cache folders at a temporary
 * home, so this process and the started program agree on the library path.
 */
#include "app/SingleInstance.h"
#include "core/AppIdentity.h"
#include "data/HandOverQueue.h"
#include "data/Storage.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Lets QSignalSpy store the received list and lets value() read it back; initTestCase also
// registers it at run time.
Q_DECLARE_METATYPE(QList<HandOver>)

// A second start of the program hands what it was given to the running one and exits.
class TestSingleInstance : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private Q_SLOTS:
    void initTestCase()
    {
        qRegisterMetaType<QList<HandOver>>();
        // The same per-user folders for this process and the program it starts.
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toUtf8());
        applyAppIdentity();
    }

    void collectArguments()
    {
        // An upper-case extension is used, and the file is still taken as a backup.
        const QString backup = m_home.filePath(QStringLiteral("Shared.KAVREL"));
        QFile file(backup);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"app\":\"Kavrel\",\"videos\":[]}");
        file.close();
        // A browser's exported bookmarks are taken; another web page is not.
        const QByteArray exported
            = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><A HREF=\"https://vimeo.com/1\">A</A>\n";
        const QString bookmarks = m_home.filePath(QStringLiteral("bookmarks.htm"));
        QFile bookmarksFile(bookmarks);
        QVERIFY(bookmarksFile.open(QIODevice::WriteOnly));
        bookmarksFile.write(exported);
        bookmarksFile.close();
        const QString page = m_home.filePath(QStringLiteral("page.html"));
        QFile pageFile(page);
        QVERIFY(pageFile.open(QIODevice::WriteOnly));
        pageFile.write("<html><a href=\"https://vimeo.com/2\">B</a></html>");
        pageFile.close();
        const QList<HandOver> items = HandOverQueue::collect({QStringLiteral("https://youtu.be/dQw4w9WgXcQ"), backup,
            QStringLiteral("--verbose"), QStringLiteral("notes.txt"), m_home.filePath(QStringLiteral("missing.json")),
            QStringLiteral("HTTPS://x.y"), page, bookmarks});
        const QList<HandOver> expected{{QStringLiteral("https://youtu.be/dQw4w9WgXcQ"), false},
            {QStringLiteral("{\"app\":\"Kavrel\",\"videos\":[]}"), true}, {QString::fromUtf8(exported), true}};
        QCOMPARE(items, expected);
    }

    void pendingUntilSomeoneListens()
    {
        HandOverQueue queue;
        // Nobody is connected yet, so the started item waits as pending.
        QCoro::waitFor(queue.start({QStringLiteral("https://a.com/1")}));
        QCOMPARE(queue.takePending().size(), 1);
        // takePending hands the items out once and empties the queue.
        QVERIFY(queue.takePending().isEmpty());
        QList<HandOver> heard;
        connect(&queue, &HandOverQueue::arrived, this, [&](const HandOver &item) { heard.append(item); });
        // With a listener connected, deliver goes straight to it and nothing is kept pending.
        queue.deliver({QStringLiteral("https://a.com/2"), false});
        QCOMPARE(heard.size(), 1);
        QVERIFY(queue.takePending().isEmpty());
    }

    void secondStartHandsOver()
    {
        const QString libraryPath = libraryFilePath();
        SingleInstance first(libraryPath);
        // The claim must succeed, so that the started program finds a running instance and hands
        // over instead of opening.
        QVERIFY(first.claim());
        QSignalSpy received(&first, &SingleInstance::received);
        QSignalSpy forward(&first, &SingleInstance::activationAsked);

        const QString backup = m_home.filePath(QStringLiteral("Shared.kavrel"));
        QFile file(backup);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"app\":\"Kavrel\",\"videos\":[{\"url\":\"https://vimeo.com/1\"}]}");
        file.close();

        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The token the desktop gave the second start goes to the window it brings forward.
        env.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("token-of-the-second-start"));
        second.setProcessEnvironment(env);
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(binPath(QStringLiteral("kavrel")),
            {QStringLiteral("https://youtu.be/dQw4w9WgXcQ"), backup, QStringLiteral("ignored")});
        QVERIFY(second.waitForStarted());
        QVERIFY(received.wait(15000));
        // The second start must end by itself, normally and with code 0, once its items were
        // received.
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 15000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        // The first emission's first argument is the list of items handed over.
        const auto items = received.first().first().value<QList<HandOver>>();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0], (HandOver{QStringLiteral("https://youtu.be/dQw4w9WgXcQ"), false}));
        QVERIFY(items[1].isFile);
        QVERIFY(items[1].text.contains(QStringLiteral("vimeo.com/1")));
        QCOMPARE(forward.size(), 1);
        QCOMPARE(forward.first().first().toString(), QStringLiteral("token-of-the-second-start"));
    }

    // A start with nothing to hand over still brings the window forward; a tool that hands links
    // over (kavrelctl add) leaves the window where it is.
    void whoBringsTheWindowForward()
    {
        const QString libraryPath = libraryFilePath();
        SingleInstance first(libraryPath);
        QVERIFY(first.claim());
        QSignalSpy received(&first, &SingleInstance::received);
        QSignalSpy forward(&first, &SingleInstance::activationAsked);

        // With no items and {true, {}} as its last argument, the hand-over still emits received
        // with an empty list, plus one activationAsked with an empty token.
        QVERIFY(SingleInstance::handOver(libraryPath, {}, {true, {}}));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(forward.size(), 1);
        QCOMPARE(forward.first().first().toString(), QString());
        QVERIFY(received.first().first().value<QList<HandOver>>().isEmpty());

        // Uses the default last argument: the link arrives, but activationAsked stays at one.
        QVERIFY(SingleInstance::handOver(libraryPath, {{QStringLiteral("https://vimeo.com/2"), false}}));
        QTRY_COMPARE(received.size(), 2);
        QCOMPARE(forward.size(), 1);
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
