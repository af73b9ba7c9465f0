/*
 * Tests VideoListModel against one Library kept in a temporary directory. initTestCase adds a
 * folder and four videos, and every test then shares them without changing them. filters sets one
 * Nav filter per data row and compares the sorted titles the model lists.
 * followsTheFilterNotTheSelection checks that a new filter resets the model once, while starting a
 * selection only emits dataChanged. Each model is watched by QAbstractItemModelTester, which
 * reports any breach of the model rules as a test failure.
 */
#include "app/Nav.h"
#include "core/Link.h"
#include "data/Library.h"
#include "library/VideoListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Which videos a collection lists under each filter the sidebar sets (smart collection, category,
// folder), and that only a new filter, not a new selection, lists them anew.
class TestVideoListModel : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Library> m_library;
    QString m_folderId;

    // Adds a video from a parsed link with its category, favourite flag and folder, then sets its
    // title and passes the video to changed() so the library sees the new title; inFolder needs
    // m_folderId, which initTestCase sets first.
    void add(const char *url, const char *title, const char *category, bool favorite = false, bool inFolder = false)
    {
        AddOptions options;
        options.category = QString::fromUtf8(category);
        options.favorite = favorite;
        if (inFolder)
            options.folderIds = {m_folderId};
        Video *video = m_library->add(*Link::parse(QString::fromUtf8(url)), std::move(options)).video;
        QVERIFY(video);
        video->title = QString::fromUtf8(title);
        m_library->changed(video);
    }

    // Sorted, so the comparison does not depend on the order in which the model lists its rows.
    static QStringList titles(const VideoListModel &model)
    {
        QStringList out;
        for (int row = 0; row < model.count(); ++row)
            out.append(model.index(row).data(VideoListModel::TitleRole).toString());
        out.sort();
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode keeps QStandardPaths away from the user's real directories.
        QStandardPaths::setTestModeEnabled(true);
        m_library = std::make_unique<Library>(m_dir.filePath(QStringLiteral("library.json")));
        m_library->setSaveDelay(std::chrono::hours(1));
        // The folder is made before the videos because add() puts its id into AddOptions.
        m_folderId = m_library->createFolder(QStringLiteral("Рецепты"), QStringLiteral("book"))->id;
        // Four videos: two in food (Борщ, Пирог), two favourites (Борщ, Свадьба у моря), and two
        // in the folder (Борщ, Пирог).
        add("https://vimeo.com/101", "Поход", "travel");
        add("https://vimeo.com/102", "Борщ", "food", true, true);
        add("https://vimeo.com/103", "Пирог", "food", false, true);
        add("https://vimeo.com/104", "Свадьба у моря", "custom:Свадьбы", true);
    }

    void filters_data()
    {
        QTest::addColumn<int>("smart");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("inFolder");
        QTest::addColumn<QStringList>("expected");
        const QStringList all = {QStringLiteral("Борщ"), QStringLiteral("Пирог"), QStringLiteral("Поход"),
                                 QStringLiteral("Свадьба у моря")};
        // An empty category stands for no category filter; filters() turns it into std::nullopt.
        QTest::addRow("everything") << int(SmartCollection::all) << QString() << false << all;
        QTest::addRow("a category") << int(SmartCollection::all) << QStringLiteral("food") << false
                                    << QStringList{QStringLiteral("Борщ"), QStringLiteral("Пирог")};
        QTest::addRow("a user's category") << int(SmartCollection::all) << QStringLiteral("custom:Свадьбы") << false
                                           << QStringList{QStringLiteral("Свадьба у моря")};
        QTest::addRow("a category nobody has")
            << int(SmartCollection::all) << QStringLiteral("sport") << false << QStringList();
        QTest::addRow("favourites") << int(SmartCollection::favorites) << QString() << false
                                    << QStringList{QStringLiteral("Борщ"), QStringLiteral("Свадьба у моря")};
        QTest::addRow("a folder") << int(SmartCollection::all) << QString() << true
                                  << QStringList{QStringLiteral("Борщ"), QStringLiteral("Пирог")};
        // The filters combine: favourites {Борщ, Свадьба у моря} and food {Борщ, Пирог} share only
        // Борщ.
        QTest::addRow("favourites of a category") << int(SmartCollection::favorites) << QStringLiteral("food") << false
                                                  << QStringList{QStringLiteral("Борщ")};
    }

    void filters()
    {
        QFETCH(int, smart);
        QFETCH(QString, category);
        QFETCH(bool, inFolder);
        QFETCH(QStringList, expected);
        Nav nav;
        // Only the filters a row sets are passed; an empty category or a false inFolder becomes
        // std::nullopt.
        nav.filter(SmartCollection(smart), category.isEmpty() ? std::nullopt : std::optional<QString>(category),
            inFolder ? std::optional<QString>(m_folderId) : std::nullopt);
        VideoListModel model;
        // The tester is attached before the library and nav are set, so it also checks the changes
        // they cause.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLibrary(m_library.get());
        model.setNav(&nav);
        QCOMPARE(titles(model), expected);
    }

    void followsTheFilterNotTheSelection()
    {
        Nav nav;
        VideoListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The nav is set before the library here, the reverse of filters(), and the full list of
        // four still comes out.
        model.setNav(&nav);
        model.setLibrary(m_library.get());
        QCOMPARE(model.count(), 4);

        // The spy starts after the first load, so only resets from the new filter are counted.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        nav.filter(SmartCollection::all, QStringLiteral("travel"));
        QCOMPARE(titles(model), QStringList{QStringLiteral("Поход")});
        QCOMPARE(resets.size(), 1);

        // Selecting marks the cards; the list stays as it is.
        QSignalSpy marks(&model, &QAbstractItemModel::dataChanged);
        // Under the travel filter only Поход is listed, so selecting the first id marks row 0 with
        // a single dataChanged.
        nav.startSelection(model.ids().constFirst());
        QCOMPARE(resets.size(), 1);
        QCOMPARE(marks.size(), 1);
        QVERIFY(model.index(0).data(VideoListModel::SelectedRole).toBool());

        // filter() with no arguments lists all four videos again.
        nav.filter();
        QCOMPARE(model.count(), 4);
    }
};

QTEST_MAIN(TestVideoListModel)
#include "tst_videolistmodel.moc"
