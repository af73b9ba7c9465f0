#include "support/WindowFixture.h"

#include <QTemporaryDir>
#include <QTest>

// The first-run gate: Welcome until "Начать", the shell from then on, also after a restart.
class TestFirstRun : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The program started over the settings and library in m_dir, as the user left them.
    std::unique_ptr<WindowFixture> start()
    {
        return std::make_unique<WindowFixture>(
            WindowFixture::Options{.folder = m_dir.path(), .onboarded = false, .language = {}});
    }

private Q_SLOTS:
    // Binding loops, missing properties and unknown types all print warnings. (Set per test
    // function: in this Qt a filter set in initTestCase ends with it.)
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void welcomeThenShellThenShellAgain()
    {
        {
            auto w = start();
            QVERIFY(w->open());
            QQuickItem *start = w->find("startButton");
            QVERIFY(start);
            QVERIFY(!w->find("shell"));
            w->click(start);
            QTRY_VERIFY(w->find("shell"));
            QVERIFY(!w->find("startButton"));
            QVERIFY(w->prefs()->onboarded());
        }
        auto again = start();
        QVERIFY(again->open());
        QVERIFY(again->find("shell"));
        QVERIFY(!again->find("startButton"));
    }
};

QTEST_MAIN(TestFirstRun)
#include "tst_mainwindow.moc"
