/*
 * Tests the detail pager's queue model on its own: `reset` seeds it with the opened id and a list
 * of ids, and `show` answers each later request with a step kind (Stay, Animate or Jump) while
 * keeping or replacing the queue and moving the index. `step` and `setIndex` cover paging at the
 * edges. `prune` removes ids through a keep-predicate and signals when the queue empties. With
 * services set, deletions from the library reach the queue as row removals. Each test gets fresh
 * services from ServicesFixture through `init` and `cleanup`.
 */
#include "app/AppServices.h"
#include "core/L10n.h"
#include "detail/DetailQueue.h"
#include "support/ServicesFixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The detail pager's queue without a window: which ids it pages through as videos are asked for
// and deleted.
class TestDetailQueue : public QObject, ServicesFixture
{
    Q_OBJECT


    static QStringList letters(const QString &text) { return text.isEmpty() ? QStringList() : text.split(u' '); }

private Q_SLOTS:
    // Test mode sends standard locations to test folders, and a fixed language keeps any localised
    // text the same from run to run.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        L10n::resolve(QStringLiteral("ru"));
    }

    // Every test function starts with fresh services, and `followsTheLibrary` adds to their
    // library.
    void init() { openServices(); }

    void cleanup() { closeServices(); }

    // Ids are single letters, the queue a line of them.
    void show_data()
    {
        // `ids` and `opened` seed the queue, `pagedTo` is an index set before `show` (-1 for
        // none), `asked` and `askedIds` are the arguments to `show`, and the last three columns
        // are the expected step, queue and index.
        QTest::addColumn<QString>("ids");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<int>("pagedTo");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("askedIds");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("queue");
        QTest::addColumn<int>("index");

        // The opening rule, then what a video asked for afterwards does.
        QTest::newRow("the list holds the video") << "a b c d"
                                                  << "c" << -1 << "c"
                                                  << "a b c d" << int(DetailQueue::Stay) << "a b c d" << 2;
        // The opening rule: an opened id missing from the list is put in front, so "x" with "a b
        // c" gives "x a b c" at index 0.
        QTest::newRow("the list lacks it: it goes first") << "a b c"
                                                          << "x" << -1 << "x"
                                                          << "a b c" << int(DetailQueue::Stay) << "x a b c" << 0;
        // "b" is already current, so the new list "q r" is ignored and the old queue stays, with
        // "b" at index 1.
        QTest::newRow("the same video with another list keeps the queue")
            << "a b c"
            << "b" << -1 << "b"
            << "q r" << int(DetailQueue::Stay) << "a b c" << 1;
        // After paging from "a" to index 2, asking for "c" is asking for what is already shown, so
        // the step is Stay.
        QTest::newRow("the video the pager paged to") << "a b c d"
                                                      << "a" << 2 << "c"
                                                      << "a b c d" << int(DetailQueue::Stay) << "a b c d" << 2;
        // From "b" at 1, "c" sits at 2, one step ahead, so the queue is kept and the pager slides
        // to 2.
        QTest::newRow("the next one slides") << "a b c d"
                                             << "b" << -1 << "c"
                                             << "a b c d" << int(DetailQueue::Animate) << "a b c d" << 2;
        // One step back, from 1 to 0.
        QTest::newRow("the previous one slides") << "a b c d"
                                                 << "b" << -1 << "a"
                                                 << "a b c d" << int(DetailQueue::Animate) << "a b c d" << 0;
        // From 0 to "c" at 2 is more than one step, so the queue is replaced by the new list "c d"
        // and "c" is at 0.
        QTest::newRow("two steps away starts over") << "a b c d"
                                                    << "a" << -1 << "c"
                                                    << "c d" << int(DetailQueue::Jump) << "c d" << 0;
        // "z" is not in the old queue, so the new list "y z" becomes the queue with "z" at 1.
        QTest::newRow("a video outside the queue starts over") << "a b c"
                                                               << "a" << -1 << "z"
                                                               << "y z" << int(DetailQueue::Jump) << "y z" << 1;
        // "z" is in neither list, so the opening rule applies to the new list and gives "z a b".
        QTest::newRow("outside the new list too") << "a b"
                                                  << "a" << -1 << "z"
                                                  << "a b" << int(DetailQueue::Jump) << "z a b" << 0;
    }

    void show()
    {
        QFETCH(QString, ids);
        QFETCH(QString, opened);
        QFETCH(int, pagedTo);
        QFETCH(QString, asked);
        QFETCH(QString, askedIds);
        QFETCH(int, step);
        QFETCH(QString, queue);
        QFETCH(int, index);

        DetailQueue model;
        // The tester checks every signal the model sends while the row is exercised.
        QAbstractItemModelTester tester(&model);
        model.reset(opened, letters(ids));
        if (pagedTo >= 0)
            model.setIndex(pagedTo);
        // `show` returns the enum, which is compared as an int because the data column holds ints.
        QCOMPARE(int(model.show(asked, letters(askedIds))), step);
        QCOMPARE(model.ids(), letters(queue));
        QCOMPARE(model.index(), index);
        // `QStringList::value` returns an empty string when the index is out of range, so an empty
        // queue expects an empty current id.
        QCOMPARE(model.currentId(), letters(queue).value(index));
    }

    // "x" is missing from "a b", so the queue is "x a b" at index 0. `step` yields the index the
    // offset lands on, or -1 outside the three rows: from 0, -1 fails and +1 gives 1; from 2, +1
    // fails and -2 gives 0. Setting 7 clamps to the last index, 2.
    void paging()
    {
        DetailQueue model;
        model.reset(QStringLiteral("x"), letters(QStringLiteral("a b")));
        QCOMPARE(model.step(-1), -1);
        QCOMPARE(model.step(1), 1);
        model.setIndex(2);
        QCOMPARE(model.step(1), -1);
        QCOMPARE(model.step(-2), 0);
        model.setIndex(7);
        QCOMPARE(model.index(), 2);
    }

    // Each row gives the queue, the shown index, the ids deleted, what remains and where the shown
    // one ends up.
    void prune_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("gone");
        QTest::addColumn<QString>("left");
        QTest::addColumn<int>("newIndex");

        // "d" was at 3; with "a" and "c" gone it is at 1 in "b d e".
        QTest::newRow("others go: the shown one is followed") << "a b c d e" << 3 << "a c"
                                                              << "b d e" << 1;
        // When the shown id itself goes, the index falls back to 0.
        QTest::newRow("the shown one goes: the first") << "a b c d" << 2 << "c"
                                                       << "a b d" << 0;
        // Nothing removed: `prune` returns false and the index stays.
        QTest::newRow("nothing goes") << "a b c" << 1 << ""
                                      << "a b c" << 1;
        QTest::newRow("the last ones go") << "a b c d" << 1 << "c d"
                                          << "a b" << 1;
        // An empty queue has index 0 and sends `emptied` once.
        QTest::newRow("everything goes") << "a b" << 1 << "a b"
                                         << "" << 0;
    }

    void prune()
    {
        QFETCH(QString, queue);
        QFETCH(int, index);
        QFETCH(QString, gone);
        QFETCH(QString, left);
        QFETCH(int, newIndex);

        DetailQueue model;
        QAbstractItemModelTester tester(&model);
        // The shown id is taken from the queue itself, so `reset` starts at the row's index.
        model.reset(letters(queue).value(index), letters(queue));
        QSignalSpy emptied(&model, &DetailQueue::emptied);
        const QStringList goneIds = letters(gone);
        // The predicate returns true for the ids to keep, and `prune` reports whether it removed
        // any.
        QCOMPARE(model.prune([&](const QString &id) { return !goneIds.contains(id); }), !goneIds.isEmpty());
        QCOMPARE(model.ids(), letters(left));
        QCOMPARE(model.index(), newIndex);
        QCOMPARE(emptied.count(), left.isEmpty() ? 1 : 0);
    }

    // Deleting from the library takes the ids out of the queue, row by row, not by a reset.
    void followsTheLibrary()
    {
        // Five distinct links give five distinct ids.
        QStringList ids;
        for (int i = 0; i < 5; ++i)
            ids.append(m_library->add(*Link::parse(QStringLiteral("https://vimeo.com/%1").arg(100 + i))).video->id);
        DetailQueue model;
        QAbstractItemModelTester tester(&model);
        model.setServices(m_services.get());
        // `ids[1]` is opened; the id the library does not hold is dropped.
        model.reset(ids[1], ids + QStringList{QStringLiteral("MISSING")});
        // An id the library never had is skipped from the start.
        QCOMPARE(model.ids(), ids);
        model.setIndex(3);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // Deleting positions 0 and 2 leaves `ids[3]` current at index 1, reached through row
        // removals alone.
        m_library->deleteVideos({ids[0], ids[2]});
        QCOMPARE(model.ids(), (QStringList{ids[1], ids[3], ids[4]}));
        QCOMPARE(model.currentId(), ids[3]);
        QCOMPARE(resets.count(), 0);
    }
};

// The queue needs no GUI, so a core application runs the tests.
QTEST_GUILESS_MAIN(TestDetailQueue)
#include "tst_detailqueue.moc"
