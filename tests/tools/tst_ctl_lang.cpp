/*
 * Runs the built kavrelctl once per row of a table of argument lists. For each run it checks the
 * exit code and that stderr contains an expected fragment. For a successful run it also checks
 * that stdout begins with the usage text.
 */
#include "support/TestPaths.h"

#include <QProcess>
#include <QTest>

// kavrelctl's global --lang option: it comes before the command and takes one of the three languages.
class TestCtlLang : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lang_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stderrHas");
        QTest::addRow("en before help") << QStringList{"--lang", "en", "--help"} << 0 << "";
        QTest::addRow("joined form") << QStringList{"--lang=uk", "--help"} << 0 << "";
        // A valid language lets parsing go on, so the error comes from the command lookup.
        QTest::addRow("ru, then the command is looked up")
            << QStringList{"--lang", "ru", "nosuchcommand"} << 2 << "unknown command 'nosuchcommand'";
        QTest::addRow("unsupported language") << QStringList{"--lang", "de", "check"} << 2 << "--lang takes";
        // Values are case-sensitive: "EN" is refused like "de".
        QTest::addRow("joined unsupported") << QStringList{"--lang=EN", "check"} << 2 << "--lang takes";
        QTest::addRow("missing value") << QStringList{"--lang"} << 2 << "--lang takes";
        QTest::addRow("no command after it") << QStringList{"--lang", "en"} << 2 << "Usage:";
    }

    void lang()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, stderrHas);
        QProcess ctl;
        ctl.start(binPath(QStringLiteral("kavrelctl")), args);
        QVERIFY(ctl.waitForFinished(30000));
        // Only after a normal exit is the exit code meaningful.
        QCOMPARE(ctl.exitStatus(), QProcess::NormalExit);
        const QString err = QString::fromUtf8(ctl.readAllStandardError());
        QCOMPARE(ctl.exitCode(), exitCode);
        // An empty stderrHas is contained in any text, so those rows check only the exit code
        // here.
        QVERIFY2(err.contains(stderrHas), qPrintable(err));
        if (exitCode == 0)
            QVERIFY(ctl.readAllStandardOutput().startsWith("Usage: kavrelctl"));
    }
};

QTEST_GUILESS_MAIN(TestCtlLang)
#include "tst_ctl_lang.moc"
