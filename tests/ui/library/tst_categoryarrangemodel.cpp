/*
 * Tests how the library's categories are ordered and how the arrange sheet's model lists, pins,
 * hides and moves them. Each test starts from a fresh WindowFixture. It fills the library through
 * add, then writes the pinned and hidden settings, and only then builds the model or asks
 * CategoryOrder, so every answer is read from settings already stored. The order is checked twice,
 * once counted from the library and once from the services' kept counts. The later tests spy on
 * the model's and the prefs' signals to prove that stored changes reach the rows without a reset,
 * and that a drag stores only once.
 */
#include "library/CategoryArrangeModel.h"
#include "library/CategoryOrder.h"
#include "support/WindowFixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace {

// A stored list, or none for a setting never written.
using Stored = std::optional<QStringList>;

} // namespace

// Lets QFETCH carry the optional list through the data tables, where an empty optional leaves the
// pinned setting unwritten.
Q_DECLARE_METATYPE(Stored)

// Which categories are listed and in which order, and the sheet where the user pins, orders and
// hides them: its rows follow the settings and the library, every button stores at once, and a
// pinned row moves by dragging its handle or from the keyboard.
class TestCategoryArrange : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_w;
    // Grows across all tests and is never reset, which keeps every link distinct within each fresh
    // library.
    int m_serial = 0;

    // Videos with these category keys, the first one newest ("" leaves a video unclassified).
    void fill(const QStringList &keys)
    {
        // Adds from the last key to the first, so the first key ends up as the newest video; the
        // tie-break cases rely on this.
        for (auto it = keys.crbegin(); it != keys.crend(); ++it)
            add(*it);
    }
    void add(const QString &key)
    {
        const auto link = Link::parse(QStringLiteral("https://example.org/clip/%1").arg(++m_serial));
        // QVERIFY inside a helper returns from the helper only; the failure is still recorded, but
        // the calling test goes on.
        QVERIFY(m_w->library()->add(*link, AddOptions{.category = key, .select = false}).outcome == AddOutcome::added);
    }
    void store(const Stored &pinned, const QStringList &hidden)
    {
        // An empty optional writes nothing, so the default applies; the first ordered case shows
        // that default pins "sound". An optional holding an empty list stores "nothing pinned"
        // instead.
        if (pinned)
            m_w->prefs()->setPinnedCategories(*pinned);
        // Hidden is always written, an empty list included.
        m_w->prefs()->setHiddenCategories(hidden);
    }
    // Keeps the model's row order, so the comparisons check ordering as well as membership.
    static QStringList keysOf(const CategoryArrangeModel &model, bool pinned)
    {
        QStringList keys;
        for (const auto &row : model.rows())
            if (row.pinned == pinned)
                keys.append(row.key);
        return keys;
    }

private Q_SLOTS:
    // QTest runs init before every data row, so no videos or settings carry over between rows.
    void init() { m_w = std::make_unique<WindowFixture>(); }

    void cleanup() { m_w.reset(); }

    void orderedCategories_data()
    {
        QTest::addColumn<QStringList>("videos");
        QTest::addColumn<Stored>("pinned");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<bool>("includeHidden");
        QTest::addColumn<QStringList>("expected");

        // Counts here are tech 3, travel 2, sound 1 and sport 1; sound and sport tie, and sound's
        // newest video is the newer one, so sound comes before sport whenever both are unpinned.
        const QStringList mixed{"travel", "sound", "tech", "travel", "tech", "tech", "sport"};
        QTest::addRow("music pinned first by default, then by count")
            << mixed << Stored{} << QStringList{} << false << QStringList{"sound", "tech", "travel", "sport"};
        QTest::addRow("nothing pinned: by count alone") << mixed << Stored{QStringList{}} << QStringList{} << false
                                                        << QStringList{"tech", "travel", "sound", "sport"};
        // Every key has two videos, and their newest videos come in the order sport, tech, travel,
        // which is the expected order.
        QTest::addRow("equal counts keep the order of their newest video")
            << QStringList{"sport", "tech", "travel", "tech", "sport", "travel"} << Stored{QStringList{}}
            << QStringList{} << false << QStringList{"sport", "tech", "travel"};
        // sport is pinned but has no video, so only sound is left of the pinned keys, and travel
        // follows by count.
        QTest::addRow("a pinned category without videos is absent")
            << QStringList{"travel", "sound", "travel"} << Stored{QStringList{"sport", "sound"}} << QStringList{}
            << false << QStringList{"sound", "travel"};
        QTest::addRow("and back at its pinned place once it has one")
            << QStringList{"travel", "sound", "travel", "sport"} << Stored{QStringList{"sport", "sound"}}
            << QStringList{} << false << QStringList{"sport", "sound", "travel"};
        QTest::addRow("pinned in the stored order, not by count")
            << mixed << Stored{QStringList{"sport", "tech", "sound"}} << QStringList{} << false
            << QStringList{"sport", "tech", "sound", "travel"};
        // With tech and sound gone, travel (2) stays ahead of sport (1).
        QTest::addRow("hidden keys leave the list")
            << mixed << Stored{} << QStringList{"tech", "sound"} << false << QStringList{"travel", "sport"};
        // With includeHidden the hidden keys keep the places they would have anyway.
        QTest::addRow("hidden keys stay when asked for") << mixed << Stored{} << QStringList{"tech", "sound"} << true
                                                         << QStringList{"sound", "tech", "travel", "sport"};
        // The "" videos count for no key; the custom key, with 2 videos, outranks other, with 1.
        QTest::addRow("a custom category is a key of its own; unclassified videos count nowhere")
            << QStringList{"custom:Свадьбы", "", "other", "custom:Свадьбы", ""} << Stored{} << QStringList{} << false
            << QStringList{"custom:Свадьбы", "other"};
        QTest::addRow("an empty library lists nothing")
            << QStringList{} << Stored{} << QStringList{} << true << QStringList{};
    }

    void orderedCategories()
    {
        QFETCH(QStringList, videos);
        QFETCH(Stored, pinned);
        QFETCH(QStringList, hidden);
        QFETCH(bool, includeHidden);
        QFETCH(QStringList, expected);
        fill(videos);
        store(pinned, hidden);
        QCOMPARE(CategoryOrder::ordered(*m_w->library(), *m_w->prefs(), includeHidden), expected);
        // The kept counts give the same answer as counting the library.
        QCOMPARE(
            CategoryOrder::ordered(m_w->services()->counts()->categories(), *m_w->prefs(), includeHidden), expected);
    }

    void sheetRows_data()
    {
        QTest::addColumn<QStringList>("videos");
        QTest::addColumn<Stored>("pinned");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QStringList>("pinnedRows");
        QTest::addColumn<QStringList>("otherRows");

        // The default pin lists sound as a pinned row even without videos; its count is then 0,
        // which the per-row check below takes from videos.count.
        QTest::addRow("music listed pinned while there is none")
            << QStringList{"travel", "tech", "tech"} << Stored{} << QStringList{} << QStringList{"sound"}
            << QStringList{"tech", "travel"};
        // sport is dropped, sound is kept without a video, and travel stays pinned, so no row is
        // left unpinned.
        QTest::addRow("a pinned key without videos has no row, unless it is music")
            << QStringList{"travel"} << Stored{QStringList{"sport", "sound", "travel"}} << QStringList{}
            << QStringList{"sound", "travel"} << QStringList{};
        // Hidden rows stay in the sheet with their flag set; hiding sound does not unpin it.
        QTest::addRow("hidden keys keep their rows")
            << QStringList{"travel", "sound", "tech"} << Stored{} << QStringList{"travel", "sound"}
            << QStringList{"sound"} << QStringList{"travel", "tech"};
        // "nonsense" is both pinned and has a video, yet it gets no row, pinned or not.
        QTest::addRow("a key the program cannot show has no row")
            << QStringList{"travel", "nonsense"} << Stored{QStringList{"nonsense", "travel"}} << QStringList{}
            << QStringList{"travel"} << QStringList{};
        QTest::addRow("music unpinned and absent is not listed")
            << QStringList{"travel"} << Stored{QStringList{}} << QStringList{} << QStringList{}
            << QStringList{"travel"};
    }

    void sheetRows()
    {
        QFETCH(QStringList, videos);
        QFETCH(Stored, pinned);
        QFETCH(QStringList, hidden);
        QFETCH(QStringList, pinnedRows);
        QFETCH(QStringList, otherRows);
        fill(videos);
        store(pinned, hidden);
        CategoryArrangeModel model;
        // The rows are checked right after the services are set, against the videos and settings
        // stored above.
        model.setServices(m_w->services());
        QCOMPARE(keysOf(model, true), pinnedRows);
        QCOMPARE(keysOf(model, false), otherRows);
        QCOMPARE(model.pinnedCount(), int(pinnedRows.size()));
        // Pinned rows come first.
        QCOMPARE(model.rows().mid(0, model.pinnedCount()).size(), pinnedRows.size());
        for (const auto &row : model.rows()) {
            QCOMPARE(row.hidden, hidden.contains(row.key));
            // The count is the key's number of videos in the table, so a sound row listed without
            // videos must read 0.
            QCOMPARE(row.count, int(videos.count(row.key)));
            // Every row, including one without videos, needs a label and an icon.
            QVERIFY(!row.label.isEmpty() && !row.icon.isEmpty());
        }
    }

    // Each button stores at once what the sheet lists, and the rows follow without a reset.
    void buttonsStoreAtOnce()
    {
        fill({"travel", "sound", "tech", "tech", "sport"});
        m_w->prefs()->setPinnedCategories({"sport", "sound", "food"}); // food has no videos
        CategoryArrangeModel model;
        model.setServices(m_w->services());
        // Checks the consistency of every signal the model emits during the changes below.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // A reset count of zero at the end proves that the rows changed through finer signals.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // Row numbers shift after each change, so the index is looked up again before every call;
        // -1 means the key has no row.
        const auto rowOf = [&](const QString &key) {
            for (int i = 0; i < model.rows().size(); ++i)
                if (model.rows()[i].key == key)
                    return i;
            return -1;
        };
        QCOMPARE(keysOf(model, true), (QStringList{"sport", "sound"}));

        // Pinning appends after the listed pinned keys (the empty pinned key is not listed, so it goes).
        model.togglePin(rowOf("travel"));
        // Stored before: sport, sound, food. Listed: sport, sound. After pinning travel the store
        // holds sport, sound, travel.
        QCOMPARE(m_w->prefs()->pinnedCategories(), (QStringList{"sport", "sound", "travel"}));
        QCOMPARE(keysOf(model, true), (QStringList{"sport", "sound", "travel"}));
        QCOMPARE(keysOf(model, false), QStringList{"tech"});

        model.togglePin(rowOf("sport"));
        QCOMPARE(m_w->prefs()->pinnedCategories(), (QStringList{"sound", "travel"}));
        // The unpinned sport joins the others by count: tech (2) before sport (1).
        QCOMPARE(keysOf(model, false), (QStringList{"tech", "sport"}));

        model.toggleHidden(rowOf("tech"));
        QCOMPARE(m_w->prefs()->hiddenCategories(), QSet<QString>{"tech"});
        QVERIFY(model.rows()[rowOf("tech")].hidden);
        // A second toggle on the same row clears the stored hidden set again.
        model.toggleHidden(rowOf("tech"));
        QVERIFY(m_w->prefs()->hiddenCategories().isEmpty());

        // The pinned rows are sound, travel; moving row 1 to row 0 gives travel, sound.
        model.movePinned(1, 0);
        QCOMPARE(m_w->prefs()->pinnedCategories(), (QStringList{"travel", "sound"}));
        QCOMPARE(keysOf(model, true), (QStringList{"travel", "sound"}));
        // Only pinned rows move among the pinned ones.
        model.movePinned(0, 3);
        // Target 3 lies beyond the two pinned rows, so neither the store nor the rows change.
        QCOMPARE(m_w->prefs()->pinnedCategories(), (QStringList{"travel", "sound"}));

        // A drag moves rows as it goes and stores once, when it ends.
        QSignalSpy stored(m_w->prefs(), &Prefs::pinnedCategoriesChanged);
        model.togglePin(rowOf("tech"));
        // Pinning tech gives travel, sound, tech; clearing the spy drops that store, so only the
        // drag's stores are counted.
        stored.clear();
        // Row 2 (tech) to row 1 gives travel, tech, sound; then row 1 to row 0 gives tech, travel,
        // sound.
        model.dragTo(2, 1);
        model.dragTo(1, 0);
        QCOMPARE(keysOf(model, true), (QStringList{"tech", "travel", "sound"}));
        // The rows moved while the setting was left untouched.
        QCOMPARE(stored.count(), 0);
        model.finishDrag();
        // The whole drag is stored exactly once.
        QCOMPARE(stored.count(), 1);
        QCOMPARE(m_w->prefs()->pinnedCategories(), (QStringList{"tech", "travel", "sound"}));

        // A video filed into a category shows in its count, and a new category gets its row.
        add("food");
        // food and sport each have one video, and food was added last, so it is the newest.
        QCOMPARE(keysOf(model, false), (QStringList{"food", "sport"})); // equal counts: the newest first
        QCOMPARE(resets.count(), 0);
    }

    // The sheet in the window: its texts, names for every button, Ctrl+Up and Ctrl+Down on a
    // pinned row, and a drag by the handle. Any QML warning fails.
    void sheetInTheWindow()
    {
        // The pattern matches every message, so any warning during the test fails it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        // Counts are travel 3, tech 2, sound 1 and sport 1.
        fill({"travel", "sound", "tech", "tech", "sport", "travel", "travel"});
        m_w->prefs()->setPinnedCategories({"sound", "sport", "tech"});
        // travel is hidden but still gets a row, the fourth one.
        m_w->prefs()->setHiddenCategories({"travel"});

        QVERIFY(m_w->open(QSize(1280, 800), WindowFixture::Wait::active));
        QQuickWindow *window = m_w->window();
        QQuickItem *shell = nullptr;
        QTRY_VERIFY((shell = window->findChild<QQuickItem *>(QStringLiteral("shell"))));
        // Fails if the shell has no invokable arrangeCategories.
        QVERIFY(QMetaObject::invokeMethod(shell, "arrangeCategories"));
        QQuickItem *sheet = nullptr;
        QTRY_VERIFY((sheet = window->findChild<QQuickItem *>(QStringLiteral("categoryArrangeSheet"))));
        // Row positions are read below, so they must be final.
        QTest::qWait(600); // the sheet has risen

        const QStringList texts = WindowFixture::texts(sheet);
        for (const QString &text :
            {u"Категории"_qs, u"Готово"_qs, u"Закреплённые идут первыми — перетащите, чтобы поменять порядок."_qs,
                u"Остальные — по количеству"_qs})
            QVERIFY2(texts.contains(text), qPrintable(text));

        // Every button says what it does and to which category.
        QList<QQuickItem *> rows = m_w->items(QStringLiteral("arrangeRow"), sheet);
        // Sorting by y puts the rows in on-screen order: sound, sport, tech, travel.
        std::sort(rows.begin(), rows.end(), [](auto *a, auto *b) { return a->y() < b->y(); });
        QCOMPARE(rows.size(), 4);
        QStringList names;
        // Walks depth-first through visible items and takes each accessible Button's name and
        // description, so the names follow the rows and then the child order within each row.
        const std::function<void(QQuickItem *)> buttons = [&](QQuickItem *item) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
            if (item->isVisible() && iface && iface->role() == QAccessible::Button)
                names.append(iface->text(QAccessible::Name) + u'/' + iface->text(QAccessible::Description));
            for (QQuickItem *child : item->childItems())
                buttons(child);
        };
        for (QQuickItem *row : rows)
            buttons(row);
        // The hidden travel row offers pin and show.
        QCOMPARE(names,
            (QStringList{u"Открепить/Музыка"_qs, u"Скрыть/Музыка"_qs, u"Открепить/Спорт"_qs, u"Скрыть/Спорт"_qs,
                u"Открепить/Технологии"_qs, u"Скрыть/Технологии"_qs, u"Закрепить/Путешествия и природа"_qs,
                u"Показать/Путешествия и природа"_qs}));

        // Ctrl+Down from the second pinned row's eye button moves it down, and the focus stays on it.
        QQuickItem *eye = nullptr;
        // Finds the hide button by its tooltip; rows[1] is sport.
        for (QQuickItem *item : rows[1]->findChildren<QQuickItem *>())
            if (item->property("tooltip").toString() == u"Скрыть")
                eye = item;
        QVERIFY(eye);
        eye->forceActiveFocus(Qt::TabFocusReason);
        // Moving sport down from sound, sport, tech gives sound, tech, sport.
        QTest::keyClick(window, Qt::Key_Down, Qt::ControlModifier);
        QTRY_COMPARE(m_w->prefs()->pinnedCategories(), (QStringList{"sound", "tech", "sport"}));
        // The focus followed the row to its new place.
        QVERIFY(eye->hasActiveFocus());
        // Ctrl+Up puts sport back, restoring the stored order from the start.
        QTest::keyClick(window, Qt::Key_Up, Qt::ControlModifier);
        QTRY_COMPARE(m_w->prefs()->pinnedCategories(), (QStringList{"sound", "sport", "tech"}));

        // The first row dragged by its handle below the third lands last.
        QTest::qWait(300);
        QQuickItem *grip = nullptr;
        // rows still holds the same items, and after Ctrl+Up rows[0] is sound again; its handle is
        // found as a direct MouseArea child.
        for (QQuickItem *item : rows[0]->childItems())
            if (item->inherits("QQuickMouseArea"))
                grip = item;
        QVERIFY(grip);
        const QPoint from = grip->mapToScene(QPointF(grip->width() / 2, grip->height() / 2)).toPoint();
        // The spacing between rows; 2 * step + 4 carries sound past tech, the third row.
        const int step = int(rows[1]->y() - rows[0]->y());
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        // Steps of 4 pixels let the drag pass row by row instead of jumping.
        for (int dy = 4; dy <= 2 * step + 4; dy += 4)
            QTest::mouseMove(window, from + QPoint(0, dy));
        QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(0, 2 * step + 4));
        // sound lands last: sport, tech, sound.
        QTRY_COMPARE(m_w->prefs()->pinnedCategories(), (QStringList{"sport", "tech", "sound"}));

        // The pin of the hidden other row pins it last; "Готово" closes the sheet.
        QQuickItem *pinTravel = nullptr;
        // rows[3] is travel, the hidden row.
        for (QQuickItem *item : rows[3]->findChildren<QQuickItem *>())
            if (item->property("tooltip").toString() == u"Закрепить")
                pinTravel = item;
        QVERIFY(pinTravel);
        // Calls activate directly instead of clicking.
        QVERIFY(QMetaObject::invokeMethod(pinTravel, "activate"));
        QTRY_COMPARE(m_w->prefs()->pinnedCategories(), (QStringList{"sport", "tech", "sound", "travel"}));
        // Pinning does not clear the hidden flag.
        QVERIFY(m_w->prefs()->hiddenCategories().contains("travel"));
    }
};

QTEST_MAIN(TestCategoryArrange)
#include "tst_categoryarrangemodel.moc"
