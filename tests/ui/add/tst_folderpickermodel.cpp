#include "add/FolderPickerModel.h"
#include "core/L10n.h"
#include "support/ServicesFixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// The folder picker's checks and what its taps do.
class TestFolderPickerModel : public QObject, ServicesFixture
{
    Q_OBJECT


    static QList<bool> checks(const FolderPickerModel &model)
    {
        QList<bool> out;
        for (const auto &row : model.rows())
            out << row.checked;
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

    // Three selected videos: a folder is checked only when it holds all three; tapping it takes it
    // from all three, tapping another puts it into those that lack it. Each tap is one change.
    void foldersForSeveralVideos()
    {
        const QString all = m_library->createFolder(u"Все"_qs)->id;
        const QString two = m_library->createFolder(u"Два"_qs)->id;
        const QString none = m_library->createFolder(u"Пусто"_qs)->id;
        const QStringList ids{add(u"https://vimeo.com/1"_qs, {}, {all, two}),
            add(u"https://vimeo.com/2"_qs, {}, {all, two}), add(u"https://vimeo.com/3"_qs, {}, {all})};
        add(u"https://vimeo.com/4"_qs, {}, {none});
        FolderPickerModel model;
        QAbstractItemModelTester tester(&model);
        model.setServices(m_services.get());
        model.setVideoIds(ids);
        QCOMPARE(checks(model), (QList<bool>{true, false, false}));
        QCOMPARE(model.rows().at(0).name, u"Все"_qs);

        QSignalSpy told(m_library.get(), &Library::videosChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        const DateTime before = m_library->byId(ids.first())->updatedAt;
        QTest::qWait(5);
        model.toggle(0);
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().at(0).toStringList().size(), 3);
        for (const QString &id : ids)
            QVERIFY(!m_library->byId(id)->folderIds.contains(all));
        QVERIFY(m_library->byId(ids.first())->updatedAt > before);
        QCOMPARE(checks(model), (QList<bool>{false, false, false}));

        model.toggle(1);
        for (const QString &id : ids)
            QCOMPARE(m_library->byId(id)->folderIds.count(two), 1);
        QCOMPARE(checks(model), (QList<bool>{false, true, false}));

        // A new folder holds them all; its row comes in at the end.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.createFolder(u"Новая"_qs);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(model.rows().last().name, u"Новая"_qs);
        QVERIFY(model.rows().last().checked);
        model.createFolder(u"  "_qs);
        QCOMPARE(model.rowCount(), 4);

        // A folder deleted elsewhere leaves its row; a rename redraws only its own.
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        m_library->deleteFolder(none);
        QCOMPARE(removed.size(), 1);
        m_library->editFolder(two, [](Folder &folder) { folder.name = u"Двое"_qs; });
        QCOMPARE(model.rows().at(1).name, u"Двое"_qs);
        QCOMPARE(reset.size(), 0);
    }

    // A change to one of the given videos elsewhere moves the check too.
    void followsTheVideos()
    {
        const QString folder = m_library->createFolder(u"Папка"_qs)->id;
        const QString id = add(u"https://vimeo.com/1"_qs);
        FolderPickerModel model;
        model.setServices(m_services.get());
        model.setVideoIds({id});
        QCOMPARE(checks(model), QList<bool>{false});
        m_library->toggleFolder(id, folder);
        QCOMPARE(checks(model), QList<bool>{true});
        // A video gone from the library no longer holds the check back for the others.
        m_library->deleteVideos({id});
        QCOMPARE(checks(model), QList<bool>{false});
    }
};

QTEST_MAIN(TestFolderPickerModel)
#include "tst_folderpickermodel.moc"
