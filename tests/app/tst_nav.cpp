/*
 * Tests Nav. A data table pairs a setup step and an operation with the exact signal names that
 * operation must emit. spyOn attaches a spy to every signal Nav declares itself, and it runs after
 * the setup step so that setup signals are not counted. Further tests check how filtering resets
 * the view and what toggleAll does. They also cover the pane queue outliving a closed pane, forget
 * dropping ids from the pane and the selection, and the tab labels' translations.
 */
#include "app/Nav.h"
#include "core/L10n.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <map>
#include <memory>

using Step = std::function<void(Nav &)>;
// Registered so that the test table can hold the steps as column values.
Q_DECLARE_METATYPE(Step)

// Which of Nav's signals each operation emits: once for each group of fields it really changed,
// none when it changed nothing. Listeners rebuild on these, so a no-op must stay silent.
class TestNav : public QObject
{
    Q_OBJECT

    // Every signal of Nav by name, counting from now.
    static std::map<QByteArray, std::unique_ptr<QSignalSpy>> spyOn(Nav &nav)
    {
        std::map<QByteArray, std::unique_ptr<QSignalSpy>> spies;
        const QMetaObject &meta = Nav::staticMetaObject;
        // Starting at methodOffset skips the signals inherited from QObject, such as destroyed.
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
            if (meta.method(i).methodType() == QMetaMethod::Signal)
                spies[meta.method(i).name()] = std::make_unique<QSignalSpy>(&nav, meta.method(i));
        return spies;
    }

    // Three video ids; Nav is given only their names, never a library.
    static const inline QString a = QStringLiteral("A");
    static const inline QString b = QStringLiteral("B");
    static const inline QString c = QStringLiteral("C");

private Q_SLOTS:
    void signalsOfEachOperation_data()
    {
        QTest::addColumn<Step>("before");
        QTest::addColumn<Step>("operation");
        QTest::addColumn<QStringList>("emitted");

        const Step fresh = [](Nav &) {};
        const Step onFolders = [](Nav &n) { n.go(AppTab::folders); };
        const Step filtered = [](Nav &n) { n.filter(SmartCollection::all, QStringLiteral("sound")); };
        const Step paneOpen = [](Nav &n) { n.openPane(a, {a, b}); };
        const Step selectingAB = [](Nav &n) {
            n.startSelection(a);
            n.toggle(b);
        };

        QTest::addRow("go elsewhere") << fresh << Step([](Nav &n) { n.go(AppTab::search); })
                                      << QStringList{"tabChanged"};
        QTest::addRow("go where it is") << fresh << Step([](Nav &n) { n.go(AppTab::library); }) << QStringList{};
        // An index that names no view changes nothing and emits nothing.
        QTest::addRow("go to no view from QML") << fresh << Step([](Nav &n) { n.go(7); }) << QStringList{};
        // From another tab the filter both switches to the library and changes the filter, so two
        // signals fire.
        QTest::addRow("filter from another tab")
            << onFolders << Step([](Nav &n) { n.filter(SmartCollection::favorites); })
            << QStringList{"filterChanged", "tabChanged"};
        // The filter was already empty, so only the tab moves.
        QTest::addRow("no filter from another tab")
            << onFolders << Step([](Nav &n) { n.filter(); }) << QStringList{"tabChanged"};
        QTest::addRow("the same filter again")
            << filtered << Step([](Nav &n) { n.filter(SmartCollection::all, QStringLiteral("sound")); })
            << QStringList{};
        // Giving a folder drops the category; the tab is already the library, so only the filter
        // signal fires.
        QTest::addRow("folder clears the category")
            << filtered << Step([](Nav &n) { n.filter(SmartCollection::all, std::nullopt, a); })
            << QStringList{"filterChanged"};
        QTest::addRow("open the pane") << fresh << Step([](Nav &n) {
            n.openPane(a, {a, b});
        }) << QStringList{"paneChanged"};
        QTest::addRow("open the open pane again") << paneOpen << Step([](Nav &n) {
            n.openPane(a, {a, b});
        }) << QStringList{};
        // The same id with a different queue still counts as a pane change.
        QTest::addRow("another queue") << paneOpen << Step([](Nav &n) { n.openPane(a, {a}); })
                                       << QStringList{"paneChanged"};
        QTest::addRow("close the pane") << paneOpen << Step([](Nav &n) { n.closePane(); })
                                        << QStringList{"paneChanged"};
        QTest::addRow("close a closed pane") << fresh << Step([](Nav &n) { n.closePane(); }) << QStringList{};
        QTest::addRow("start selecting") << fresh << Step([](Nav &n) { n.startSelection(); })
                                         << QStringList{"selectionChanged"};
        // Starting again with an id already selected is silent; an id not yet selected emits.
        QTest::addRow("start selecting again")
            << selectingAB << Step([](Nav &n) { n.startSelection(a); }) << QStringList{};
        QTest::addRow("start with a new id")
            << selectingAB << Step([](Nav &n) { n.startSelection(c); }) << QStringList{"selectionChanged"};
        QTest::addRow("toggle") << selectingAB << Step([](Nav &n) { n.toggle(a); }) << QStringList{"selectionChanged"};
        // Every id given is selected, so the whole selection is cleared.
        QTest::addRow("toggle all selected ones")
            << selectingAB << Step([](Nav &n) { n.toggleAll({a}); }) << QStringList{"selectionChanged"};
        QTest::addRow("toggle all of nothing selected")
            << fresh << Step([](Nav &n) { n.toggleAll({}); }) << QStringList{};
        QTest::addRow("end selecting") << selectingAB << Step([](Nav &n) { n.endSelection(); })
                                       << QStringList{"selectionChanged"};
        QTest::addRow("end without selecting") << fresh << Step([](Nav &n) { n.endSelection(); }) << QStringList{};
        // Setup selects a and b and opens the pane on a; forgetting a touches both, so each signal
        // fires once.
        QTest::addRow("forget the pane's and a selected video") << Step([selectingAB, paneOpen](Nav &n) {
            selectingAB(n);
            paneOpen(n);
        }) << Step([](Nav &n) { n.forget(QStringList{a}); }) << QStringList{"paneChanged", "selectionChanged"};
        QTest::addRow("forget one only in the queue")
            << paneOpen << Step([](Nav &n) { n.forget(QStringList{b}); }) << QStringList{"paneChanged"};
        QTest::addRow("forget what nothing holds") << Step([selectingAB, paneOpen](Nav &n) {
            selectingAB(n);
            paneOpen(n);
        }) << Step([](Nav &n) {
            // Neither c nor an empty id is held by the pane or the selection.
            n.forget(QStringList{c, QString()});
        }) << QStringList{};
    }

    void signalsOfEachOperation()
    {
        QFETCH(Step, before);
        QFETCH(Step, operation);
        QFETCH(QStringList, emitted);
        Nav nav;
        before(nav);
        const auto spies = spyOn(nav);
        // Nav declares four signals; a new one would need its own entries in the table.
        QCOMPARE(int(spies.size()), 4);
        operation(nav);
        for (const auto &[name, spy] : spies)
            QVERIFY2(spy->count() == (emitted.contains(QString::fromLatin1(name)) ? 1 : 0), name.constData());
    }

    void filterReplacesAllThreeAndShowsTheLibrary()
    {
        Nav nav;
        nav.filter(SmartCollection::favorites, std::nullopt, a);
        nav.go(AppTab::folders);
        // Coming from the folders tab with favourites and folder a set, this goes back to the
        // library. It replaces the collection, sets the category and drops the folder.
        nav.filter(SmartCollection::all, QStringLiteral("sound"));
        QCOMPARE(nav.tab(), AppTab::library);
        QCOMPARE(nav.smart(), SmartCollection::all);
        QCOMPARE(nav.category(), std::optional<QString>(QStringLiteral("sound")));
        QCOMPARE(nav.folderId(), std::nullopt);
        nav.filter();
        QCOMPARE(nav.category(), std::nullopt);
    }

    void selection()
    {
        Nav nav;
        nav.startSelection(a);
        nav.toggle(b);
        nav.toggle(c);
        nav.toggle(b);
        // Toggling b twice cancels out; the others keep the order in which they were chosen.
        QCOMPARE(nav.selected(), (QStringList{a, c}));
        // Not all of {a, b} are selected: the missing ones are added, in order.
        nav.toggleAll({a, b});
        QCOMPARE(nav.selected(), (QStringList{a, c, b}));
        // All of {a, b} are: everything goes, c as well.
        nav.toggleAll({a, b});
        QVERIFY(nav.selected().isEmpty());
        QVERIFY(nav.selecting());
        nav.toggle(a);
        nav.endSelection();
        QVERIFY(!nav.selecting());
        QVERIFY(nav.selected().isEmpty());
        QVERIFY(!nav.isSelected(a));
    }

    void closingThePaneKeepsItsQueue()
    {
        Nav nav;
        nav.openPane(b, {a, b, c});
        nav.closePane();
        QCOMPARE(nav.paneId(), QString());
        // The id empties but the queue stays for the next opening.
        QCOMPARE(nav.paneQueue(), (QStringList{a, b, c}));
    }

    // The main views' labels are written as data, where the translation check's scan of tr()
    // calls does not see them.
    void everyTabLabelIsTranslated()
    {
        for (int t = 0; t < AppTabs::count; ++t) {
            // Each tab's label must appear as a Russian source text in the L10n table with
            // non-empty English and Ukrainian.
            const QString label = AppTabs::label(AppTab(t));
            const auto &table = L10n::table();
            const auto entry
                = std::find_if(table.begin(), table.end(), [&](const L10n::Entry &e) { return e.ru == label; });
            QVERIFY2(entry != table.end() && !entry->en.isEmpty() && !entry->uk.isEmpty(), qPrintable(label));
        }
    }

    void forgetDropsDeletedVideos_data()
    {
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QStringList>("forgotten");
        QTest::addColumn<QString>("paneAfter");
        QTest::addColumn<QStringList>("queueAfter");
        QTest::addColumn<QStringList>("selectedAfter");
        // The pane shows b with queue {a, b, c}, and a and c are selected. Forgetting b closes the
        // pane and shrinks the queue but leaves the selection alone. Forgetting a and c keeps the
        // pane but empties the selection. An unknown id changes nothing.
        QTest::addRow("the shown video") << b << QStringList{b} << "" << QStringList{a, c} << QStringList{a, c};
        QTest::addRow("neighbours only") << b << QStringList{a, c} << b << QStringList{b} << QStringList{};
        QTest::addRow("everything") << b << QStringList{a, b, c} << "" << QStringList{} << QStringList{};
        QTest::addRow("unknown ids") << b << QStringList{QStringLiteral("D")} << b << QStringList{a, b, c}
                                     << QStringList{a, c};
    }

    void forgetDropsDeletedVideos()
    {
        QFETCH(QString, pane);
        QFETCH(QStringList, forgotten);
        QFETCH(QString, paneAfter);
        QFETCH(QStringList, queueAfter);
        QFETCH(QStringList, selectedAfter);
        Nav nav;
        nav.openPane(pane, {a, b, c});
        nav.startSelection(a);
        nav.toggle(c);
        nav.forget(forgotten);
        QCOMPARE(nav.paneId(), paneAfter);
        QCOMPARE(nav.paneQueue(), queueAfter);
        QCOMPARE(nav.selected(), selectedAfter);
        for (const QString &id : forgotten)
            QVERIFY(!nav.isSelected(id));
        // Selecting stays on, also when nothing is left selected.
        QVERIFY(nav.selecting());
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestNav)
#include "tst_nav.moc"
