#include "add/CategoryPickerModel.h"
#include "core/ItemCategory.h"
#include "core/L10n.h"
#include "support/ServicesFixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// The category picker's rows and counts.
class TestCategoryPickerModel : public QObject, ServicesFixture
{
    Q_OBJECT


    static QStringList keys(const CategoryPickerModel &model)
    {
        QStringList out;
        for (const auto &row : model.rows()) {
            switch (row.kind) {
            case CategoryPickerModel::Kind::category: out << row.key; break;
            case CategoryPickerModel::Kind::divider: out << u"—"_qs; break;
            case CategoryPickerModel::Kind::create: out << u"+"_qs; break;
            case CategoryPickerModel::Kind::automatic: out << u"auto"_qs; break;
            }
        }
        return out;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        openServices();
        L10n::resolve(QStringLiteral("ru"));
    }

    void cleanup() { closeServices(); }

    // The built-in categories in their order, then the user's own ones by name, then the row that
    // makes one; a video counts under its custom category when it has one.
    void categoryRows()
    {
        add(u"https://vimeo.com/1"_qs, u"food"_qs);
        add(u"https://vimeo.com/2"_qs, u"food"_qs);
        add(u"https://vimeo.com/3"_qs, u"custom:Свадьбы"_qs);
        add(u"https://vimeo.com/4"_qs, u"custom:Аниме"_qs);
        CategoryPickerModel model;
        QAbstractItemModelTester tester(&model);
        model.setServices(m_services.get());

        QStringList expected;
        for (const ItemCategory category : ItemCategories::all())
            expected << ItemCategories::name(category);
        expected << u"—"_qs << u"custom:Аниме"_qs << u"custom:Свадьбы"_qs << u"—"_qs << u"+"_qs;
        QCOMPARE(keys(model), expected);

        const auto row = [&](const QString &key) { return model.rows().at(int(keys(model).indexOf(key))); };
        QCOMPARE(row(u"food"_qs).count, 2);
        QCOMPARE(row(u"food"_qs).title, ItemCategories::title(ItemCategory::food));
        QCOMPARE(row(u"food"_qs).icon, ItemCategories::icon(ItemCategory::food));
        // The custom ones are stored under "other" but counted under their own name.
        QCOMPARE(row(u"other"_qs).count, 0);
        QCOMPARE(row(u"custom:Свадьбы"_qs).count, 1);
        QCOMPARE(row(u"custom:Свадьбы"_qs).title, u"Свадьбы"_qs);
        QCOMPARE(row(u"custom:Свадьбы"_qs).icon, u"sparkles"_qs);
        QCOMPARE(model.rows().last().title, u"Новая категория"_qs);

        // Only the rows whose mark changes are redrawn.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setCurrent(u"food"_qs);
        model.setCurrent(u"custom:Аниме"_qs);
        QCOMPARE(changed.size(), 3);
        const auto current = [&](const QString &key) {
            return model.data(model.index(int(keys(model).indexOf(key))), CategoryPickerModel::CurrentRole).toBool();
        };
        QVERIFY(current(u"custom:Аниме"_qs));
        QVERIFY(!current(u"food"_qs));

        // A count follows the library without a reset.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        add(u"https://vimeo.com/5"_qs, u"food"_qs);
        QCOMPARE(row(u"food"_qs).count, 3);
        QCOMPARE(reset.size(), 0);

        QCOMPARE(CategoryPickerModel::customKey(u"Свадьбы 2025"_qs), u"custom:Свадьбы 2025"_qs);
        QCOMPARE(CategoryPickerModel::customKey(u"  "_qs), QString());
    }

    // Without custom categories there is one divider, before "Новая категория".
    void categoryRowsWithoutCustom()
    {
        CategoryPickerModel model;
        model.setServices(m_services.get());
        QCOMPARE(model.rowCount(), ItemCategories::count + 2);
        QCOMPARE(keys(model).mid(ItemCategories::count), (QStringList{u"—"_qs, u"+"_qs}));
    }

    // Where no category need be chosen, "Kavrel решит сам" leads the list, marked while nothing is
    // current; elsewhere it is not offered.
    void automaticRow()
    {
        CategoryPickerModel model;
        QAbstractItemModelTester tester(&model);
        model.setServices(m_services.get());
        QVERIFY(!keys(model).contains(u"auto"_qs));
        model.setAutomatic(true);
        QCOMPARE(keys(model).first(), u"auto"_qs);
        QCOMPARE(model.rowCount(), ItemCategories::count + 3);
        QCOMPARE(model.rows().first().title, u"Kavrel решит сам"_qs);
        QCOMPARE(model.rows().first().icon, u"sparkles"_qs);
        const auto current = [&](int row) { return model.data(model.index(row), CategoryPickerModel::CurrentRole).toBool(); };
        const int food = int(keys(model).indexOf(u"food"_qs));
        QCOMPARE(model.data(model.index(0), CategoryPickerModel::KindRole).toString(), u"automatic"_qs);
        QVERIFY(current(0));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setCurrent(u"food"_qs);
        QVERIFY(!current(0));
        QVERIFY(current(food));
        QCOMPARE(changed.size(), 2);
        model.setCurrent(QString());
        QVERIFY(current(0));
        QVERIFY(!current(food));
    }
};

QTEST_MAIN(TestCategoryPickerModel)
#include "tst_categorypickermodel.moc"
