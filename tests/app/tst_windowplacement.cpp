/*
 * Tests WindowPlacement in two ways. The static placeOnScreens is given a saved rectangle, the
 * current screen rectangles and a minimum size. It must return the rectangle to use, moved or
 * shrunk to fit, or an empty optional when the saved place cannot be used. An instance bound to a
 * QSettings store restores a QWindow before it is shown and later saves it. Three runs over one
 * INI file check that the normal geometry and the maximised state carry over.
 */
#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

// Lets QTest keep an optional rectangle in a data column.
Q_DECLARE_METATYPE(std::optional<QRect>)

// The window opens where it was left, as long as that place is still on a screen.
class TestWindowPlacement : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    // An empty expected optional means the saved place is dropped. In "hanging off the right",
    // 1500 + 1280 = 2780 passes 1920, so x becomes 1920 - 1280 = 640. In "mostly on the second",
    // 1800..3080 covers 120 px of the left screen and 1160 of the right, so the window moves onto
    // the right one at x 1920. A 320x400 screen still yields the 360x480 minimum, even though that
    // exceeds the screen.
    void placeOnScreens_data()
    {
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<std::optional<QRect>>("expected");

        const QRect left(0, 0, 1920, 1050);
        const QRect right(1920, 0, 2560, 1410);
        QTest::newRow("as it was") << QRect(100, 80, 1280, 800) << QList{left}
                                   << std::optional(QRect(100, 80, 1280, 800));
        QTest::newRow("on the second screen")
            << QRect(2200, 100, 1280, 800) << QList{left, right} << std::optional(QRect(2200, 100, 1280, 800));
        QTest::newRow("second screen gone") << QRect(2200, 100, 1280, 800) << QList{left} << std::optional<QRect>();
        QTest::newRow("no screens") << QRect(100, 80, 1280, 800) << QList<QRect>{} << std::optional<QRect>();
        QTest::newRow("never saved") << QRect() << QList{left} << std::optional<QRect>();
        QTest::newRow("hanging off the right")
            << QRect(1500, 200, 1280, 800) << QList{left} << std::optional(QRect(640, 200, 1280, 800));
        QTest::newRow("title bar above the screen")
            << QRect(100, -300, 1280, 800) << QList{left} << std::optional(QRect(100, 0, 1280, 800));
        QTest::newRow("mostly on the second")
            << QRect(1800, 100, 1280, 800) << QList{left, right} << std::optional(QRect(1920, 100, 1280, 800));
        QTest::newRow("larger than a smaller screen now")
            << QRect(0, 0, 2560, 1410) << QList{QRect(0, 0, 1366, 740)} << std::optional(QRect(0, 0, 1366, 740));
        QTest::newRow("screen smaller than the minimum")
            << QRect(0, 0, 800, 600) << QList{QRect(0, 0, 320, 400)} << std::optional(QRect(0, 0, 360, 480));
    }

    void placeOnScreens()
    {
        QFETCH(QRect, saved);
        QFETCH(QList<QRect>, screens);
        QFETCH(std::optional<QRect>, expected);
        // The third argument is the minimum size that the last data row checks.
        QCOMPARE(WindowPlacement::placeOnScreens(saved, screens, QSize(360, 480)), expected);
    }

    // What one run saves, the next one restores: the normal place, and the maximised state.
    void savedAndRestored()
    {
        const QString path = m_dir.filePath(QStringLiteral("settings.ini"));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Offset inside the primary screen's available area, so the place stays on a screen and
        // comes back unchanged.
        const QRect place(screen.x() + 40, screen.y() + 30, 400, 500);
        {
            QSettings store(path, QSettings::IniFormat);
            QWindow window;
            window.resize(300, 300);
            WindowPlacement placement(store);
            placement.restore(&window);
            window.show();
            window.setGeometry(place);
            // Waits, since the window system may apply the new geometry only after the call
            // returns.
            QTRY_COMPARE(window.geometry(), place);
            // save takes no window; it works on the one handed to restore.
            placement.save();
        }
        {
            QSettings store(path, QSettings::IniFormat);
            QWindow window;
            WindowPlacement placement(store);
            placement.restore(&window);
            QCOMPARE(window.geometry(), place);
            QVERIFY(!(window.windowStates() & Qt::WindowMaximized));
            window.show();
            window.setWindowStates(Qt::WindowMaximized);
            // Saving while maximised must keep the normal place from the first run rather than
            // store the maximised size.
            placement.save();
        }
        QSettings store(path, QSettings::IniFormat);
        QWindow window;
        WindowPlacement placement(store);
        placement.restore(&window);
        QVERIFY(window.windowStates() & Qt::WindowMaximized);
        // Unmaximised, it goes back to where it was before.
        QCOMPARE(store.value(QStringLiteral("window/geometry")).toRect(), place);
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
