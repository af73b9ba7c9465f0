#include "overlays/OverlayGeometry.h"

#include <QTest>

// Where menus, sheets and the side pane go.
class TestOverlayGeometry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void menus_data()
    {
        QTest::addColumn<QRectF>("anchor");
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("above");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("maxHeight");
        // Top left: below, left edges aligned; max height window − bottom − 20.
        QTest::addRow("top left") << QRectF(100, 50, 40, 40) << QSizeF(1000, 800) << 5 << false << 100.0 << 98.0
                                  << 690.0 - 50;
        // Near the right edge: right edges aligned, then kept inside.
        QTest::addRow("right edge") << QRectF(940, 50, 40, 40) << QSizeF(1000, 800) << 5 << false << 720.0 << 98.0
                                    << 640.0;
        // Lower quarter: above, its bottom 8 above the anchor.
        QTest::addRow("lower quarter") << QRectF(100, 700, 40, 40) << QSizeF(1000, 800) << 5 << true << 100.0
                                       << 692.0 << 640.0;
        // A point at the far left: the left edge is held 12 in.
        QTest::addRow("point at left") << QRectF(2, 300, 0, 0) << QSizeF(1000, 800) << 3 << false << 12.0 << 308.0
                                       << 480.0;
        // 20 rows in a small window: above, and never shorter than 120.
        QTest::addRow("long menu") << QRectF(100, 100, 40, 40) << QSizeF(500, 400) << 20 << true << 100.0 << 92.0
                                   << 120.0;
    }

    void menus()
    {
        QFETCH(QRectF, anchor);
        QFETCH(QSizeF, window);
        QFETCH(int, rows);
        QFETCH(bool, above);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, maxHeight);
        const auto place = OverlayGeometry::menu(anchor, window.width(), window.height(), rows, 0);
        QCOMPARE(place.above, above);
        QCOMPARE(place.x, x);
        QCOMPARE(place.y, y);
        QCOMPARE(place.maxHeight, maxHeight);
    }

    void separatorsCountLessThanRows()
    {
        // 12 rows fit below (12·46 + 12 = 564 < 800 − 12 − 200 − 8); one more row would not, but
        // four separators (36) still do.
        const QRectF anchor(100, 160, 40, 40);
        QVERIFY(!OverlayGeometry::menu(anchor, 1000, 800, 12, 0).above);
        QVERIFY(OverlayGeometry::menu(anchor, 1000, 800, 13, 0).above);
        QVERIFY(!OverlayGeometry::menu(anchor, 1000, 800, 12, 1).above);
    }

    void sheetsAndPane()
    {
        QVERIFY(OverlayGeometry::isDialog(700));
        QVERIFY(!OverlayGeometry::isDialog(699));
        QCOMPARE(OverlayGeometry::sheetMaxHeight(700, 1000, false), 880.0);
        QCOMPARE(OverlayGeometry::sheetMaxHeight(699, 1000, false), 900.0);
        QCOMPARE(OverlayGeometry::sheetMaxHeight(699, 1000, true), 940.0);
        QVERIFY(OverlayGeometry::isWide(900));
        QVERIFY(!OverlayGeometry::isWide(899));
        QCOMPARE(OverlayGeometry::paneWidth(1000), 400.0);
        QCOMPARE(OverlayGeometry::paneWidth(920), 380.0);
        QCOMPARE(OverlayGeometry::paneWidth(1600), 560.0);
    }
};

QTEST_GUILESS_MAIN(TestOverlayGeometry)
#include "tst_overlaygeometry.moc"
