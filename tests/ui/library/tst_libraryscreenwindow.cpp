#include "core/L10n.h"
#include "library/LibraryScreenModel.h"
#include "library/VideoListModel.h"
#include "overlays/Notice.h"
#include "support/WindowFixture.h"

#include <QTest>

// The library screen in the real window, driven by pointer and keyboard: the header's menus, the
// category bar, the page a filter that leaves nothing shows, and the selection from the keyboard.
// Any QML warning fails the run.
class TestLibraryScreenWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_w;

    // By object name in the visual tree (views' delegates have no object parent).
    QQuickItem *find(const char *name) const { return m_w->items(QLatin1String(name)).value(0); }
    QQuickItem *screen() const { return find("libraryView"); }
    VideoListModel *videos() const
    {
        return qobject_cast<VideoListModel *>(screen()->property("videos").value<QObject *>());
    }
    QQuickItem *focused() const { return m_w->window()->activeFocusItem(); }

    void click(QQuickItem *item)
    {
        QVERIFY(item && item->isVisible());
        m_w->click(item);
    }

    // Tab until the focus is on a control named `name` (or give up after a round).
    bool tabTo(const QString &name)
    {
        for (int i = 0; i < 150; ++i) {
            QTest::keyClick(m_w->window(), Qt::Key_Tab);
            if (WindowFixture::nameOf(focused()) == name)
                return true;
        }
        return false;
    }

    // The card or row that has the focus, once it is one.
    QQuickItem *focusedCard()
    {
        for (int i = 0; i < 150; ++i) {
            QTest::keyClick(m_w->window(), Qt::Key_Tab);
            if (focused() && focused()->property("videoId").isValid())
                return focused();
        }
        return nullptr;
    }

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void initTestCase()
    {
        m_w = std::make_unique<WindowFixture>(WindowFixture::Options{
            .library = QStringLiteral("screenshots/kavrel-library.json"), .language = {}, .handOvers = true});
        QVERIFY(m_w->open(QSize(1280, 800)));
        QTRY_VERIFY(find("shell"));
        QTRY_COMPARE(find("shell")->width(), 1280.0);
        // The shell fades in and the grid deals its first cards.
        QTRY_VERIFY(screen()
                        ->property("collection")
                        .value<QObject *>()
                        ->property("masonry")
                        .value<QObject *>()
                        ->property("liveCount")
                        .toInt()
            > 0);
        QTest::qWait(600);
    }

    // "Ещё" opens the more menu at its button; choosing "Список" by keyboard stores the list view
    // and the screen shows it; "По названию" stores the order and the list follows it.
    void moreMenuStoresViewAndSort()
    {
        QQuickItem *more = find("libraryMore");
        click(more);
        QTRY_COMPARE(WindowFixture::nameOf(focused()), ::tr(QStringLiteral("Выбрать")));
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(m_w->window(), Qt::Key_Down);
        QCOMPARE(WindowFixture::nameOf(focused()), ::tr(QStringLiteral("Список")));
        QTest::keyClick(m_w->window(), Qt::Key_Return);
        QTRY_COMPARE(m_w->prefs()->view(), LibraryView::list);
        QTRY_COMPARE(
            screen()->property("collection").value<QObject *>()->property("view").toString(), QStringLiteral("list"));

        click(more);
        QTRY_COMPARE(WindowFixture::nameOf(focused()), ::tr(QStringLiteral("Выбрать")));
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(m_w->window(), Qt::Key_Down);
        QCOMPARE(WindowFixture::nameOf(focused()), ::tr(QStringLiteral("По названию")));
        QTest::keyClick(m_w->window(), Qt::Key_Return);
        QTRY_COMPARE(m_w->prefs()->sort(), LibrarySort::title);
        QCOMPARE(videos()->sort(), LibrarySort::title);
        const QString first = videos()->index(0).data(VideoListModel::TitleRole).toString().toLower();
        const QString second = videos()->index(1).data(VideoListModel::TitleRole).toString().toLower();
        QVERIFY(first <= second);

        m_w->prefs()->setView(LibraryView::grid);
        m_w->prefs()->setSort(LibrarySort::newest);
    }

    // A chip filters by its category; a second tap shows everything again. A filter that leaves
    // nothing shows its page, and "Показать всё" brings everything back.
    void chipsAndNothingFound()
    {
        QTRY_VERIFY(find("chip_sound"));
        click(find("chip_sound"));
        QCOMPARE(m_w->nav()->category(), std::optional<QString>(QStringLiteral("sound")));
        QTRY_COMPARE(videos()->count(), 3);
        click(find("chip_sound"));
        QVERIFY(!m_w->nav()->category());
        QTRY_COMPARE(videos()->count(), int(m_w->library()->videos().size()));

        auto *model = qobject_cast<LibraryScreenModel *>(screen()->property("screen").value<QObject *>());
        QVERIFY(model);
        m_w->nav()->filter(SmartCollection::all, QStringLiteral("food"));
        model->trigger(QStringLiteral("source:vimeo"));
        QCOMPARE(model->body(), QStringLiteral("nothing"));
        QTRY_VERIFY(find("nothingFound")->isVisible());
        QVERIFY(tabTo(::tr(QStringLiteral("Показать всё"))));
        QTest::keyClick(m_w->window(), Qt::Key_Space);
        QTRY_COMPARE(videos()->count(), int(m_w->library()->videos().size()));
        QVERIFY(!find("nothingFound")->isVisible());
        QCOMPARE(model->sourceFilter(), QString());
    }

    // Tab walks the category chips and the sidebar's categories in the order they are shown, also
    // after the counts have reordered them.
    void tabFollowsTheShownOrder()
    {
        m_w->nav()->filter();
        // The category with the fewest videos gets the most and moves to the front of the others.
        const auto counts = m_w->library()->categoryCounts();
        QVERIFY(counts.size() > 2);
        const auto fewest = *std::min_element(counts.begin(), counts.end(),
                                               [](const auto &a, const auto &b) { return a.second < b.second; });
        int moved = 0;
        for (const auto &video : m_w->library()->videos())
            if (video->categoryKey() != fewest.first && moved < 12 && m_w->library()->setCategory(video->id, fewest.first))
                ++moved;
        QVERIFY(moved > 0);
        QTest::qWait(300);

        // The chips of categories, left to right, and the sidebar's places, top to bottom (its
        // section titles are no Tab stops), each as the control that takes the keyboard.
        const auto tabStop = [](QQuickItem *item) -> QQuickItem * {
            if (item->activeFocusOnTab())
                return item;
            for (QQuickItem *child : item->childItems())
                if (child->isVisible() && child->activeFocusOnTab())
                    return child;
            return nullptr;
        };
        const auto shown = [&](const QString &prefix, bool across) {
            QList<QQuickItem *> items;
            for (QQuickItem *item : m_w->items())
                if (item->isVisible() && item->objectName().startsWith(prefix))
                    if (QQuickItem *stop = tabStop(item))
                        items << stop;
            std::sort(items.begin(), items.end(), [across](QQuickItem *a, QQuickItem *b) {
                const QPointF pa = a->mapToScene(QPointF());
                const QPointF pb = b->mapToScene(QPointF());
                return across ? pa.x() < pb.x() : pa.y() < pb.y();
            });
            return items;
        };
        for (const auto &[prefix, across] : {std::pair{QStringLiteral("chip_"), true}, std::pair{QStringLiteral("sidebarRow"), false}}) {
            const QList<QQuickItem *> order = shown(prefix, across);
            QVERIFY2(order.size() > 3, qPrintable(prefix));
            QStringList expected;
            for (QQuickItem *item : order)
                expected << WindowFixture::nameOf(item);
            order.first()->forceActiveFocus(Qt::TabFocusReason);
            QStringList walked{WindowFixture::nameOf(focused())};
            for (int i = 1; i < order.size(); ++i) {
                QTest::keyClick(m_w->window(), Qt::Key_Tab);
                walked << WindowFixture::nameOf(focused());
            }
            QCOMPARE(walked, expected);
        }
    }

    // Left from a card of the first column stays there; Right and Left come back to the same card.
    void leftAndRightStayInTheGrid()
    {
        auto *collection = screen()->property("collection").value<QObject *>();
        collection->property("flickable").value<QObject *>()->setProperty("contentY", 0);
        find("shell")->forceActiveFocus();
        QQuickItem *card = focusedCard();
        QVERIFY(card);
        QTRY_COMPARE(card->x(), 0.0);
        QTest::keyClick(m_w->window(), Qt::Key_Left);
        QCOMPARE(focused(), card);
        QTest::keyClick(m_w->window(), Qt::Key_Right);
        QVERIFY(focused() != card);
        QVERIFY(focused()->x() > card->x());
        QTest::keyClick(m_w->window(), Qt::Key_Left);
        QCOMPARE(focused(), card);
    }

    // While selecting, Space toggles the focused card, Ctrl+A selects everything shown, Escape ends
    // the selection; without a selection Escape closes the pane.
    void selectionFromTheKeyboard()
    {
        m_w->nav()->filter();
        screen()
            ->property("collection")
            .value<QObject *>()
            ->property("flickable")
            .value<QObject *>()
            ->setProperty("contentY", 0);
        m_w->nav()->startSelection();
        QTRY_VERIFY(find("selectionDone")->isVisible());
        find("shell")->forceActiveFocus();
        QQuickItem *card = focusedCard();
        QVERIFY(card);
        const QString id = card->property("videoId").toString();
        QTest::keyClick(m_w->window(), Qt::Key_Space);
        QCOMPARE(m_w->nav()->selected(), QStringList{id});
        QTest::keyClick(m_w->window(), Qt::Key_Space);
        QVERIFY(m_w->nav()->selected().isEmpty());
        QTest::keyClick(m_w->window(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(m_w->nav()->selected().size(), qsizetype(m_w->library()->videos().size()));
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QVERIFY(!m_w->nav()->selecting());
        QVERIFY(m_w->nav()->selected().isEmpty());
        QTRY_VERIFY(!find("selectionDone")->isVisible());

        QTest::keyClick(m_w->window(), Qt::Key_Return);
        QCOMPARE(m_w->nav()->paneId(), id);
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QVERIFY(m_w->nav()->paneId().isEmpty());
    }

    // "Скопировать ссылки" from the actions menu puts the links on the clipboard and says so.
    void actionsMenuCopiesLinks()
    {
        m_w->nav()->startSelection(m_w->library()->videos()[0]->id);
        m_w->nav()->toggle(m_w->library()->videos()[1]->id);
        QTRY_VERIFY(find("selectionActions")->isVisible());
        // The header in sight, at the top of the page.
        QObject *view = screen()->property("collection").value<QObject *>()->property("flickable").value<QObject *>();
        view->setProperty("contentY", -view->property("topMargin").toReal());
        QTRY_VERIFY(find("selectionActions")->mapToScene(QPointF(0, 0)).y() > 0);
        click(find("selectionActions"));
        QTRY_COMPARE(WindowFixture::nameOf(focused()), ::tr(QStringLiteral("В избранное")));
        QTest::keyClick(m_w->window(), Qt::Key_End);
        QTest::keyClick(m_w->window(), Qt::Key_Up);
        QCOMPARE(WindowFixture::nameOf(focused()), ::tr(QStringLiteral("Скопировать ссылки")));
        QTest::keyClick(m_w->window(), Qt::Key_Return);
        QTRY_VERIFY(Notice::current());
        QCOMPARE(Notice::current()->property("text").toString(), ::tr(QStringLiteral("Ссылка скопирована")));
        m_w->nav()->endSelection();
    }
};

QTEST_MAIN(TestLibraryScreenWindow)
#include "tst_libraryscreenwindow.moc"
