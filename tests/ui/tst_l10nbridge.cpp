/*
 * Each row evaluates one trf call on a bridge exposed to a JS engine, with Russian resolved, and
 * compares the returned string.
 */
#include "L10nBridge.h"
#include "core/L10n.h"

#include <QJSEngine>
#include <QTest>

// Texts with values from QML: the values fill their placeholders in the caller's order.
class TestL10nBridge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void trfKeepsTheCallersOrder_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("text");
        // Keys are filled in the order the object lists them, so text one key puts in is filled
        // again by later keys: b gives '{a} / {a}', then a gives 'x / x'; the next row reverses
        // this to 'y / y'.
        QTest::newRow("later name first") << u"trf('{b} / {a}', { b: '{a}', a: 'x' })"_qs << u"x / x"_qs;
        QTest::newRow("earlier name first") << u"trf('{b} / {a}', { a: '{b}', b: 'y' })"_qs << u"y / y"_qs;
        QTest::newRow("numbers as text") << u"trf('Импорт… {n} из {total}', { n: 3, total: 10 })"_qs
                                         << u"Импорт… 3 из 10"_qs;
        QTest::newRow("a missing value leaves its placeholder")
            << u"trf('{n} из {total}', { n: 1 })"_qs << u"1 из {total}"_qs;
    }

    void trfKeepsTheCallersOrder()
    {
        QFETCH(QString, call);
        QFETCH(QString, text);
        L10n::resolve(QStringLiteral("ru"));
        QJSEngine engine;
        L10nBridge bridge;
        engine.globalObject().setProperty(u"bridge"_qs, engine.newQObject(&bridge));
        // The bridge lives on the stack, so C++ ownership keeps the engine from deleting it.
        QJSEngine::setObjectOwnership(&bridge, QJSEngine::CppOwnership);
        const QJSValue out = engine.evaluate(u"bridge."_qs + call);
        QVERIFY2(!out.isError(), qPrintable(out.toString()));
        QCOMPARE(out.toString(), text);
    }
};

QTEST_MAIN(TestL10nBridge)
#include "tst_l10nbridge.moc"
