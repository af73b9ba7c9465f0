/*
 * Tests the page of one open collection (smart favourites or recent, music, a folder, a category)
 * as a model and as QML. `make` inserts videos with a chosen age, category, folder, length and
 * flags, and `open` points a `CollectionViewModel` at a `CollectionRef` before giving it the
 * services. Tests then check the listed videos and the header, and they mutate the library while
 * spies count model signals, so every change must arrive as inserts, removals or layout changes,
 * never as a reset. `expectFresh` compares a long-lived page with a page opened afresh after each
 * random change. `showPage` loads the QML `CollectionView` into a window that is reused within a
 * test, to check accessible names, Tab order and keys. `init` builds prefs, library, nav and
 * services in a new temporary folder for each test, and `cleanup` destroys them, QML first.
 */
#include "actions/VideoActions.h"
#include "app/AppServices.h"
#include "core/L10n.h"
#include "folders/CollectionRef.h"
#include "folders/CollectionViewModel.h"
#include "library/VideoListModel.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <random>

// Registers the Kavrel QML types; `initTestCase` calls it before any component imports Kavrel.
void qml_register_types_Kavrel();

// The videos below name only what sets them apart; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// One spy per structural signal, so a test can tell small-grained updates apart from resets and
// layout changes.
struct Spies
{
    // Each spy is attached to the given model when the bundle is built, so only signals sent after
    // that moment are counted.
    explicit Spies(QAbstractItemModel *model) :
        resets(model, &QAbstractItemModel::modelReset), inserts(model, &QAbstractItemModel::rowsInserted),
        removes(model, &QAbstractItemModel::rowsRemoved), moves(model, &QAbstractItemModel::rowsMoved),
        layouts(model, &QAbstractItemModel::layoutChanged)
    {
    }
    QSignalSpy resets, inserts, removes, moves, layouts;
};

// The expected empty text of a folder's page; every other page, a deleted folder's included, shows
// `kGeneralText`.
const QString kFolderText = QStringLiteral("Добавьте видео в эту папку из карточки или при сохранении.");
const QString kGeneralText = QStringLiteral("Здесь появятся подходящие видео.");

} // namespace

// The page of an open collection: what each kind of collection lists and in which order, its
// header (title, glyph, count and length, "Слушать", the folder's menu) and empty text, all kept
// true at the grain of the library's changes; and the page in a window, with its names and keys.
class TestCollectionView : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Recreated in `init` for each test, together with the library, nav and services that `make`
    // and `showPage` use.
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<Library> m_library;
    std::unique_ptr<Nav> m_nav;
    std::unique_ptr<AppServices> m_services;
    // Numbers each made video, giving it its own link and its own creation second.
    int m_serial = 0;

    // Fields left out of a designated initializer keep these defaults.
    struct Made
    {
        // A category key ("custom:…" for a user's category), or none.
        QString key;
        // How long before now the video was created; recent and order depend on it.
        int hoursAgo = 0;
        // The length in seconds, or none for an unknown length, which the summary leaves out.
        std::optional<double> duration;
        // A folder id, or empty for no folder.
        QString folder;
        bool favorite = false;
        bool watched = false;
    };

    QString make(const QString &title, const Made &made)
    {
        // The serial grows before use, so the first link ends in 1.
        const auto link = Link::parse(QStringLiteral("https://example.org/clip/%1").arg(++m_serial));
        // Category, favourite and folder go in through the add options; `select` is false.
        auto prepared = Library::prepareAdd(*link,
            AddOptions{.category = made.key.isEmpty() ? std::nullopt : std::optional(made.key),
                .favorite = made.favorite,
                .folderIds = made.folder.isEmpty() ? QStringList() : QStringList{made.folder},
                .select = false});
        // Title, watched flag and length are set on the prepared video before it is inserted.
        prepared.video->title = title;
        prepared.video->isWatched = made.watched;
        prepared.video->duration = made.duration;
        // The serial's seconds are subtracted too, so videos with equal `hoursAgo` still differ:
        // with `hoursAgo` 0 and serial 3, the video is created 3 s before now, older than one made
        // earlier.
        prepared.video->createdAt = nowUtc() - std::chrono::hours(made.hoursAgo) - std::chrono::seconds(m_serial);
        // The video is placed by its creation time, and its id is returned for later edits.
        return m_library->insertByCreation(std::move(prepared.video))->id;
    }

    // Titles in row order, so a comparison checks both membership and order.
    QStringList titles(const VideoListModel &list) const
    {
        QStringList out;
        for (int row = 0; row < list.count(); ++row)
            out.append(list.videoAt(row)->title);
        return out;
    }

    // The first video with that title, or an empty id when none has it.
    QString idOf(const QString &title) const
    {
        for (const auto &video : m_library->videos())
            if (video->title == title)
                return video->id;
        return {};
    }

    // A library with something for every kind of collection; "Кавер" is of the sound category but
    // carries a user's category, so it is no music.
    void fill()
    {
        // F1 receives videos; F2 stays empty, for the empty-folder row.
        m_library->createFolder(QStringLiteral("Монтаж"), QStringLiteral("scissors"), QStringLiteral("F1"));
        m_library->createFolder(QStringLiteral("Пустая"), QStringLiteral("heart.fill"), QStringLiteral("F2"));
        // Thirty days old, so outside recent, and favourite.
        make(QStringLiteral("Старый монтаж"),
            {.key = "editing", .hoursAgo = 30 * 24, .duration = 20, .folder = "F1", .favorite = true});
        // Exactly seven days old, which recent leaves out.
        make(QStringLiteral("Неделя"), {.key = "other", .hoursAgo = 7 * 24});
        // One hour short of seven days, so it is still recent.
        make(QStringLiteral("Свадьба"), {.key = "custom:Свадьбы", .hoursAgo = 6 * 24 + 23});
        const QString cover = make(QStringLiteral("Кавер"), {.key = "sound", .hoursAgo = 72, .duration = 100});
        // The custom category is written straight onto the video after it is added as sound.
        m_library->edit(cover, VideoField::category, [](Video &v) { v.customCategory = QStringLiteral("Каверы"); });
        // In F1 and watched, two days old.
        make(QStringLiteral("Склейка"),
            {.key = "editing", .hoursAgo = 48, .duration = 30, .folder = "F1", .watched = true});
        // The newest video, favourite and sound with no custom category: the only music.
        make(QStringLiteral("Песня"), {.key = "sound", .hoursAgo = 1, .duration = 200, .favorite = true});
    }

    // The ref is set before the services, the same order `expectFresh` uses for its fresh page.
    void open(CollectionViewModel &page, const CollectionRef &ref)
    {
        page.setRef(ref);
        page.setServices(m_services.get());
    }

    // What a page opened afresh on the same collection shows.
    void expectFresh(const CollectionViewModel &page, const char *where)
    {
        // A second page on the same ref, built from the library as it is now; each public property
        // must match, and `where` names the step in a failure.
        CollectionViewModel fresh;
        fresh.setRef(page.ref());
        fresh.setServices(m_services.get());
        QVERIFY2(page.videos()->ids() == fresh.videos()->ids(), where);
        QVERIFY2(page.title() == fresh.title(), where);
        QVERIFY2(page.icon() == fresh.icon(), where);
        QVERIFY2(page.isFolder() == fresh.isFolder(), where);
        QVERIFY2(page.hasMusic() == fresh.hasMusic(), where);
        QVERIFY2(page.summary() == fresh.summary(), where);
        QVERIFY2(page.emptyText() == fresh.emptyText(), where);
        QVERIFY2(page.musicIds() == fresh.musicIds(), where);
    }

    // The engine and window are created on the first `showPage` call in a test and reused after
    // that; the host is replaced on every call.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_host;

    // The page of `ref` in a window of that size, inside a host that stands in for the folders
    // tab: it counts the way back and the Escape the page lets pass. Null when it cannot be made.
    QQuickItem *showPage(const CollectionRef &ref, QSize size)
    {
        // Any previous page is destroyed before a new one is built.
        m_host.reset();
        if (!m_engine) {
            m_engine = std::make_unique<QQmlApplicationEngine>();
            // The VideoActions singleton gets the services before any page uses it.
            m_engine->singletonInstance<VideoActions *>(qmlTypeId("Kavrel", 1, 0, "VideoActions"))
                ->setServices(m_services.get());
            QQmlComponent component(m_engine.get());
            // A bare visible window, created from inline QML, to host pages.
            component.setData("import QtQuick\nWindow { visible: true }", QUrl());
            m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
            // A component that does not yield a `QQuickWindow` leaves the test without a window.
            if (!m_window)
                return nullptr;
        }
        // Resized on every call, so `opensAtItsTop` can try many heights in one window.
        m_window->resize(size);
        QQmlComponent component(m_engine.get());
        // The host counts the page's `back` signals and any Escape that reaches it; `view` exposes
        // the page to the test.
        component.setData(R"(import QtQuick
import Kavrel
Item {
    id: host
    required property AppServices services
    required property var ref
    property int backs: 0
    property int escapes: 0
    readonly property alias view: view
    Keys.onEscapePressed: host.escapes++
    CollectionView {
        id: view
        anchors.fill: parent
        services: host.services
        ref: host.ref
        onBack: host.backs++
    }
})",
            QUrl());
        // Given its size from the start, as a page that opens in a shown tab is.
        m_host.reset(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("services"), QVariant::fromValue(m_services.get())},
                {QStringLiteral("ref"), QVariant::fromValue(ref)}, {QStringLiteral("width"), size.width()},
                {QStringLiteral("height"), size.height()}})));
        // The component's errors are printed so a failing QML load can be diagnosed.
        if (!m_host) {
            qWarning() << component.errorString();
            return nullptr;
        }
        // Parented to the window's content item so it is shown and can take focus.
        m_host->setParentItem(m_window->contentItem());
        // Asked to be active so that key clicks reach the page.
        m_window->requestActivate();
        return m_host.get();
    }

    // The accessible name of the item, or empty when there is no item or no accessible interface.
    static QString nameOf(QQuickItem *item)
    {
        QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return iface ? iface->text(QAccessible::Name) : QString();
    }

    // The accessible role, or `NoRole` when there is no interface.
    static QAccessible::Role roleOf(QQuickItem *item)
    {
        QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return iface ? iface->role() : QAccessible::NoRole;
    }

private Q_SLOTS:
    // Test paths keep files out of real user folders, and registering the types lets the QML
    // import Kavrel.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qml_register_types_Kavrel();
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // `Prefs::load` returns a pointer that this unique_ptr then owns.
        m_prefs.reset(Prefs::load(m_dir->filePath(QStringLiteral("settings.ini"))));
        // Set before any model is made, so every expected string is Russian.
        L10n::resolve(QStringLiteral("ru"));
        m_library = std::make_unique<Library>(m_dir->filePath(QStringLiteral("kavrel-library.json")));
        // A one-hour save delay keeps the library from writing during a test.
        m_library->setSaveDelay(std::chrono::hours(1));
        m_nav = std::make_unique<Nav>();
        // The services refer to prefs, library and nav, which must outlive them.
        m_services = std::make_unique<AppServices>(m_prefs.get(), m_library.get(), m_nav.get());
    }

    // QML objects holding the services go first, then the services, then what the services point
    // to, and the folder last.
    void cleanup()
    {
        m_host.reset();
        m_window.reset();
        m_engine.reset();
        m_services.reset();
        m_nav.reset();
        m_library.reset();
        m_prefs.reset();
        m_dir.reset();
    }

    // For each kind of collection: the titles it lists in order, its header, its music flag, its
    // summary and its empty text.
    void kinds_data()
    {
        QTest::addColumn<CollectionRef>("ref");
        QTest::addColumn<QStringList>("videos");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("isFolder");
        QTest::addColumn<bool>("hasMusic");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("emptyText");

        // Favourites, newest first: 200 + 20 s = 220 s, and the minutes are rounded down to "3
        // мин".
        QTest::addRow("favourites") << CollectionRef::ofSmart(SmartCollection::favorites)
                                    << QStringList{"Песня", "Старый монтаж"} << "Избранное"
                                    << "heart" << false << true << "2 материала · 3 мин" << kGeneralText;
        // Seven days exactly leaves out "Неделя": 200 + 30 + 100 s = 330 s gives "5 мин".
        QTest::addRow("recent: under seven whole days")
            << CollectionRef::ofSmart(SmartCollection::recent) << QStringList{"Песня", "Склейка", "Кавер", "Свадьба"}
            << "Недавние"
            << "clock" << false << true << "4 материала · 5 мин" << kGeneralText;
        QTest::addRow("music: sound without a custom category")
            << CollectionRef::music() << QStringList{"Песня"} << "Музыка"
            << "music_note" << false << true << "1 материал · 3 мин" << kGeneralText;
        // The two F1 videos add up to 50 s, less than a minute, so no length is shown.
        QTest::addRow("a folder") << CollectionRef::ofFolder(QStringLiteral("F1"))
                                  << QStringList{"Склейка", "Старый монтаж"} << "Монтаж"
                                  << "scissors" << true << false << "2 материала" << kFolderText;
        // The folder's symbol "heart.fill" appears as the icon "heart".
        QTest::addRow("an empty folder") << CollectionRef::ofFolder(QStringLiteral("F2")) << QStringList{} << "Пустая"
                                         << "heart" << true << false << "0 материалов" << kFolderText;
        // A ref to a folder that does not exist shows a generic folder, no folder flag and the
        // general empty text.
        QTest::addRow("a folder that is gone")
            << CollectionRef::ofFolder(QStringLiteral("GONE")) << QStringList{} << "Папка"
            << "folder_solid" << false << false << "0 материалов" << kGeneralText;
        QTest::addRow("a custom category lists only its own")
            << CollectionRef::ofCategory(QStringLiteral("custom:Свадьбы")) << QStringList{"Свадьба"} << "Свадьбы"
            << "sparkles" << false << false << "1 материал" << kGeneralText;
        // "Кавер" lasts 100 s, "1 мин", but its custom category keeps it from being music.
        QTest::addRow("sound music in a custom category is no music")
            << CollectionRef::ofCategory(QStringLiteral("custom:Каверы")) << QStringList{"Кавер"} << "Каверы"
            << "sparkles" << false << false << "1 материал · 1 мин" << kGeneralText;
        // "Свадьба" was added with a custom key, so "other" lists only "Неделя".
        QTest::addRow("other without the custom ones")
            << CollectionRef::ofCategory(QStringLiteral("other")) << QStringList{"Неделя"} << "Разное"
            << "square_stack" << false << false << "1 материал" << kGeneralText;
    }

    // `QTEST` compares each value with the data column of that name.
    void kinds()
    {
        QFETCH(CollectionRef, ref);
        QFETCH(QStringList, videos);
        fill();
        CollectionViewModel page;
        open(page, ref);
        QCOMPARE(titles(*page.videos()), videos);
        QTEST(page.title(), "title");
        QTEST(page.icon(), "icon");
        QTEST(page.isFolder(), "isFolder");
        QTEST(page.hasMusic(), "hasMusic");
        QTEST(page.summary(), "summary");
        QTEST(page.emptyText(), "emptyText");
    }

    // The length shows from a whole minute on; videos without a known length add nothing.
    void summary_data()
    {
        // A negative entry means a video whose length is unknown.
        QTest::addColumn<QList<double>>("durations");
        QTest::addColumn<QString>("summary");
        // 59 s in all is under a minute, so only the count is shown.
        QTest::addRow("59 s") << QList<double>{30, 29} << "2 материала";
        QTest::addRow("61 s") << QList<double>{30, 31} << "2 материала · 1 мин";
        // The unknown length adds nothing: 61 s gives "1 мин".
        QTest::addRow("unknown lengths") << QList<double>{-1, 61} << "2 материала · 1 мин";
        QTest::addRow("nothing known") << QList<double>{-1} << "1 материал";
        // 3601 + 1800 s = 5401 s shows as "1 ч 30 мин", the spare second dropped.
        QTest::addRow("hours") << QList<double>{3600, 1800, 1} << "3 материала · 1 ч 30 мин";
    }

    // Each entry becomes one video in F1, one hour older than the one before.
    void summary()
    {
        QFETCH(QList<double>, durations);
        m_library->createFolder(QStringLiteral("Монтаж"), QStringLiteral("scissors"), QStringLiteral("F1"));
        for (int i = 0; i < durations.size(); ++i)
            make(QStringLiteral("V%1").arg(i),
                {.key = "editing",
                    .hoursAgo = i,
                    .duration = durations[i] < 0 ? std::nullopt : std::optional(durations[i]),
                    .folder = "F1"});
        CollectionViewModel page;
        open(page, CollectionRef::ofFolder(QStringLiteral("F1")));
        QTEST(page.summary(), "summary");
    }

    // "Слушать" plays the page's music alone, from the first one in the page's order, which is the
    // user's order.
    void musicInPageOrder()
    {
        m_library->createFolder(QStringLiteral("Смесь"), QStringLiteral("folder"), QStringLiteral("F1"));
        // Created five, three and one hours ago, so newest first the order is "Ямб", "Бета",
        // "Альфа".
        const QString older = make(QStringLiteral("Альфа"), {.key = "sound", .hoursAgo = 5, .folder = "F1"});
        const QString clip = make(QStringLiteral("Бета"), {.key = "editing", .hoursAgo = 3, .folder = "F1"});
        const QString newer = make(QStringLiteral("Ямб"), {.key = "sound", .hoursAgo = 1, .folder = "F1"});
        CollectionViewModel page;
        open(page, CollectionRef::ofFolder(QStringLiteral("F1")));
        QVERIFY(page.hasMusic());
        QCOMPARE(page.videos()->ids(), (QStringList{newer, clip, older}));
        // Only the two sound videos, in the page's order.
        QCOMPARE(page.musicIds(), (QStringList{newer, older}));

        Spies spies(page.videos());
        // Sorting by title reverses them; the page reorders with one layout change and no reset.
        m_prefs->setSort(LibrarySort::title);
        QCOMPARE(page.videos()->ids(), (QStringList{older, clip, newer}));
        QCOMPARE(page.musicIds(), (QStringList{older, newer}));
        QCOMPARE(spies.resets.count(), 0);
        QCOMPARE(spies.layouts.count(), 1);

        // Without music, nothing to listen to.
        m_library->setCategory(older, QStringLiteral("editing"));
        QVERIFY(page.hasMusic());
        // With no sound video left outside a custom category, there is nothing to listen to, but
        // all three rows stay.
        m_library->setCategory(newer, QStringLiteral("custom:Каверы"));
        QVERIFY(!page.hasMusic());
        QVERIFY(page.musicIds().isEmpty());
        QCOMPARE(page.videos()->count(), 3);
    }

    // The header follows the folder list and the rows follow the videos, each change at its own
    // grain and never by a reset; a folder deleted while open leaves a page that says so.
    void followsTheLibrary()
    {
        fill();
        CollectionViewModel page;
        open(page, CollectionRef::ofFolder(QStringLiteral("F1")));
        // QtTest mode makes any model inconsistency fail the test.
        QAbstractItemModelTester tester(page.videos(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        Spies spies(page.videos());
        QSignalSpy titleChanged(&page, &CollectionViewModel::titleChanged);
        QSignalSpy iconChanged(&page, &CollectionViewModel::iconChanged);

        // A rename changes the title alone, and exactly once.
        m_library->editFolder(QStringLiteral("F1"), [](Folder &f) { f.name = QStringLiteral("Переходы"); });
        QCOMPARE(page.title(), QStringLiteral("Переходы"));
        QCOMPARE(titleChanged.count(), 1);
        QCOMPARE(iconChanged.count(), 0);
        // The symbol "music.note" shows as the icon "music_note"; the title is not touched.
        m_library->editFolder(QStringLiteral("F1"), [](Folder &f) { f.symbol = QStringLiteral("music.note"); });
        QCOMPARE(page.icon(), QStringLiteral("music_note"));
        QCOMPARE(titleChanged.count(), 1);

        // A video comes into the folder: one row, in its place; the header counts it.
        m_library->toggleFolder(idOf(QStringLiteral("Песня")), QStringLiteral("F1"));
        QCOMPARE(spies.inserts.count(), 1);
        QCOMPARE(titles(*page.videos()), (QStringList{"Песня", "Склейка", "Старый монтаж"}));
        QCOMPARE(page.summary(), QStringLiteral("3 материала · 4 мин"));
        QVERIFY(page.hasMusic());

        // A video leaves it: that row alone.
        m_library->toggleFolder(idOf(QStringLiteral("Склейка")), QStringLiteral("F1"));
        QCOMPARE(spies.removes.count(), 1);
        QCOMPARE(titles(*page.videos()), (QStringList{"Песня", "Старый монтаж"}));
        QCOMPARE(page.summary(), QStringLiteral("2 материала · 3 мин"));

        // A length learned late moves the header; a title leaves it be.
        QSignalSpy summaryChanged(&page, &CollectionViewModel::summaryChanged);
        // Setting the same title and then a new title leaves the summary unchanged.
        m_library->setTitle(idOf(QStringLiteral("Песня")), QStringLiteral("Песня"));
        m_library->setTitle(idOf(QStringLiteral("Старый монтаж")), QStringLiteral("Монтаж 2019"));
        QCOMPARE(summaryChanged.count(), 0);
        // 3600 + 20 s = 3620 s shows as "1 ч", with no minutes.
        m_library->edit(idOf(QStringLiteral("Песня")), VideoField::shape, [](Video &v) { v.duration = 3600; });
        QCOMPARE(page.summary(), QStringLiteral("2 материала · 1 ч"));

        // The music goes on being music only while it is sound without a user's category.
        m_library->setCategory(idOf(QStringLiteral("Песня")), QStringLiteral("custom:Песни"));
        QVERIFY(!page.hasMusic());
        QCOMPARE(page.videos()->count(), 2);

        // The folder goes while its page is open.
        m_library->deleteFolder(QStringLiteral("F1"));
        QCOMPARE(page.title(), QStringLiteral("Папка"));
        QCOMPARE(page.icon(), QStringLiteral("folder_solid"));
        QVERIFY(!page.isFolder());
        QCOMPARE(page.emptyText(), kGeneralText);
        QCOMPARE(page.videos()->count(), 0);
        QCOMPARE(page.summary(), QStringLiteral("0 материалов"));
        QCOMPARE(spies.resets.count(), 0);
    }

    // Whatever happens to the library, the page ends up as a page opened afresh would, by small
    // steps and never by a reset.
    void followsAnySequenceOfChanges_data()
    {
        QTest::addColumn<CollectionRef>("ref");
        QTest::addRow("folder") << CollectionRef::ofFolder(QStringLiteral("F1"));
        QTest::addRow("music") << CollectionRef::music();
        QTest::addRow("favourites") << CollectionRef::ofSmart(SmartCollection::favorites);
        QTest::addRow("category") << CollectionRef::ofCategory(QStringLiteral("travel"));
    }

    void followsAnySequenceOfChanges()
    {
        QFETCH(CollectionRef, ref);
        // A fixed seed makes the 120 steps the same on every run.
        std::mt19937 random{7};
        m_library->createFolder(QStringLiteral("Монтаж"), QStringLiteral("scissors"), QStringLiteral("F1"));
        CollectionViewModel page;
        open(page, ref);
        QAbstractItemModelTester tester(page.videos(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        Spies spies(page.videos());
        // A custom key among them tests that sound with a user's category leaves music.
        const QStringList keys{"sound", "travel", "editing", "custom:Свадьбы"};
        const QList<LibrarySort> sorts{LibrarySort::newest, LibrarySort::title, LibrarySort::duration};
        for (int step = 0; step < 120; ++step) {
            const auto &all = m_library->videos();
            // A random existing id, or empty when the library holds none.
            const auto any = [&]() -> QString { return all.empty() ? QString() : all[random() % all.size()]->id; };
            // Eight cases: two of them add a video, so additions come twice as often as each other
            // change.
            switch (random() % 8) {
            case 0:
            case 1:
                make(QStringLiteral("V%1").arg(random() % 50),
                    {.key = keys[qsizetype(random() % keys.size())],
                        .hoursAgo = int(random() % 300),
                        .duration = double(random() % 90),
                        .folder = random() % 2 ? QStringLiteral("F1") : QString(),
                        .favorite = random() % 3 == 0});
                break;
            case 2: m_library->deleteVideos({any()}); break;
            case 3:
                // Edits are skipped while the library is empty.
                if (const QString id = any(); !id.isEmpty())
                    m_library->setCategory(id, keys[qsizetype(random() % keys.size())]);
                break;
            case 4:
                if (const QString id = any(); !id.isEmpty())
                    m_library->toggleFolder(id, QStringLiteral("F1"));
                break;
            case 5:
                if (const QString id = any(); !id.isEmpty())
                    m_library->edit(id, VideoField::shape, [&](Video &v) { v.duration = double(random() % 90); });
                break;
            case 6:
                if (const QString id = any(); !id.isEmpty())
                    m_library->setFavorite(id, random() % 2);
                break;
            default: m_prefs->setSort(sorts[qsizetype(random() % sorts.size())]); break;
            }
            // After every step the page must equal one opened afresh.
            expectFresh(page, qPrintable(QStringLiteral("step %1").arg(step)));
        }
        QCOMPARE(spies.resets.count(), 0);
        // Both inserts and removals must have happened, so the run exercised small-grained
        // updates.
        QVERIFY(spies.inserts.count() > 0 && spies.removes.count() > 0);
    }

    // The page in a window: its header's names and the order Tab takes, "Слушать" opening the
    // first music with the music as its queue, the way back, a row leaving when its video leaves
    // the folder, the empty page, and a folder deleted while open. Escape goes on to the tab.
    // Any QML warning fails.
    void pageInTheWindow()
    {
        // Any warning, from QML or elsewhere, fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_library->createFolder(QStringLiteral("Монтаж"), QStringLiteral("scissors"), QStringLiteral("F1"));
        // Three F1 videos made one, two and three hours ago, and a sound video outside the folder
        // that must not join the queue.
        const QString clip
            = make(QStringLiteral("Склейка"), {.key = "editing", .hoursAgo = 1, .duration = 40, .folder = "F1"});
        const QString song
            = make(QStringLiteral("Песня"), {.key = "sound", .hoursAgo = 2, .duration = 200, .folder = "F1"});
        const QString hum
            = make(QStringLiteral("Напев"), {.key = "sound", .hoursAgo = 3, .duration = 60, .folder = "F1"});
        make(QStringLiteral("Чужое"), {.key = "sound", .hoursAgo = 4});

        QQuickItem *host = showPage(CollectionRef::ofFolder(QStringLiteral("F1")), QSize(1000, 700));
        QVERIFY(host);
        QQuickWindow *window = m_window.get();
        // Key clicks only reach an active window.
        QVERIFY(QTest::qWaitForWindowActive(window));

        // Looks items up by object name anywhere below the host.
        const auto find = [&](const char *name) { return host->findChild<QQuickItem *>(QLatin1String(name)); };
        auto *view = host->property("view").value<QQuickItem *>();
        // The view exposes its model as `page`, which later lines use to reach the rows.
        auto *page = view->property("page").value<CollectionViewModel *>();
        QVERIFY(page);
        QQuickItem *back = find("collectionBack");
        QQuickItem *listen = find("collectionListen");
        QQuickItem *more = find("collectionMore");
        QQuickItem *title = find("collectionTitle");
        QCOMPARE(nameOf(back), QStringLiteral("Назад"));
        QCOMPARE(nameOf(listen), QStringLiteral("Слушать"));
        QCOMPARE(nameOf(more), QStringLiteral("Ещё"));
        QVERIFY(back->isVisible() && listen->isVisible() && more->isVisible());
        QCOMPARE(roleOf(title), QAccessible::Heading);
        QCOMPARE(nameOf(title), QStringLiteral("Монтаж"));
        // 40 + 200 + 60 s = 300 s gives "5 мин".
        QCOMPARE(find("collectionSummary")->property("text").toString(), QStringLiteral("3 материала · 5 мин"));
        QVERIFY(!find("collectionEmpty")->isVisible());

        // Tab: back, "Слушать", "Ещё", then the first card; Escape there is the tab's.
        back->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(window->activeFocusItem(), listen);
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(window->activeFocusItem(), more);
        // The folder's menu is the folders tab's to fill; asking for it is quiet.
        QTest::keyClick(window, Qt::Key_Space);
        QTest::keyClick(window, Qt::Key_Tab);
        // Focus reaches the first card asynchronously; that card is "Склейка", the newest.
        QTRY_COMPARE(window->activeFocusItem()->property("videoId").toString(), clip);
        // The card lets Escape pass, so the host counts it.
        QTest::keyClick(window, Qt::Key_Escape);
        QCOMPARE(host->property("escapes").toInt(), 1);

        // "Слушать" opens the first music of the page with the page's music as its queue.
        listen->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_COMPARE(m_nav->paneId(), song);
        QCOMPARE(m_nav->paneQueue(), (QStringList{song, hum}));
        m_nav->closePane();

        back->forceActiveFocus(Qt::TabFocusReason);
        // Return on the back button must send `back` once.
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(host->property("backs").toInt(), 1);

        // A video leaves the folder: its row goes, the others stay where they are.
        VideoListModel *videos = page->videos();
        Spies spies(videos);
        // "Песня" leaves: 40 + 60 s = 100 s gives "1 мин".
        m_library->toggleFolder(song, QStringLiteral("F1"));
        QCOMPARE(spies.removes.count(), 1);
        QCOMPARE(spies.resets.count(), 0);
        QCOMPARE(videos->ids(), (QStringList{clip, hum}));
        QCOMPARE(find("collectionSummary")->property("text").toString(), QStringLiteral("2 материала · 1 мин"));

        // The list view shows the same rows.
        m_prefs->setView(LibraryView::list);
        // Lets the list view take over before the next change.
        QCoreApplication::processEvents();
        // With "Напев" gone, no music is left, so "Слушать" is hidden.
        m_library->toggleFolder(hum, QStringLiteral("F1"));
        QVERIFY(!listen->isVisible());
        m_library->toggleFolder(clip, QStringLiteral("F1"));
        QCOMPARE(spies.resets.count(), 0);

        // Nothing left: the empty page, in a folder's words.
        QQuickItem *empty = find("collectionEmpty");
        // The empty state appears once the last row is gone.
        QTRY_VERIFY(empty->isVisible());
        QCOMPARE(empty->property("title").toString(), QStringLiteral("Пока пусто"));
        QCOMPARE(empty->property("text").toString(), kFolderText);

        // The folder goes while open: no menu, the general words.
        m_library->deleteFolder(QStringLiteral("F1"));
        QCOMPARE(nameOf(title), QStringLiteral("Папка"));
        QVERIFY(!more->isVisible());
        QCOMPARE(empty->property("text").toString(), kGeneralText);
    }

    // A page opened on videos already there shows its header at the top, whether its cards fill
    // the window, nearly fill it or leave room.
    void opensAtItsTop()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_library->createFolder(QStringLiteral("Монтаж"), QStringLiteral("scissors"), QStringLiteral("F1"));
        // Six videos, enough to try windows that are filled, nearly filled and not filled.
        for (int i = 0; i < 6; ++i)
            make(QStringLiteral("V%1").arg(i), {.key = "editing", .hoursAgo = i, .folder = "F1"});
        // Twenty-one heights, from 400 to 1600 in steps of 60, each in a new host within the same
        // window.
        for (int height = 400; height <= 1600; height += 60) {
            QQuickItem *host = showPage(CollectionRef::ofFolder(QStringLiteral("F1")), QSize(420, height));
            QVERIFY(host);
            QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
            auto *collection
                = host->property("view").value<QQuickItem *>()->property("collection").value<QQuickItem *>();
            // The flickable inside the page's collection, reached through the exposed `collection`
            // and `flickable` properties.
            auto *view = collection->property("flickable").value<QQuickItem *>();
            QVERIFY(view);
            // The topmost content position: the origin minus the top margin.
            const auto top = [&] { return view->property("originY").toReal() - view->property("topMargin").toReal(); };
            // Waits for the top margin to exceed 100 before checking the position.
            QTRY_VERIFY2(view->property("topMargin").toReal() > 100,
                qPrintable(QStringLiteral("%1: %2").arg(height).arg(view->property("topMargin").toReal())));
            // The view must rest within half a pixel of that top.
            QTRY_VERIFY2(qAbs(view->property("contentY").toReal() - top()) < 0.5, qPrintable(QString::number(height)));
        }
    }
};

// The window tests need a GUI application.
QTEST_MAIN(TestCollectionView)
#include "tst_collectionviewmodel.moc"
