/*
 * Tests the library screen's models without a window: LibraryScreenModel's title, summary, body
 * state, and its more and filter menus; CategoryChipsModel's chips and chip menus; and
 * LibrarySelection's header and bulk actions. init() builds fresh Prefs, Library, Nav and
 * AppServices for each test and wires them into a VideoListModel and a LibraryScreenModel.
 * cleanup() destroys them in the reverse order. Tests add videos through add(), steer filters
 * through Nav, and read menus as lists of maps whose keys field() pulls out. Menu entries are
 * triggered by the id found at a position, so the tests pin down entry order rather than id
 * strings.
 */
#include "app/AppServices.h"
#include "core/Fmt.h"
#include "core/L10n.h"
#include "files/Imports.h"
#include "library/CategoryChipsModel.h"
#include "library/LibraryScreenModel.h"
#include "library/LibrarySelection.h"
#include "library/VideoListModel.h"
#include "theme/KavrelIcons.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A FileDialogs whose open request only counts how often it was asked and always answers with no
// file; its save request also answers with none. moreMenu uses the count to see that the import
// entry reached the dialogs.
class ScriptedDialogs : public FileDialogs
{
public:
    // Number of chooseOpen calls so far. moreMenu reads it with QTRY_COMPARE because the request
    // runs as a coroutine.
    int opened = 0;
    QCoro::Task<std::optional<QString>> chooseOpen(FileRequest) override
    {
        ++opened;
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> chooseSave(FileRequest) override { co_return std::nullopt; }
};

// Collects one key from every entry map, in entry order, as strings. A missing key gives an empty
// string, which is why separators appear as {}. A bool becomes "true" or "false", so checked
// states are compared as text.
QStringList field(const QVariantList &entries, const char *name)
{
    QStringList out;
    for (const QVariant &entry : entries)
        out.append(entry.toMap().value(QString::fromLatin1(name)).toString());
    return out;
}

} // namespace

// The library screen's rules: the header's title and summary, which body shows, the "more",
// filter, chip and actions menus and what their entries do, the category bar and the selection.
class TestLibraryScreen : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Owned per test: init() rebuilds them and cleanup() resets them, so no state carries from one
    // test to the next.
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<Library> m_library;
    std::unique_ptr<Nav> m_nav;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<VideoListModel> m_videos;
    std::unique_ptr<LibraryScreenModel> m_screen;
    // Counts init() calls so each test's library file has a new name; the third test, for example,
    // loads library-3.json.
    int m_run = 0;

    // Adds a video to category without selecting it and returns its id, or an empty string when
    // the library returns no video. The url must parse, because the result of Link::parse is
    // dereferenced. A given duration is written in a second edit; without one the video has no
    // length, which the -1 rows of summary_data rely on.
    QString add(const QString &url, const QString &category, std::optional<double> duration = std::nullopt)
    {
        Video *video = m_library->add(*Link::parse(url), AddOptions{.category = category, .select = false}).video;
        if (video && duration)
            m_library->edit(video->id, VideoField::shape, [&](Video &v) { v.duration = duration; });
        return video ? video->id : QString();
    }

private Q_SLOTS:
    // Test mode makes QStandardPaths point at test locations instead of the user's real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // m_dir lives for the whole run, so the settings file is removed before loading to give
        // every test default preferences.
        QFile::remove(m_dir.filePath(QStringLiteral("settings.ini")));
        m_prefs.reset(Prefs::load(m_dir.filePath(QStringLiteral("settings.ini"))));
        // A file of its own for each test: nothing carries over.
        m_library = std::make_unique<Library>(m_dir.filePath(QStringLiteral("library-%1.json").arg(++m_run)));
        // An hour's delay puts any delayed save well past the length of a test.
        m_library->setSaveDelay(std::chrono::hours(1));
        // load() is a coroutine; waitFor blocks until it finishes, so the library is ready before
        // any model is wired to it.
        QCoro::waitFor(m_library->load());
        m_nav = std::make_unique<Nav>();
        m_services = std::make_unique<AppServices>(m_prefs.get(), m_library.get(), m_nav.get());
        m_videos = std::make_unique<VideoListModel>();
        m_videos->setLibrary(m_library.get());
        m_videos->setNav(m_nav.get());
        m_screen = std::make_unique<LibraryScreenModel>();
        m_screen->setServices(m_services.get());
        m_screen->setVideos(m_videos.get());
    }

    void cleanup()
    {
        // Reset in the reverse order of init(), so the models let go of services, nav and library
        // before those are destroyed.
        m_screen.reset();
        m_videos.reset();
        m_services.reset();
        m_nav.reset();
        m_library.reset();
        m_prefs.reset();
    }

    // The title names the folder of the filter while it exists; otherwise the product.
    void titleFollowsTheFolder()
    {
        // With no folder filter the title is the default product name.
        QCOMPARE(m_screen->title(), QStringLiteral("Kavrel"));
        const QString folder = m_library->createFolder(QStringLiteral("Рецепты"))->id;
        m_nav->filter(SmartCollection::all, std::nullopt, folder);
        QCOMPARE(m_screen->title(), QStringLiteral("Рецепты"));
        // Once the filtered folder is deleted, and likewise for an id that never existed, the
        // title returns to the default.
        m_library->deleteFolder(folder);
        QCOMPARE(m_screen->title(), QStringLiteral("Kavrel"));
        m_nav->filter(SmartCollection::all, std::nullopt, QStringLiteral("no-such-folder"));
        QCOMPARE(m_screen->title(), QStringLiteral("Kavrel"));
    }

    // The summary counts the whole library and adds the length from a minute on.
    void summary_data()
    {
        QTest::addColumn<QList<double>>("durations");
        QTest::addColumn<bool>("withLength");
        // -1 stands for a video added with no duration: it counts as an item and as zero length.
        // The rows sit on either side of a minute: 10+30 = 40 and 29+30 = 59 give no length, while
        // 10+20+30 = 60 does.
        QTest::addRow("40 seconds") << QList<double>{10, 30, -1} << false;
        QTest::addRow("59 seconds") << QList<double>{29, 30} << false;
        QTest::addRow("60 seconds") << QList<double>{10, 20, 30} << true;
        QTest::addRow("an hour and more") << QList<double>{3600, 61} << true;
    }

    void summary()
    {
        QFETCH(QList<double>, durations);
        QFETCH(bool, withLength);
        // Before anything is added, the summary is the zero-item text.
        QCOMPARE(m_screen->summary(), Fmt::items(0));
        double total = 0;
        for (int i = 0; i < durations.size(); ++i) {
            // Each video gets its own link from 10 upward. A negative duration passes
            // std::nullopt, so add() skips the duration edit.
            add(QStringLiteral("https://vimeo.com/%1").arg(10 + i), QStringLiteral("travel"),
                durations[i] < 0 ? std::nullopt : std::optional(durations[i]));
            // A missing duration counts as 0 toward the expected total; {10, 30, -1} gives 40.
            total += std::max(0.0, durations[i]);
        }
        // A filter changes the list, not the summary.
        m_nav->filter(SmartCollection::favorites);
        // The expected text is the item count alone, or the count joined to the long duration by a
        // middle dot once the total reaches 60 seconds; for example, 3661 in the last row.
        const QString expected = Fmt::items(durations.size())
            + (withLength ? QStringLiteral(" · ") + Fmt::longDuration(total) : QString());
        QCOMPARE(m_screen->summary(), expected);
    }

    // An empty library, a list, a filter that leaves nothing and "Показать всё".
    void bodies()
    {
        // With no videos at all, the body is the empty state.
        QCOMPARE(m_screen->body(), QStringLiteral("empty"));
        QVERIFY(!m_screen->hasVideos());
        add(QStringLiteral("https://vimeo.com/1"), QStringLiteral("travel"));
        add(QStringLiteral("https://rutube.ru/video/0123456789abcdef0123456789abcdef/"), QStringLiteral("food"));
        QCOMPARE(m_screen->body(), QStringLiteral("list"));
        QVERIFY(m_screen->hasVideos());
        // The vimeo source filter combined with the food category matches nothing, because the one
        // food video comes from another source.
        m_screen->trigger(QStringLiteral("source:vimeo"));
        m_nav->filter(SmartCollection::all, QStringLiteral("food"));
        QCOMPARE(m_videos->count(), 0);
        QCOMPARE(m_screen->body(), QStringLiteral("nothing"));
        // showAll clears both the source filter and the category, bringing back both videos.
        m_screen->showAll();
        QCOMPARE(m_screen->sourceFilter(), QString());
        QVERIFY(!m_nav->category());
        QCOMPARE(m_screen->body(), QStringLiteral("list"));
        QCOMPARE(m_videos->count(), 2);

        // A library whose load() was never awaited makes the body "none", as opposed to "empty"
        // for a loaded library with no videos. This screen is given no VideoListModel.
        Library unread(m_dir.filePath(QStringLiteral("other.json")));
        Nav nav;
        AppServices services(m_prefs.get(), &unread, &nav);
        LibraryScreenModel screen;
        screen.setServices(&services);
        QCOMPARE(screen.body(), QStringLiteral("none"));
    }

    // The "more" menu: its entries, which are checked, and what they store or ask for.
    void moreMenu()
    {
        // Duration sort is set first, so the sort entry checked below is the one at index 8.
        m_prefs->setSort(LibrarySort::duration);
        const QVariantList menu = m_screen->moreMenu();
        // Separators are entries with empty title, icon and id. The four sort entries carry no
        // icon.
        QCOMPARE(field(menu, "title"),
            (QStringList{::tr(QStringLiteral("Выбрать")), {}, ::tr(QStringLiteral("Сетка")),
                ::tr(QStringLiteral("Список")), {}, ::tr(QStringLiteral("Сначала новые")),
                ::tr(QStringLiteral("Сначала старые")), ::tr(QStringLiteral("По названию")),
                ::tr(QStringLiteral("Сначала длинные")), {}, ::tr(QStringLiteral("Порядок категорий")),
                ::tr(QStringLiteral("Импорт из файла")), ::tr(QStringLiteral("Настройки"))}));
        QCOMPARE(field(menu, "icon"),
            (QStringList{"check_mark_circled", {}, "square_grid_2x2", "list_bullet", {}, {}, {}, {}, {}, {},
                "slider_horizontal_3", "arrow_down_doc", "gear"}));
        // Checked marks the current view (grid, index 2) and the current sort (duration, index 8).
        QCOMPARE(field(menu, "checked"),
            (QStringList{"false", "false", "true", "false", "false", "false", "false", "false", "true", "false",
                "false", "false", "false"}));

        // Entries are triggered by position: 3 is the list view, 7 title order, 10 category order,
        // 11 import, 12 settings and 0 select.
        const QStringList ids = field(menu, "id");
        m_screen->trigger(ids[3]);
        QCOMPARE(m_prefs->view(), LibraryView::list);
        m_screen->trigger(ids[7]);
        QCOMPARE(m_prefs->sort(), LibrarySort::title);
        // mid(2, 7) spans the two view entries, a separator and the four sorts; list and title are
        // now the checked ones.
        QCOMPARE(field(m_screen->moreMenu(), "checked").mid(2, 7),
            (QStringList{"false", "true", "false", "false", "false", "true", "false"}));

        QSignalSpy arrange(m_screen.get(), &LibraryScreenModel::arrangeRequested);
        QSignalSpy settings(m_screen.get(), &LibraryScreenModel::settingsRequested);
        // Category order and settings change no state here. Each only emits its request signal,
        // once per trigger.
        m_screen->trigger(ids[10]);
        m_screen->trigger(ids[12]);
        QCOMPARE(arrange.size(), 1);
        QCOMPARE(settings.size(), 1);

        ScriptedDialogs dialogs;
        Imports imports;
        imports.setLibrary(m_library.get());
        imports.setDialogs(&dialogs);
        // The import entry needs an Imports with dialogs set. The open dialog is reached
        // asynchronously, hence QTRY.
        m_screen->setImports(&imports);
        m_screen->trigger(ids[11]);
        QTRY_COMPARE(dialogs.opened, 1);

        // Select turns on selection mode in Nav with nothing selected yet.
        m_screen->trigger(ids[0]);
        QVERIFY(m_nav->selecting());
        QVERIFY(m_nav->selected().isEmpty());
    }

    // The filter menu: the smart filters, and the sources only when there is more than one.
    void filterMenu()
    {
        // Both videos share a source, so the menu holds just the five smart filters.
        add(QStringLiteral("https://vimeo.com/1"), QStringLiteral("travel"));
        add(QStringLiteral("https://vimeo.com/2"), QStringLiteral("food"));
        const QStringList smart{::tr(QStringLiteral("Все")), ::tr(QStringLiteral("Избранное")),
            ::tr(QStringLiteral("Не просмотрено")), ::tr(QStringLiteral("Недавние")),
            ::tr(QStringLiteral("Продолжить просмотр"))};
        QCOMPARE(field(m_screen->filterMenu(), "title"), smart);
        // Under the default filter only the first entry, all, is checked.
        QCOMPARE(field(m_screen->filterMenu(), "checked"), (QStringList{"true", "false", "false", "false", "false"}));

        // Sources in the order of Source, whatever order the videos came in.
        add(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ"), QStringLiteral("sound"));
        add(QStringLiteral("https://rutube.ru/video/0123456789abcdef0123456789abcdef/"), QStringLiteral("food"));
        QVariantList menu = m_screen->filterMenu();
        // Index 5 is a separator; indexes 6 to 8 hold one entry for each source present.
        QCOMPARE(field(menu, "title").mid(5),
            (QStringList{
                {}, QStringLiteral("YouTube"), QStringLiteral("Vimeo"), Sources::displayName(Source::rutube)}));
        QCOMPARE(field(menu, "icon").at(6), Sources::icon(Source::youtube));

        // Index 7 is the vimeo entry. Triggering it sets the screen's source filter while Nav
        // keeps favorites and food.
        m_nav->filter(SmartCollection::favorites, QStringLiteral("food"));
        m_screen->trigger(field(menu, "id").at(7));
        QCOMPARE(m_screen->sourceFilter(), QStringLiteral("vimeo"));
        // The navigation is left alone; no smart entry is checked beside a source.
        QCOMPARE(m_nav->category(), std::optional<QString>(QStringLiteral("food")));
        menu = m_screen->filterMenu();
        // Only index 7 is checked: with a source active, the favorites entry shows unchecked even
        // though Nav still holds it.
        QCOMPARE(field(menu, "checked"),
            (QStringList{"false", "false", "false", "false", "false", "false", "false", "true", "false"}));
        // The checked source again takes it off.
        m_screen->trigger(field(menu, "id").at(7));
        QCOMPARE(m_screen->sourceFilter(), QString());

        // A smart filter drops the source and every category or folder filter.
        m_screen->trigger(field(menu, "id").at(8));
        // After index 8 set the rutube source, index 2 picks the unwatched filter and clears that
        // source along with the category.
        m_screen->trigger(field(menu, "id").at(2));
        QCOMPARE(m_screen->sourceFilter(), QString());
        QCOMPARE(m_nav->smart(), SmartCollection::unwatched);
        QVERIFY(!m_nav->category() && !m_nav->folderId());
        QCOMPARE(field(m_screen->filterMenu(), "checked").mid(0, 4), (QStringList{"false", "false", "true", "false"}));
    }

    // The chips: "Все", music pinned first, the rest by count, the arrange chip; taps, menus and
    // what they store; one change moves, adds or removes a chip without starting over.
    void categoryBar()
    {
        // The tester checks the chips model against the QAbstractItemModel contract on every
        // change and reports failures through QtTest.
        CategoryChipsModel chips;
        QAbstractItemModelTester tester(&chips, QAbstractItemModelTester::FailureReportingMode::QtTest);
        chips.setServices(m_services.get());
        // Chip keys in order, with the arrange chip written as <arrange>; the all chip's key is
        // empty.
        const auto keys = [&] {
            QStringList out;
            for (const auto &chip : chips.chips())
                out.append(chip.kind == CategoryChipsModel::Kind::arrange ? QStringLiteral("<arrange>") : chip.key);
            return out;
        };
        // An empty library still has the all chip and the arrange chip.
        QCOMPARE(keys(), (QStringList{{}, "<arrange>"}));
        add(QStringLiteral("https://vimeo.com/1"), QStringLiteral("travel"));
        add(QStringLiteral("https://vimeo.com/2"), QStringLiteral("food"));
        add(QStringLiteral("https://vimeo.com/3"), QStringLiteral("food"));
        add(QStringLiteral("https://vimeo.com/4"), QStringLiteral("sound"));
        add(QStringLiteral("https://vimeo.com/5"), QStringLiteral("custom:Свадьбы"));
        // sound leads with a single video because it is already pinned, as the later
        // pinnedCategories value {travel, sound} shows. food, with 2 videos, comes next.
        QCOMPARE(keys(), (QStringList{{}, "sound", "food", "custom:Свадьбы", "travel", "<arrange>"}));
        // The all chip counts all five videos and is selected while no category is set.
        QCOMPARE(chips.chips().first().count, 5);
        QCOMPARE(chips.chips().first().label, ::tr(QStringLiteral("Все")));
        QVERIFY(chips.chips().first().selected);
        QCOMPARE(chips.chips()[2].count, 2);

        QSignalSpy resets(&chips, &QAbstractItemModel::modelReset);
        // Tapping a chip selects its category, and tapping it again clears it.
        chips.tap(2);
        QCOMPARE(m_nav->category(), std::optional<QString>(QStringLiteral("food")));
        QVERIFY(chips.chips()[2].selected && !chips.chips().first().selected);
        chips.tap(2);
        QVERIFY(!m_nav->category());
        // A smart filter other than all unselects the all chip, and tapping that chip returns to
        // all.
        m_nav->filter(SmartCollection::favorites);
        QVERIFY(!chips.chips().first().selected);
        chips.tap(0);
        QCOMPARE(m_nav->smart(), SmartCollection::all);
        QSignalSpy arrange(&chips, &CategoryChipsModel::arrangeRequested);
        // The last chip is arrange; tapping it only emits arrangeRequested.
        chips.tap(int(chips.chips().size()) - 1);
        QCOMPARE(arrange.size(), 1);

        // Pinned "sound" unpins; another pins first; hiding takes the chip away.
        QCOMPARE(field(chips.menu(1), "title"),
            (QStringList{::tr(QStringLiteral("Открепить")), ::tr(QStringLiteral("Скрыть из ряда")),
                ::tr(QStringLiteral("Порядок категорий"))}));
        QCOMPARE(field(chips.menu(1), "icon"), (QStringList{"pin", "eye_slash", "slider_horizontal_3"}));
        QCOMPARE(field(chips.menu(4), "title").first(), ::tr(QStringLiteral("Закрепить первой")));
        QCOMPARE(field(chips.menu(4), "icon").first(), QStringLiteral("pin_fill"));
        // The all chip at index 0 has no menu.
        QVERIFY(chips.menu(0).isEmpty());
        // Pin-first on travel (index 4) puts it ahead of sound, both in pinnedCategories and in
        // the bar.
        chips.trigger(field(chips.menu(4), "id").first());
        QCOMPARE(m_prefs->pinnedCategories(), (QStringList{"travel", "sound"}));
        QCOMPARE(keys(), (QStringList{{}, "travel", "sound", "food", "custom:Свадьбы", "<arrange>"}));
        // With travel first, index 2 is sound and its first entry unpins it. Index 2 is then food,
        // whose second entry hides it and stores it in the hidden list.
        chips.trigger(field(chips.menu(2), "id").first());
        QCOMPARE(m_prefs->pinnedCategories(), QStringList{"travel"});
        chips.trigger(field(chips.menu(2), "id").at(1));
        QCOMPARE(m_prefs->hiddenCategoryList(), QStringList{"food"});
        QCOMPARE(keys(), (QStringList{{}, "travel", "custom:Свадьбы", "sound", "<arrange>"}));
        // A chip menu's third entry requests category order, counted by the same spy as the
        // arrange chip.
        chips.trigger(field(chips.menu(1), "id").at(2));
        QCOMPARE(arrange.size(), 2);

        // A pinned category without videos leaves the bar and comes back at its place.
        const QString travel = m_library->videos().back()->id;
        // Moving it to sound empties travel, so the pinned travel chip leaves the bar; moving it
        // back restores the chip in its pinned place.
        m_library->setCategory(travel, QStringLiteral("sound"));
        QCOMPARE(keys(), (QStringList{{}, "sound", "custom:Свадьбы", "<arrange>"}));
        m_library->setCategory(travel, QStringLiteral("travel"));
        QCOMPARE(keys(), (QStringList{{}, "travel", "custom:Свадьбы", "sound", "<arrange>"}));
        // Every change above went through row inserts, moves or removals; the model was never
        // reset.
        QCOMPARE(resets.size(), 0);
    }

    // The selection header: its title, "Выбрать все" over the shown videos, the actions.
    void selection()
    {
        // Four videos: ids[0] and ids[1] in food, ids[2] and ids[3] in travel.
        QStringList ids;
        for (int i = 0; i < 4; ++i)
            ids.append(add(QStringLiteral("https://vimeo.com/%1").arg(100 + i), i < 2 ? "food" : "travel"));
        LibrarySelection selection;
        selection.setServices(m_services.get());
        selection.setVideos(m_videos.get());
        m_nav->startSelection();
        // With nothing selected, the title asks for a choice and no action is allowed.
        QCOMPARE(selection.title(), ::tr(QStringLiteral("Выберите видео")));
        QVERIFY(!selection.canAct());

        // Selected under one filter, then all shown under another: all of them.
        m_nav->toggle(ids[0]);
        m_nav->filter(SmartCollection::all, QStringLiteral("travel"));
        selection.toggleAll();
        // toggleAll keeps ids[0] from the earlier filter and appends the shown travel videos in
        // list order, which puts ids[3] before ids[2].
        QCOMPARE(m_nav->selected(), (QStringList{ids[0], ids[3], ids[2]}));
        QCOMPARE(
            selection.title(), ::trf(QStringLiteral("Выбрано: {n}"), {{QStringLiteral("n"), QStringLiteral("3")}}));
        QVERIFY(selection.canAct());
        // All shown are selected: the whole selection goes, the earlier one too.
        selection.toggleAll();
        QVERIFY(m_nav->selected().isEmpty());
        QVERIFY(m_nav->selecting());

        // Separators at indexes 4 and 9 split the actions. The last entry, delete, is flagged
        // destructive.
        const QVariantList menu = selection.actionsMenu();
        QCOMPARE(field(menu, "icon"),
            (QStringList{"heart", "eye", "folder_solid", "sparkles", {}, "wifi", "paperplane_fill", "doc_richtext",
                "doc_on_doc", {}, "delete"}));
        QCOMPARE(field(menu, "destructive").last(), QStringLiteral("true"));
        const QStringList actions = field(menu, "id");

        // ids[3] is selected and then deleted, so the actions below apply only to ids[1] and
        // ids[2], as the delete hand-over confirms.
        m_nav->toggle(ids[1]);
        m_nav->toggle(ids[3]);
        m_library->deleteVideos({ids[3]});
        m_nav->toggle(ids[2]);
        QSignalSpy told(m_library.get(), &Library::videosChanged);
        // Favorite and watched each change the whole selection with a single videosChanged.
        selection.trigger(actions[0]);
        selection.trigger(actions[1]);
        QCOMPARE(told.size(), 2);
        for (const QString &id : {ids[1], ids[2]})
            QVERIFY(m_library->byId(id)->isFavorite && m_library->byId(id)->isWatched);
        // ids[0] is outside the selection and stays untouched.
        QVERIFY(!m_library->byId(ids[0])->isFavorite);

        QSignalSpy notices(&selection, &LibrarySelection::notice);
        // Index 8 copies the selected links, joined by newlines in selection order, and raises one
        // notice holding the text and an icon name.
        selection.trigger(actions[8]);
        QCOMPARE(
            QGuiApplication::clipboard()->text(), m_library->byId(ids[1])->url + u'\n' + m_library->byId(ids[2])->url);
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first(), (QVariantList{::tr(QStringLiteral("Ссылка скопирована")), QStringLiteral("link")}));

        QSignalSpy handed(&selection, &LibrarySelection::bulkAction);
        // Indexes 2, 3, 5, 6, 7 and 10 are emitted as bulkAction with a name and the ids instead
        // of being carried out; handed.at(4) comes from index 7.
        for (const int i : {2, 3, 5, 6, 7, 10})
            selection.trigger(actions[i]);
        QCOMPARE(handed.size(), 6);
        QCOMPARE(handed.at(0).at(0).toString(), QStringLiteral("folder"));
        QCOMPARE(handed.at(4).at(0).toString(), QStringLiteral("page"));
        QCOMPARE(handed.at(5).at(0).toString(), QStringLiteral("delete"));
        QCOMPARE(handed.at(5).at(1).toStringList(), (QStringList{ids[1], ids[2]}));
        // Everything but deletion leaves the selection on.
        QVERIFY(m_nav->selecting());
        // done() ends selection mode.
        selection.done();
        QVERIFY(!m_nav->selecting());
    }

    // Every glyph the menus and chips name is one the icon fonts draw.
    void everyGlyphIsKnown()
    {
        // Two sources, so the filter menu also lists source entries with their icons.
        add(QStringLiteral("https://vimeo.com/1"), QStringLiteral("travel"));
        add(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ"), QStringLiteral("sound"));
        CategoryChipsModel chips;
        chips.setServices(m_services.get());
        LibrarySelection selection;
        QStringList icons = field(m_screen->moreMenu(), "icon") + field(m_screen->filterMenu(), "icon")
            + field(selection.actionsMenu(), "icon") + field(chips.menu(1), "icon") + field(chips.menu(2), "icon");
        for (const auto &chip : chips.chips())
            icons.append(chip.icon);
        // Separators and sort entries have no icon and are dropped before the check.
        icons.removeAll(QString());
        // Makes sure the icon lists are really filled, so the loop below cannot pass by checking
        // nothing.
        QVERIFY(icons.size() > 20);
        for (const QString &icon : std::as_const(icons))
            QVERIFY2(KavrelIcons::known(icon), qPrintable(icon));
    }
};

QTEST_MAIN(TestLibraryScreen)
#include "tst_libraryscreenmodel.moc"
