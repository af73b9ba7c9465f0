/*
 * A single Qt test checks that a HandOverReceiver drains the hand-overs already queued when its
 * component completes, then handles later deliveries as they come. Items marked true go to
 * Imports, which reports through its notice signal, and items marked false come back as
 * linkArrived. Services and imports must be set before componentComplete, because nothing is taken
 * before it.
 */
#include "app/AppServices.h"
#include "core/L10n.h"
#include "files/Imports.h"
#include "shell/HandOverReceiver.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// What the program is handed reaches the shell: waiting items first, then each as it comes.
class TestHandOverReceiver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void takesPendingThenListens()
    {
        // Russian is chosen first so the notice texts compared below come out in Russian.
        L10n::resolve(QStringLiteral("ru"));
        QTemporaryDir dir;
        Prefs prefs(dir.filePath(QStringLiteral("settings.ini")));
        Library library(dir.filePath(QStringLiteral("lib.json")));
        library.setSaveDelay(std::chrono::hours(1));
        Nav nav;
        AppServices services(&prefs, &library, &nav);
        HandOverQueue queue;
        services.setHandOvers(&queue);
        // This is delivered before the receiver exists, so it waits in the queue until
        // componentComplete takes it.
        queue.deliver({QStringLiteral("{\"app\":\"Kavrel\",\"videos\":[{\"url\":\"https://vimeo.com/1\"}]}"), true});

        Imports imports;
        imports.setLibrary(&library);
        HandOverReceiver receiver;
        QSignalSpy notices(&imports, &Imports::notice);
        QSignalSpy links(&receiver, &HandOverReceiver::linkArrived);
        receiver.setServices(&services);
        receiver.setImports(&imports);
        QVERIFY(!imports.busy()); // nothing before the screen is complete
        receiver.componentComplete();
        QVERIFY(imports.busy());
        // QTRY is used because the import finishes later; busy() was true just before.
        QTRY_COMPARE(notices.count(), 1);
        QCOMPARE(notices[0][0].toString(), QStringLiteral("Добавлено 1 видео"));
        QCOMPARE(library.videos().size(), size_t(1));

        // An item not marked as a backup comes straight back as a link, so there is no wait.
        queue.deliver({QStringLiteral("https://youtu.be/dQw4w9WgXcQ"), false});
        QCOMPARE(links.count(), 1);
        QCOMPARE(links[0][0].toString(), QStringLiteral("https://youtu.be/dQw4w9WgXcQ"));
        // Text marked as a backup that isn't one still goes to Imports, which answers with a
        // refusal notice.
        queue.deliver({QStringLiteral("not a backup"), true});
        QTRY_COMPARE(notices.count(), 2);
        QCOMPARE(notices[1][0].toString(), QStringLiteral("Это не резервная копия Kavrel"));
        // The receiver took every delivery, the one queued first included.
        QVERIFY(queue.takePending().isEmpty());
    }
};

QTEST_MAIN(TestHandOverReceiver)
#include "tst_handoverreceiver.moc"
