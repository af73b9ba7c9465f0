/*
 * Tests the Kavrel controls KText, InkButton, GlassPill, DurationBadge and GlassChip, each built
 * from a QML snippet inside one shared QQuickView. make() compiles a snippet with the QtQuick and
 * Kavrel imports and attaches the result to the view's content item; each test owns its item
 * through a unique_ptr. One data-driven test compares the font of the single label in each control
 * against its TextStyles spec. The other presses and holds, then clicks quickly, and counts the
 * tapped and longPressed signals.
 */
#include "theme/TextStyles.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

void qml_register_types_Kavrel();

// Common controls: styled texts drawn at another size keep their style's weight and spacing, and
// a control held down without a long-press action still taps.
class TestControls : public QObject
{
    Q_OBJECT

    QQuickView *m_view = nullptr;

    // Builds a piece of QML inside the view's root item.
    QQuickItem *make(const QByteArray &qml)
    {
        QQmlComponent component(m_view->engine());
        // An empty URL, so the snippet has no base location; only module imports can resolve.
        component.setData("import QtQuick\nimport Kavrel\n" + qml, QUrl());
        auto *item = qobject_cast<QQuickItem *>(component.create());
        if (!item) {
            // A compile failure logs its errors as a warning, which also fails the test under the
            // warning pattern.
            qWarning() << component.errorString();
            return nullptr;
        }
        // The visual parent puts the item into the scene, which gives it geometry and mouse input.
        item->setParentItem(m_view->contentItem());
        // With the QObject parent also set, deleting the item through the unique_ptr detaches it
        // from that parent first.
        item->setParent(m_view->contentItem());
        return item;
    }

    // Unlike a visibility-pruned walk, this collects hidden texts as well.
    static QList<QQuickItem *> texts(QQuickItem *item)
    {
        QList<QQuickItem *> found;
        if (item->inherits("QQuickText"))
            found.append(item);
        for (QQuickItem *child : item->childItems())
            found += texts(child);
        return found;
    }

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qml_register_types_Kavrel();
        m_view = new QQuickView;
        m_view->resize(400, 300);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view));
    }

    void cleanupTestCase() { delete m_view; }

    void sizedStylesKeepTheirWeight_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("size");
        QTest::addRow("a sized text") << QByteArray(
            "KText { text: 'Удалить'; textStyle: TextStyle.TitleMedium; textSize: 16 }")
                                      << int(TextStyle::TitleMedium) << 16;
        QTest::addRow("a text at its own size")
            << QByteArray("KText { text: 'x'; textStyle: TextStyle.LabelSmall }") << int(TextStyle::LabelSmall) << 11;
        QTest::addRow("ink button") << QByteArray("InkButton { label: 'Начать' }") << int(TextStyle::TitleSmall) << 16;
        QTest::addRow("pill in its label style")
            << QByteArray("GlassPill { label: 'Отмена'; pillHeight: 40 }") << int(TextStyle::LabelLarge) << 15;
        QTest::addRow("pill in a given style")
            << QByteArray("GlassPill { label: 'Готово'; textStyle: TextStyle.TitleMedium }")
            << int(TextStyle::TitleMedium) << 17;
        QTest::addRow("duration") << QByteArray("DurationBadge { text: '1:05' }") << int(TextStyle::LabelMedium) << 12;
        QTest::addRow("compact duration")
            << QByteArray("DurationBadge { text: '1:05'; compact: true }") << int(TextStyle::LabelSmall) << 10;
    }
    void sizedStylesKeepTheirWeight()
    {
        QFETCH(QByteArray, qml);
        QFETCH(int, style);
        QFETCH(int, size);
        std::unique_ptr<QQuickItem> item(make(qml));
        QVERIFY(item);
        // The label, not the glyphs beside it (icons are texts of their own font).
        QList<QQuickItem *> found = texts(item.get());
        // Drops icon glyphs, recognised by "Icons" in their font family.
        found.removeIf(
            [](QQuickItem *text) { return text->property("font").value<QFont>().family().contains(u"Icons"); });
        QCOMPARE(found.size(), 1);
        const QFont font = found[0]->property("font").value<QFont>();
        const TextStyles::Spec spec = TextStyles::spec(TextStyle::Style(style));
        QCOMPARE(font.pixelSize(), size);
        QCOMPARE(font.weight(), QFont::Weight(spec.weight));
        // Kept in 64ths of a pixel.
        QVERIFY2(qAbs(font.letterSpacing() - spec.letterSpacing) <= 1.0 / 64,
            qPrintable(QString::number(font.letterSpacing())));
        // The spec's display flag chooses between the display family and the text family.
        QCOMPARE(font.family(), spec.display ? TextStyles::display : TextStyles::text);
    }

    // Holding a control that has no long-press action still taps it on release; one that has a
    // long-press action runs that instead.
    void holdingTapsUnlessLongPressIsGiven_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<int>("taps");
        QTest::addColumn<int>("longPresses");
        QTest::addRow("chip") << QByteArray("GlassChip { label: 'Еда' }") << 1 << 0;
        QTest::addRow("chip with a long press")
            << QByteArray("GlassChip { label: 'Еда'; longPressable: true }") << 0 << 1;
        QTest::addRow("pill") << QByteArray("GlassPill { label: 'Отмена' }") << 1 << 0;
    }
    void holdingTapsUnlessLongPressIsGiven()
    {
        QFETCH(QByteArray, qml);
        QFETCH(int, taps);
        QFETCH(int, longPresses);
        std::unique_ptr<QQuickItem> item(make(qml));
        QVERIFY(item);
        QSignalSpy tapped(item.get(), SIGNAL(tapped()));
        QSignalSpy held(item.get(), SIGNAL(longPressed()));
        // The item's centre in scene coordinates, used as the view position for the mouse events.
        const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mousePress(m_view, Qt::LeftButton, {}, centre);
        // An 800 ms hold is long enough here for the long-pressable chip to emit longPressed.
        QTest::qWait(800);
        QTest::mouseRelease(m_view, Qt::LeftButton, {}, centre);
        QCOMPARE(tapped.count(), taps);
        QCOMPARE(held.count(), longPresses);
        // A quick click taps in every case.
        QTest::mouseClick(m_view, Qt::LeftButton, {}, centre);
        // The quick click adds exactly one tap to whatever the hold produced.
        QCOMPARE(tapped.count(), taps + 1);
    }
};

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
