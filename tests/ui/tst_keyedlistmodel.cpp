#include "KeyedListModel.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

namespace {

struct Row
{
    int key = 0;
    QString text;
    [[nodiscard]] bool samePlace(const Row &other) const { return key == other.key; }
    [[nodiscard]] bool operator==(const Row &other) const = default;
};

class Rows : public KeyedListModel
{
public:
    QList<Row> rows;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(rows.size());
    }
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override
    {
        Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
        if (role == Qt::DisplayRole)
            return rows[index.row()].text;
        return role == Qt::UserRole ? QVariant(rows[index.row()].key) : QVariant();
    }
    void apply(const QList<Row> &wanted) { applyRows(rows, wanted); }
};

// A list of distinct keys below 12 in a random order, each with one of two texts.
QList<Row> randomRows(QRandomGenerator &random)
{
    QList<int> keys;
    for (int key = 0; key < 12; ++key)
        if (random.bounded(3) != 0)
            keys.append(key);
    std::shuffle(keys.begin(), keys.end(), random);
    QList<Row> rows;
    for (int key : keys)
        rows.append({key, random.bounded(2) ? QStringLiteral("a") : QStringLiteral("b")});
    return rows;
}

} // namespace

// The row difference the sidebar, the category chips, the arrangement sheet and the folders
// overview share: any list becomes any other by removals, moves, insertions and changes of the
// rows concerned, never a reset, and a row that stays keeps its index object (a view's delegate).
class TestKeyedListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anyListBecomesAnyOther()
    {
        QRandomGenerator random(20261217);
        Rows model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        for (int round = 0; round < 500; ++round) {
            const QList<Row> wanted = randomRows(random);
            QHash<int, QPersistentModelIndex> held;
            for (int i = 0; i < model.rowCount(); ++i)
                held.insert(model.rows[i].key, QPersistentModelIndex(model.index(i)));
            QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

            model.apply(wanted);

            QCOMPARE(model.rows, wanted);
            // A row that stayed is still found by the index a view held for it.
            for (auto it = held.cbegin(); it != held.cend(); ++it) {
                const auto at
                    = std::find_if(wanted.cbegin(), wanted.cend(), [&](const Row &r) { return r.key == it.key(); });
                if (at == wanted.cend())
                    QVERIFY(!it.value().isValid());
                else
                    QCOMPARE(it.value().row(), int(at - wanted.cbegin()));
            }
            // Only a row whose text differs is told as changed, and one at a time.
            for (const QList<QVariant> &signal : changed)
                QCOMPARE(signal[0].toModelIndex(), signal[1].toModelIndex());
        }
        QCOMPARE(resets.size(), 0);
    }

    void sameListTellsNothing()
    {
        Rows model;
        const QList<Row> rows{{1, QStringLiteral("a")}, {2, QStringLiteral("b")}, {3, QStringLiteral("a")}};
        model.apply(rows);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.apply(rows);
        QCOMPARE(inserted.size() + removed.size() + moved.size() + changed.size(), 0);

        QList<Row> oneChanged = rows;
        oneChanged[1].text = QStringLiteral("c");
        model.apply(oneChanged);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toModelIndex().row(), 1);
        QCOMPARE(inserted.size() + removed.size() + moved.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestKeyedListModel)
#include "tst_keyedlistmodel.moc"
