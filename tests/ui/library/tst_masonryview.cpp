#include "library/MasonryLayout.h"
#include "library/MasonryView.h"

#include <QFontMetricsF>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTest>
#include <random>

void qml_register_types_Kavrel();

namespace {

// Polished by hand, one step at a time.
class PolishedView : public MasonryView
{
public:
    using MasonryView::updatePolish;
};

} // namespace

// The masonry grid: how many columns, where each card goes, and that only the cards near the
// visible band exist, recycled while scrolling.
class TestMasonry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qml_register_types_Kavrel(); }

    void columns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::addRow("0") << 0.0 << 2;
        QTest::addRow("559") << 559.0 << 2;
        QTest::addRow("560") << 560.0 << 3;
        QTest::addRow("919") << 919.0 << 3;
        QTest::addRow("920") << 920.0 << 4;
        QTest::addRow("1839") << 1839.0 << 7;
        QTest::addRow("1840") << 1840.0 << 8;
        QTest::addRow("5000") << 5000.0 << 8;
    }

    void columns()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QCOMPARE(MasonryLayout::columnsFor(width), columns);
    }

    void eachCardGoesBelowTheShortestColumn()
    {
        // Three columns 100 wide with 10 between; caption 20; tall, wide, wide, wide, square.
        MasonryLayout layout;
        layout.place({0.5, 2.0, 2.0, 2.0, 1.0}, 320, 10, 20);
        QCOMPARE(layout.columns(), 2); // 320 is below 560
        layout.place({0.5, 2.0, 2.0, 2.0, 1.0}, 700, 10, 20);
        QCOMPARE(layout.columns(), 3);
        const double w = (700 - 20) / 3.0;
        QCOMPARE(layout.cellWidth(), w);
        QCOMPARE(layout.rect(0), QRectF(0, 0, w, w / 0.5 + 20));
        QCOMPARE(layout.rect(1), QRectF(w + 10, 0, w, w / 2 + 20));
        QCOMPARE(layout.rect(2), QRectF(2 * (w + 10), 0, w, w / 2 + 20));
        // Columns 1 and 2 tie as shortest: the left one takes the card.
        QCOMPARE(layout.column(3), 1);
        QCOMPARE(layout.rect(3).top(), w / 2 + 20 + 10);
        QCOMPARE(layout.column(4), 2);
        QCOMPARE(layout.contentHeight(), w / 0.5 + 20);
    }

    // A title wider than the card takes a second line, and the card grows by it.
    void wideTitlesTakeTwoLines()
    {
        MasonryLayout layout;
        const double w = (700 - 20) / 3.0;
        const MasonryLayout::Caption caption{62, 20, {w - 1, w + 1, 3 * w, w}};
        layout.place({1.0, 1.0, 1.0, 1.0}, 700, 10, caption);
        QCOMPARE(layout.lines(0), 1);
        QCOMPARE(layout.lines(1), 2);
        QCOMPARE(layout.lines(2), 2);
        QCOMPARE(layout.rect(0).height(), w + 62);
        QCOMPARE(layout.rect(1).height(), w + 82);
        // The fourth goes under the first, the column the second line left shortest.
        QCOMPARE(layout.column(3), 0);
        // Placing from a card reads the widths too.
        MasonryLayout partial;
        partial.place({1.0, 1.0, 1.0, 1.0}, 700, 10, MasonryLayout::Caption{62, 20, {w - 1, w - 1, w - 1, w - 1}});
        partial.placeFrom({1.0, 1.0, 1.0, 1.0}, 1, 700, 10, caption);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(partial.rect(i), layout.rect(i));
    }

    // Left and Right go to the card level with this one in the next column, never around the grid.
    void theCardBesideIsInTheNextColumn()
    {
        MasonryLayout layout;
        // Three columns: a tall card at the left, two short ones in each of the others.
        layout.place({0.5, 2.0, 2.0, 2.0, 2.0, 1.0}, 700, 10, 20);
        QCOMPARE(layout.columns(), 3);
        QCOMPARE(layout.column(3), 1);
        QCOMPARE(layout.column(4), 2);
        QCOMPARE(layout.beside(0, -1), -1);
        QCOMPARE(layout.beside(2, 1), -1);
        QCOMPARE(layout.beside(1, -1), 0);
        QCOMPARE(layout.beside(1, 1), 2);
        QCOMPARE(layout.beside(3, 1), 4);
        QCOMPARE(layout.beside(4, -1), 3);
        // From the tall card: the card level with its middle, not the first of the next column.
        QCOMPARE(layout.beside(0, 1), 3);
        QCOMPARE(layout.beside(3, -1), 0);
        QCOMPARE(layout.beside(-1, 1), -1);
    }

    void aBandFindsExactlyTheCardsThatReachIntoIt()
    {
        MasonryLayout layout;
        std::vector<double> aspects;
        for (int i = 0; i < 2000; ++i)
            aspects.push_back(0.75 + (i * 37 % 100) / 100.0);
        layout.place(aspects, 1200, 16, 60);
        for (const double top : {0.0, 5000.0, layout.contentHeight() - 300}) {
            const std::vector<int> found = layout.visible(top, top + 800);
            std::vector<int> expected;
            for (int i = 0; i < layout.count(); ++i)
                if (layout.rect(i).bottom() >= top && layout.rect(i).top() <= top + 800)
                    expected.push_back(i);
            QCOMPARE(found, expected);
        }
    }

    void placingFromACardAgreesWithPlacingEverything_data()
    {
        QTest::addColumn<int>("seed");
        for (int seed = 1; seed <= 6; ++seed)
            QTest::addRow("seed %d", seed) << seed;
    }

    // An inserted, removed or reshaped card places only the cards from it on; the result must be
    // the grid that placing every card gives.
    void placingFromACardAgreesWithPlacingEverything()
    {
        QFETCH(int, seed);
        std::mt19937 random{uint(seed)};
        std::uniform_real_distribution<double> shape(0.5, 2.2);
        std::vector<double> aspects(size_t(300 + seed * 50));
        for (double &a : aspects)
            a = shape(random);
        MasonryLayout partial;
        partial.place(aspects, 1180, 16, 60);
        for (int step = 0; step < 40; ++step) {
            size_t from = random() % (aspects.size() + 1);
            switch (random() % 3) {
            case 0:
                aspects.insert(aspects.begin() + qsizetype(from), shape(random));
                break;
            case 1:
                if (from < aspects.size())
                    aspects.erase(aspects.begin() + qsizetype(from));
                break;
            default:
                if (from < aspects.size())
                    aspects[from] = shape(random);
                break;
            }
            partial.placeFrom(aspects, from, 1180, 16, 60);
            MasonryLayout whole;
            whole.place(aspects, 1180, 16, 60);
            QCOMPARE(partial.count(), whole.count());
            QCOMPARE(partial.contentHeight(), whole.contentHeight());
            for (int i = 0; i < whole.count(); ++i)
                QCOMPARE(partial.rect(i), whole.rect(i));
            QCOMPARE(partial.visible(800, 2400), whole.visible(800, 2400));
        }
    }

    // Rows that come and go around the visible band keep the cards of the rows that stay: the
    // same items, now at their new rows and places, and nothing is made for rows out of sight.
    void insertedAndRemovedRowsKeepTheOtherCards()
    {
        QStandardItemModel model;
        model.setItemRoleNames({{Qt::UserRole + 1, "videoId"}, {Qt::UserRole + 2, "aspect"}});
        const auto row = [](const QString &id, double aspect) {
            auto *item = new QStandardItem;
            item->setData(id, Qt::UserRole + 1);
            item->setData(aspect, Qt::UserRole + 2);
            return item;
        };
        for (int i = 0; i < 500; ++i)
            model.appendRow(row(QStringLiteral("v%1").arg(i), 0.75 + (i % 10) / 10.0));
        QQmlEngine engine;
        QQmlComponent delegate(&engine);
        delegate.setData("import QtQuick\nRectangle { required property string videoId; required property int index }",
                         QUrl());
        QQuickWindow window;
        window.resize(1000, 800);
        auto *view = new MasonryView(window.contentItem());
        view->setWidth(1000);
        view->setViewportHeight(800);
        view->setCacheBuffer(0);
        view->setDelegate(&delegate);
        view->setModel(&model);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(view->liveCount() > 0);
        QPointer<QQuickItem> second = view->itemAt(1);
        QVERIFY(second);
        const int made = view->createdCount();

        model.insertRow(0, row(QStringLiteral("new"), 1.0));
        QTRY_COMPARE(view->itemAt(2), second.data());
        QCOMPARE(second->property("index").toInt(), 2);
        QCOMPARE(second->property("videoId").toString(), QStringLiteral("v1"));
        QTRY_COMPARE(second->position(), view->cellRect(2).topLeft());
        QCOMPARE(view->itemAt(0)->property("videoId").toString(), QStringLiteral("new"));

        model.removeRows(0, 2); // "new" and v0
        QTRY_COMPARE(view->itemAt(0), second.data());
        QCOMPARE(second->property("index").toInt(), 0);
        QTRY_COMPARE(second->position(), QPointF(0, 0));
        // A change far below the band places again, and makes nothing.
        model.item(400)->setData(3.0, Qt::UserRole + 2);
        model.removeRows(300, 50);
        MasonryLayout whole;
        std::vector<double> aspects;
        for (int i = 0; i < model.rowCount(); ++i)
            aspects.push_back(model.item(i)->data(Qt::UserRole + 2).toDouble());
        whole.place(aspects, 1000, view->spacing(), view->captionHeight());
        QTRY_COMPARE(view->contentHeight(), whole.contentHeight());
        QVERIFY2(view->createdCount() <= made + 2, qPrintable(QString::number(view->createdCount() - made)));
        for (int i = 0; i < model.rowCount(); ++i)
            if (QQuickItem *item = view->itemAt(i)) {
                QCOMPARE(item->property("videoId"), model.item(i)->data(Qt::UserRole + 1));
                QCOMPARE(item->position(), whole.rect(i).topLeft());
            }
    }

    // A row that moves (a video renamed under the title order) keeps its card, as do the rows it
    // passes; every card ends where placing everything afresh puts it.
    void movedRowsKeepTheirCards()
    {
        QStringList ids;
        for (int i = 0; i < 300; ++i)
            ids.append(QStringLiteral("v%1").arg(i));
        QStringListModel model(ids);
        QQmlEngine engine;
        QQmlComponent delegate(&engine);
        delegate.setData(
            "import QtQuick\nRectangle { required property string display; required property int index }", QUrl());
        QQuickWindow window;
        window.resize(1000, 800);
        auto *view = new MasonryView(window.contentItem());
        view->setWidth(1000);
        view->setViewportHeight(800);
        view->setCacheBuffer(0);
        view->setIdRole(QStringLiteral("display"));
        view->setDelegate(&delegate);
        view->setModel(&model);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(view->liveCount() > 0);
        QPointer<QQuickItem> first = view->itemAt(0);
        QPointer<QQuickItem> third = view->itemAt(2);
        const int made = view->createdCount();

        QVERIFY(model.moveRow({}, 0, {}, 3)); // v0 goes after v2
        QTRY_COMPARE(view->itemAt(2), first.data());
        QCOMPARE(first->property("index").toInt(), 2);
        QCOMPARE(view->itemAt(1), third.data());
        QVERIFY(model.moveRow({}, 250, {}, 1)); // from far below into the band
        QVERIFY(model.moveRow({}, 5, {}, 280)); // from the band far below

        MasonryLayout whole;
        whole.place(
            std::vector<double>(size_t(model.rowCount()), 16.0 / 9.0), 1000, view->spacing(), view->captionHeight());
        QTRY_COMPARE(view->contentHeight(), whole.contentHeight());
        for (int i = 0; i < model.rowCount(); ++i) {
            QCOMPARE(view->cellRect(i), whole.rect(i));
            if (QQuickItem *item = view->itemAt(i)) {
                QCOMPARE(item->property("display").toString(), model.stringList().at(i));
                QTRY_COMPARE(item->position(), whole.rect(i).topLeft());
            }
        }
        QVERIFY(view->createdCount() <= made + 2);
    }

    void onlyNearbyCardsExistAndScrollingReusesThem()
    {
        QStandardItemModel model;
        model.setItemRoleNames({{Qt::UserRole + 1, "videoId"}, {Qt::UserRole + 2, "aspect"}});
        for (int i = 0; i < 20000; ++i) {
            auto *item = new QStandardItem;
            item->setData(QStringLiteral("v%1").arg(i), Qt::UserRole + 1);
            item->setData(0.75 + (i % 10) / 10.0, Qt::UserRole + 2);
            model.appendRow(item);
        }
        QQmlEngine engine;
        QQmlComponent delegate(&engine);
        delegate.setData("import QtQuick\nRectangle { required property string videoId; required property int index }",
                         QUrl());
        QQuickWindow window;
        window.resize(1000, 800);
        auto *view = new MasonryView(window.contentItem());
        view->setWidth(1000);
        view->setViewportHeight(800);
        view->setCacheBuffer(200);
        view->setSpacing(16);
        view->setCaptionHeight(60);
        view->setDelegate(&delegate);
        view->setModel(&model);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(view->liveCount() > 0);
        QVERIFY(view->contentHeight() > 100000);
        QVERIFY2(view->liveCount() < 60, qPrintable(QString::number(view->liveCount())));
        QCOMPARE(view->itemAt(0)->property("videoId").toString(), QStringLiteral("v0"));

        // Scroll through a long stretch: the pool warms up, then no more items are made.
        int warm = 0;
        for (int step = 0; step < 200; ++step) {
            view->setViewportY(step * 350.0);
            QCoreApplication::processEvents();
            QTest::qWait(1);
            if (step == 20)
                warm = view->createdCount();
        }
        QVERIFY(warm > 0);
        QVERIFY2(view->createdCount() <= warm + 8,
                 qPrintable(QStringLiteral("%1 -> %2").arg(warm).arg(view->createdCount())));
        // A live item shows the row it sits on.
        const std::vector<int> rows = [&] {
            std::vector<int> r;
            for (int i = 0; i < model.rowCount(); ++i)
                if (view->itemAt(i))
                    r.push_back(i);
            return r;
        }();
        QVERIFY(!rows.empty());
        for (int row : rows) {
            QCOMPARE(view->itemAt(row)->property("videoId").toString(), QStringLiteral("v%1").arg(row));
            QCOMPARE(view->itemAt(row)->position(), view->cellRect(row).topLeft());
        }
    }

    // With titles to measure, a new list measures and places only the cards down to the band on
    // screen; the rest follow in slices while idle, and a card asked for further down is placed
    // there and then. Either way every card ends where placing them all at once puts it.
    void cardsFarBelowArePlacedLater()
    {
        QStandardItemModel model;
        model.setItemRoleNames(
            {{Qt::UserRole + 1, "videoId"}, {Qt::UserRole + 2, "aspect"}, {Qt::UserRole + 3, "title"}});
        const auto fillModel = [&](int rows, int salt) {
            model.clear();
            for (int i = 0; i < rows; ++i) {
                auto *item = new QStandardItem;
                item->setData(QStringLiteral("v%1").arg(i), Qt::UserRole + 1);
                item->setData(0.75 + ((i + salt) % 10) / 10.0, Qt::UserRole + 2);
                item->setData(QStringLiteral("title %1 ").arg(i) + QString((i * 7 + salt) % 40, u'w'), Qt::UserRole + 3);
                model.appendRow(item);
            }
        };
        fillModel(6000, 0);
        QQmlEngine engine;
        QQmlComponent delegate(&engine);
        delegate.setData("import QtQuick\nItem { required property string videoId; required property int index }",
                         QUrl());
        PolishedView view;
        view.setWidth(1000);
        view.setViewportHeight(800);
        view.setCacheBuffer(200);
        view.setCaptionHeight(60);
        view.setCaptionLineHeight(20);
        view.setCaptionRole(QStringLiteral("title"));
        view.setDelegate(&delegate);
        view.setModel(&model);

        const auto whole = [&] {
            std::vector<double> aspects;
            MasonryLayout::Caption caption{60, 20, {}};
            const QFontMetricsF metrics(view.captionFont());
            for (int i = 0; i < model.rowCount(); ++i) {
                aspects.push_back(model.item(i)->data(Qt::UserRole + 2).toDouble());
                caption.titleWidths.push_back(metrics.horizontalAdvance(model.item(i)->data(Qt::UserRole + 3).toString()));
            }
            MasonryLayout layout;
            layout.place(aspects, 1000, view.spacing(), caption);
            return layout;
        };

        view.updatePolish();
        QVERIFY(view.liveCount() > 0);
        QVERIFY(!view.placedAll());
        MasonryLayout expected = whole();
        for (int row = 0; row < 40; ++row)
            QCOMPARE(view.cellRect(row), expected.rect(row));
        QTRY_VERIFY(view.placedAll());
        QCOMPARE(view.contentHeight(), expected.contentHeight());
        for (int row = 0; row < model.rowCount(); ++row)
            QCOMPARE(view.cellRect(row), expected.rect(row));

        // Another list: a card far down is placed as soon as it is asked for.
        fillModel(5000, 3);
        view.updatePolish();
        QVERIFY(!view.placedAll());
        expected = whole();
        QCOMPARE(view.cellRect(4321), expected.rect(4321));
        QCOMPARE(view.beside(4321, -1), expected.beside(4321, -1));
        const double y = expected.rect(4500).y();
        int first = 0;
        while (expected.rect(first).y() < y)
            ++first;
        QCOMPARE(view.firstRowFrom(y), first);
        QTRY_VERIFY(view.placedAll());
        QCOMPARE(view.contentHeight(), expected.contentHeight());
        for (int row = 0; row < model.rowCount(); ++row)
            QCOMPARE(view.cellRect(row), expected.rect(row));
    }

    // A key press may come between a change of width and the frame that places the cards for it:
    // the places it asks about are already the new ones, and no card is handed out as showing a
    // row until the cards are dealt again.
    void aNewWidthIsAnsweredBeforeTheNextFrame()
    {
        QStandardItemModel model;
        model.setItemRoleNames({{Qt::UserRole + 1, "videoId"}, {Qt::UserRole + 2, "aspect"}});
        std::vector<double> aspects;
        for (int i = 0; i < 200; ++i) {
            auto *item = new QStandardItem;
            item->setData(QStringLiteral("v%1").arg(i), Qt::UserRole + 1);
            aspects.push_back(0.75 + (i % 7) / 7.0);
            item->setData(aspects.back(), Qt::UserRole + 2);
            model.appendRow(item);
        }
        QQmlEngine engine;
        QQmlComponent delegate(&engine);
        delegate.setData("import QtQuick\nItem { required property string videoId; required property int index }",
                         QUrl());
        PolishedView view;
        view.setWidth(300);
        view.setViewportHeight(800);
        view.setDelegate(&delegate);
        view.setModel(&model);
        view.updatePolish();
        const QRectF narrow = view.cellRect(5);

        view.setWidth(1000);
        MasonryLayout expected;
        expected.place(aspects, 1000, view.spacing(), 0.0);
        QVERIFY(expected.rect(5) != narrow);
        for (int row : {0, 1, 5})
            QCOMPARE(view.beside(row, 1), expected.beside(row, 1));
        QCOMPARE(view.cellRect(5), expected.rect(5));
        QCOMPARE(view.firstRowFrom(expected.rect(30).y()), [&] {
            int first = 0;
            while (expected.rect(first).y() < expected.rect(30).y())
                ++first;
            return first;
        }());
        QCOMPARE(view.itemAt(0), nullptr);

        view.updatePolish();
        QVERIFY(view.itemAt(1));
        QCOMPARE(view.itemAt(1)->property("videoId").toString(), QStringLiteral("v1"));
        QCOMPARE(view.itemAt(1)->position(), expected.rect(1).topLeft());
    }
};

QTEST_MAIN(TestMasonry)
#include "tst_masonryview.moc"
