/*
 * Drives the first launch through the real QML window and then a simulated restart. Each call to
 * open() builds the whole chain of prefs, library, nav, services and engine over files in one
 * temporary directory, so a later call reads what an earlier one left there. The test clicks the
 * start item on the first window, checks that the shell has replaced it and that prefs record
 * onboarding, then destroys that window. A second window built over the same files must then open
 * straight on the shell.
 */
#include "app/AppServices.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

// Registers the Kavrel QML types; initTestCase calls it before any engine loads Main.qml.
void qml_register_types_Kavrel();

// The first-run gate: Welcome until "Начать", the shell from then on, also after a restart.
class TestFirstRun : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Members are destroyed in reverse order, so the engine goes first, then the services, and
    // only then the objects the services point at.
    struct Window
    {
        std::unique_ptr<Prefs> prefs;
        std::unique_ptr<Library> library;
        std::unique_ptr<Nav> nav;
        std::unique_ptr<AppServices> services;
        std::unique_ptr<QQmlApplicationEngine> engine;

        // Null if loading failed or the first root object is not a window; value(0) gives null on
        // an empty list, which the QVERIFY on the window catches.
        QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(engine->rootObjects().value(0)); }
        QQuickItem *find(const char *name) const { return window()->findChild<QQuickItem *>(QLatin1String(name)); }
    };

    std::unique_ptr<Window> open()
    {
        auto w = std::make_unique<Window>();
        // Both paths lie in m_dir, which lives as long as the test object, so the second open()
        // finds the settings the first one saved.
        w->prefs.reset(Prefs::load(m_dir.filePath(QStringLiteral("settings.ini"))));
        w->library = std::make_unique<Library>(m_dir.filePath(QStringLiteral("kavrel-library.json")));
        w->nav = std::make_unique<Nav>();
        w->services = std::make_unique<AppServices>(w->prefs.get(), w->library.get(), w->nav.get());
        w->engine = std::make_unique<QQmlApplicationEngine>();
        // Set before load so the root object already has services when it is created.
        w->engine->setInitialProperties({{QStringLiteral("services"), QVariant::fromValue(w->services.get())}});
        w->engine->load(QUrl(QStringLiteral("qrc:/Kavrel/Main.qml")));
        return w;
    }

private Q_SLOTS:
    void initTestCase() { qml_register_types_Kavrel(); }

    // Binding loops, missing properties and unknown types all print warnings. (Set per test
    // function: in this Qt a filter set in initTestCase ends with it.)
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void welcomeThenShellThenShellAgain()
    {
        {
            // The inner block ends this window's objects before the next open(), so the second
            // launch has only the settings file to tell it onboarding is done.
            auto w = open();
            QVERIFY(w->window());
            QVERIFY(QTest::qWaitForWindowExposed(w->window()));
            QQuickItem *start = w->find("startButton");
            QVERIFY(start);
            QVERIFY(!w->find("shell"));
            // mouseClick takes window coordinates, so the item's centre is mapped to the scene
            // first.
            const QPointF centre = start->mapToScene(QPointF(start->width() / 2, start->height() / 2));
            QTest::mouseClick(w->window(), Qt::LeftButton, {}, centre.toPoint());
            // Polled, because the swap from Welcome to the shell need not happen within the click.
            QTRY_VERIFY(w->find("shell"));
            QVERIFY(!w->find("startButton"));
            QVERIFY(w->prefs->onboarded());
        }
        auto again = open();
        QVERIFY(QTest::qWaitForWindowExposed(again->window()));
        QVERIFY(again->find("shell"));
        QVERIFY(!again->find("startButton"));
    }
};

QTEST_MAIN(TestFirstRun)
#include "tst_firstrun.moc"
