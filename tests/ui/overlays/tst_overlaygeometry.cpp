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
        // Top left: below, left edges aligned; it may reach 20 above the window's bottom.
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
                                       << 472.0;
        // 20 rows in a small window, room on neither side: from the window's top, over the anchor,
        // as tall as the window allows.
        QTest::addRow("long menu") << QRectF(100, 100, 40, 40) << QSizeF(500, 400) << 20 << false << 100.0 << 12.0
                                   << 368.0;
        // A tall card near the top of the window: 12 rows fit neither below nor above, so the
        // menu rises over the card just enough to show every row.
        QTest::addRow("tall card") << QRectF(300, 150, 240, 300) << QSizeF(1280, 800) << 12 << false << 300.0
                                   << 800.0 - 20 - 564 << 564.0;
        // Three rows over a point at the window's bottom: above, not cut.
        QTest::addRow("point at bottom") << QRectF(300, 790, 0, 0) << QSizeF(1280, 800) << 3 << true << 300.0
                                         << 782.0 << 640.0;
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
        // 12 rows fit below (12·46 + 12 = 564 < 800 − 12 − 200 − 8); one more row would not (it
        // rises over the anchor), but a separator (9) still does.
        const QRectF anchor(100, 160, 40, 40);
        QCOMPARE(OverlayGeometry::menu(anchor, 1000, 800, 12, 0).y, 208.0);
        QVERIFY(OverlayGeometry::menu(anchor, 1000, 800, 13, 0).y < anchor.bottom());
        QCOMPARE(OverlayGeometry::menu(anchor, 1000, 800, 12, 1).y, 208.0);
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
