/*
 * Checks the folders overview model and the collection references it opens, each test on a fresh
 * WindowFixture so no library, prefs or navigation state carries over. make() fills the library
 * with videos of chosen category, age and flags. The tests then check in turn: what each reference
 * resolves to; what rows, tiles and summary a small library yields; a seeded random run where the
 * incremental model must match a freshly built one after each step; the once-per-turn and
 * only-while-active recounting; and the page driven through the real window by keyboard and mouse.
 */
#include "folders/CollectionRef.h"
#include "folders/OverviewModel.h"
#include "library/CategoryOrder.h"
#include "support/WindowFixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <random>

namespace {

// Records the four signals a model can announce a change with, so a test can tell small-step
// updates from resets and assert that nothing was signalled at all.
struct Spies
{
    // The spies attach on construction, so only signals emitted after the Spies object exists are
    // counted.
    explicit Spies(QAbstractItemModel *model) :
        resets(model, &QAbstractItemModel::modelReset), changes(model, &QAbstractItemModel::dataChanged),
        inserts(model, &QAbstractItemModel::rowsInserted), removes(model, &QAbstractItemModel::rowsRemoved)
    {
    }
    // Sums every recorded signal; zero means the model stayed completely silent.
    [[nodiscard]] int any() const { return int(resets.count() + changes.count() + inserts.count() + removes.count()); }
    QSignalSpy resets, changes, inserts, removes;
};

// Entry titles in list order, so a comparison checks order as well as content.
QStringList titles(const OverviewList &list)
{
    QStringList out;
    for (const auto &entry : list.entries())
        out.append(entry.title);
    return out;
}

// Subtitles in list order; these hold the counts as shown text, such as "2 видео" or "2 ссылки".
QStringList subtitles(const OverviewList &list)
{
    QStringList out;
    for (const auto &entry : list.entries())
        out.append(entry.subtitle);
    return out;
}

} // namespace

// The folders overview and the collection references it opens: what each collection holds, is
// called and drawn with; the rows and tiles the overview shows, kept true through any changes
// while it counts again at most once per turn of the event loop and only while it is shown; and
// the page in the window, with the keyboard.
class TestOverview : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_w;
    // Bumped by each make() and never reset, so every video gets its own link and a creation time
    // one minute further back than the last.
    int m_serial = 0;

    // Aggregate filled by position, e.g. {"editing", 30, true, false} means key, daysAgo,
    // favorite, watched; omitted trailing fields stay false, and an empty key means no category.
    struct Made
    {
        QString key;
        int daysAgo = 0;
        bool favorite = false;
        bool watched = false;
    };

    // A video with that category key (or none), created that many days ago; its title is `title`.
    QString make(const QString &title, const Made &made)
    {
        // The link is dereferenced unchecked, so it must always parse; the serial keeps links
        // distinct.
        const auto link = Link::parse(QStringLiteral("https://example.org/clip/%1").arg(++m_serial));
        // select is false, so adding the video does not change what navigation has selected.
        auto prepared
            = Library::prepareAdd(*link, AddOptions{.category = made.key, .favorite = made.favorite, .select = false});
        prepared.video->title = title;
        prepared.video->isWatched = made.watched;
        // daysAgo 2 with serial 3 gives 48 hours and 3 minutes before now; the minutes keep
        // otherwise equal ages apart, so newest-first orders are fixed.
        prepared.video->createdAt = nowUtc() - std::chrono::hours(24 * made.daysAgo) - std::chrono::minutes(m_serial);
        // Returns the new video's id, for later toggles, edits or deletions.
        return m_w->library()->insertByCreation(std::move(prepared.video))->id;
    }

    // Maps a resolved collection to its titles, keeping the order the reference returned.
    QStringList titlesOf(const QList<const Video *> &videos) const
    {
        QStringList out;
        for (const Video *v : videos)
            out.append(v->title);
        return out;
    }

    // Numbers as the overview would count them afresh.
    void expectFresh(const OverviewModel &model, const char *where)
    {
        // A second model over the same services counts everything from scratch; comparing against
        // it checks the incrementally kept one without restating the counting rules. `where`
        // labels any failure.
        OverviewModel fresh;
        fresh.setServices(m_w->services());
        QVERIFY2(model.rows()->entries() == fresh.rows()->entries(), where);
        QVERIFY2(model.tiles()->entries() == fresh.tiles()->entries(), where);
        QVERIFY2(model.summary() == fresh.summary(), where);
        QVERIFY2(model.hasFolders() == fresh.hasFolders(), where);
    }

private Q_SLOTS:
    // A new fixture per test: empty library and default prefs and navigation.
    void init() { m_w = std::make_unique<WindowFixture>(); }

    void cleanup() { m_w.reset(); }

    // Rows are checked against the library built in collectionRef(): Старый монтаж (editing, 30
    // days, favourite), Свадьба (custom, 6 days), Склейка (editing, 2 days, watched), Песня
    // (sound, today, favourite). Expected videos are listed newest first.
    void collectionRef_data()
    {
        QTest::addColumn<CollectionRef>("ref");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QStringList>("videos");

        // Shortens the smart rows below.
        const auto smart = [](SmartCollection f) { return CollectionRef::ofSmart(f); };
        QTest::addRow("favourites") << smart(SmartCollection::favorites) << "smart"
                                    << "Избранное"
                                    << "heart" << QStringList{"Песня", "Старый монтаж"};
        // Склейка is left out because it is the only watched video.
        QTest::addRow("unwatched") << smart(SmartCollection::unwatched) << "smart"
                                   << "Не просмотрено"
                                   << "eye_slash" << QStringList{"Песня", "Свадьба", "Старый монтаж"};
        // Свадьба, six days and some minutes old, still counts; Старый монтаж at 30 days does not.
        QTest::addRow("recent: under seven whole days") << smart(SmartCollection::recent) << "smart"
                                                        << "Недавние"
                                                        << "clock" << QStringList{"Песня", "Склейка", "Свадьба"};
        // Only Песня has the sound key; Свадьба's custom category keeps it out.
        QTest::addRow("music: sound without a custom category") << CollectionRef::music() << "music"
                                                                << "Музыка"
                                                                << "music_note" << QStringList{"Песня"};
        QTest::addRow("a folder") << CollectionRef::ofFolder(QStringLiteral("F1")) << "folder"
                                  << "Монтаж"
                                  << "scissors" << QStringList{"Склейка", "Старый монтаж"};
        // A folder symbol with no known icon falls back to the folder_solid icon.
        QTest::addRow("a folder whose symbol has no glyph") << CollectionRef::ofFolder(QStringLiteral("F2")) << "folder"
                                                            << "Странная"
                                                            << "folder_solid" << QStringList{};
        // An id with no folder behind it still resolves, with a generic title and no videos.
        QTest::addRow("a folder that is gone") << CollectionRef::ofFolder(QStringLiteral("GONE")) << "folder"
                                               << "Папка"
                                               << "folder_solid" << QStringList{};
        QTest::addRow("a built-in category") << CollectionRef::ofCategory(QStringLiteral("editing")) << "category"
                                             << "Монтаж"
                                             << "scissors" << QStringList{"Склейка", "Старый монтаж"};
        // The custom category takes its title from the text after the prefix and holds only the
        // video with exactly that key.
        QTest::addRow("a custom category holds only its own")
            << CollectionRef::ofCategory(QStringLiteral("custom:Свадьбы")) << "category"
            << "Свадьбы"
            << "sparkles" << QStringList{"Свадьба"};
        // No video here is keyed "other"; the custom-keyed Свадьба is not counted in it.
        QTest::addRow("other without the custom ones")
            << CollectionRef::ofCategory(QStringLiteral("other")) << "category"
            << "Разное"
            << "square_stack" << QStringList{};
        // An unknown key gives an empty title, the custom categories' icon, and no videos.
        QTest::addRow("a key that names nothing") << CollectionRef::ofCategory(QStringLiteral("nonsense")) << "category"
                                                  << ""
                                                  << "sparkles" << QStringList{};
        // The constructor takes smart, category and folder in that order; with all three set, the
        // smart collection decides the kind and the contents.
        QTest::addRow("smart wins over folder and category")
            << CollectionRef(SmartCollection::favorites, QStringLiteral("editing"), QStringLiteral("F1")) << "smart"
            << "Избранное"
            << "heart" << QStringList{"Песня", "Старый монтаж"};
        // With no smart collection, the folder beats the sound category.
        QTest::addRow("folder wins over category")
            << CollectionRef(std::nullopt, QStringLiteral("sound"), QStringLiteral("F1")) << "folder"
            << "Монтаж"
            << "scissors" << QStringList{"Склейка", "Старый монтаж"};
    }

    // Every row starts from the same four-video library and two folders.
    void collectionRef()
    {
        QFETCH(CollectionRef, ref);
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(QString, icon);
        QFETCH(QStringList, videos);
        m_w->library()->createFolder(QStringLiteral("Монтаж"), QStringLiteral("scissors"), QStringLiteral("F1"));
        m_w->library()->createFolder(QStringLiteral("Странная"), QStringLiteral("nothing.fill"), QStringLiteral("F2"));
        make(QStringLiteral("Старый монтаж"), {"editing", 30, true, false});
        make(QStringLiteral("Свадьба"), {"custom:Свадьбы", 6, false, false});
        const QString cut = make(QStringLiteral("Склейка"), {"editing", 2, false, true});
        make(QStringLiteral("Песня"), {"sound", 0, true, false});
        m_w->library()->toggleFolder(cut, QStringLiteral("F1"));
        // The folder row expects Старый монтаж here, so the last of videos() is the oldest video
        // made above.
        m_w->library()->toggleFolder(m_w->library()->videos().back()->id, QStringLiteral("F1"));

        // Turns the kind into the data column's string so the row name appears in any mismatch.
        QCOMPARE(ref.kind() == CollectionRef::Kind::smart   ? "smart"
                : ref.kind() == CollectionRef::Kind::music  ? "music"
                : ref.kind() == CollectionRef::Kind::folder ? "folder"
                                                            : "category",
            kind);
        // Round-trips through QVariant, as a reference does when handed to and from QML, and the
        // title must survive.
        QCOMPARE(QVariant::fromValue(ref).value<CollectionRef>().title(*m_w->library()), title);
        QCOMPARE(ref.title(*m_w->library()), title);
        QCOMPARE(ref.icon(*m_w->library()), icon);
        QCOMPARE(titlesOf(ref.videos(*m_w->library())), videos);
    }

    // What the overview lists for a small library, and where a tap leads for now.
    void rowsTilesAndSummary()
    {
        m_w->library()->createFolder(QStringLiteral("Монтаж"), QStringLiteral("scissors"), QStringLiteral("F1"));
        m_w->library()->createFolder(QStringLiteral("Пустая"), QStringLiteral("heart.fill"), QStringLiteral("F2"));
        // A is a favourite and watched, B watched, C neither, D watched with a key that names
        // nothing; A and C go into F1, and sound is hidden.
        const QString a = make(QStringLiteral("A"), {"editing", 20, true, true});
        make(QStringLiteral("B"), {"sound", 10, false, true});
        const QString c = make(QStringLiteral("C"), {"sound", 1, false, false});
        make(QStringLiteral("D"), {"nonsense", 0, false, true});
        m_w->library()->toggleFolder(a, QStringLiteral("F1"));
        m_w->library()->toggleFolder(c, QStringLiteral("F1"));
        m_w->prefs()->setHiddenCategories({"sound"});

        OverviewModel model;
        model.setServices(m_w->services());
        // Five rows for every library, then one per folder: favourites 1 (A), unwatched 1 (C),
        // recent 2 (C, D), continue watching 0, music 2 (B and C, though sound is hidden), F1 2,
        // F2 0.
        QCOMPARE(titles(*model.rows()),
            (QStringList{"Избранное", "Не просмотрено", "Недавние", "Продолжить просмотр", "Музыка", "Монтаж", "Пустая"}));
        QCOMPARE(
            subtitles(*model.rows()), (QStringList{"1 видео", "1 видео", "2 видео", "0 видео", "2 ссылки", "2 видео", "0 видео"}));
        QCOMPARE(model.rows()->entries()[3].icon, QStringLiteral("play_circle"));
        QCOMPARE(model.rows()->entries()[5].icon, QStringLiteral("scissors"));
        // A folder symbol "heart.fill" is drawn with the heart icon.
        QCOMPARE(model.rows()->entries()[6].icon, QStringLiteral("heart"));
        // Two folders, and two videos in them: A and C.
        QCOMPARE(model.summary(), QStringLiteral("2 папки · 2 видео"));
        QVERIFY(model.hasFolders());
        // The first videos of a collection, newest first, drawn by the mosaic.
        const QVariantList sound = model.rows()->entries()[4].sample;
        QCOMPARE(sound.size(), 2);
        // The newest music video's sample entry is flagged as music, so the mosaic can draw it as
        // such.
        QVERIFY(sound[0].toMap().value(QStringLiteral("music")).toBool());

        // Hidden and pinned categories are all tiles, pinned first; a key that names nothing is an
        // empty cell.
        QCOMPARE(titles(*model.tiles()), (QStringList{"Музыка", "", "Монтаж"}));
        // Tiles count "материал" where rows say "видео": sound's tile counts B and C, editing's
        // counts A.
        QCOMPARE(subtitles(*model.tiles()), (QStringList{"2 материала", "", "1 материал"}));
        QVERIFY(model.tiles()->entries()[1].blank);

        // Until collections have pages: the library, filtered.
        model.showInLibrary(CollectionRef::music());
        // Each reference kind maps to the matching library filter in navigation.
        QCOMPARE(m_w->nav()->category(), std::optional<QString>(QStringLiteral("sound")));
        model.showInLibrary(CollectionRef::ofFolder(QStringLiteral("F1")));
        QCOMPARE(m_w->nav()->folderId(), std::optional<QString>(QStringLiteral("F1")));
        model.showInLibrary(CollectionRef::ofSmart(SmartCollection::recent));
        QCOMPARE(m_w->nav()->smart(), SmartCollection::recent);
        // A smart filter clears any category or folder filter set before it.
        QVERIFY(!m_w->nav()->category() && !m_w->nav()->folderId());
        model.showInLibrary(CollectionRef::ofCategory(QStringLiteral("editing")));
        QCOMPARE(m_w->nav()->category(), std::optional<QString>(QStringLiteral("editing")));
        QCOMPARE(m_w->nav()->tab(), AppTab::library);

        // With no folder at all.
        m_w->library()->deleteFolder(QStringLiteral("F1"));
        m_w->library()->deleteFolder(QStringLiteral("F2"));
        // QTRY is needed: the recount after deleting folders runs on a later turn of the event
        // loop.
        QTRY_COMPARE(model.summary(), QStringLiteral("0 папок · 0 видео"));
        QVERIFY(!model.hasFolders());
        // Only the five fixed rows remain once no folder exists.
        QCOMPARE(model.rows()->count(), 5);
    }

    // Whatever happens to the library, the overview ends up as counting afresh would, by small
    // steps and never by a reset.
    void followsAnySequenceOfChanges()
    {
        // A fixed seed makes the 150 steps the same on every run, so a failing step number can be
        // replayed.
        std::mt19937 random{11};
        OverviewModel model;
        model.setServices(m_w->services());
        QAbstractItemModelTester rowsTester(model.rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester tilesTester(model.tiles(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        Spies rows(model.rows());
        Spies tiles(model.tiles());
        // Five keys, the last meaning no category; setCategory below draws only from the first
        // four.
        const QStringList keys{"sound", "travel", "editing", "custom:Свадьбы", QString()};
        for (int step = 0; step < 150; ++step) {
            const auto &all = m_w->library()->videos();
            const auto any = [&]() -> QString { return all.empty() ? QString() : all[random() % all.size()]->id; };
            // Eight cases, with video creation taking two of them so the library tends to grow.
            switch (random() % 8) {
            case 0:
            case 1:
                make(QStringLiteral("V%1").arg(step),
                    {keys[qsizetype(random() % keys.size())], int(random() % 12), random() % 3 == 0,
                        random() % 2 == 0});
                break;
            case 2: m_w->library()->deleteVideos({any()}); break;
            case 3:
                if (const QString id = any(); !id.isEmpty())
                    m_w->library()->setCategory(id, keys[qsizetype(random() % 4)]);
                break;
            case 4:
                // Creates a folder when none exists or one time in four; otherwise puts a random
                // video in or out of a random folder.
                if (m_w->library()->folders().empty() || random() % 4 == 0)
                    m_w->library()->createFolder(QStringLiteral("Папка %1").arg(step));
                else if (const QString id = any(); !id.isEmpty())
                    m_w->library()->toggleFolder(
                        id, m_w->library()->folders()[random() % m_w->library()->folders().size()]->id);
                break;
            case 5:
                // Deletes a folder only one time in three, so folders accumulate across the run.
                if (!m_w->library()->folders().empty() && random() % 3 == 0)
                    m_w->library()->deleteFolder(
                        m_w->library()->folders()[random() % m_w->library()->folders().size()]->id);
                break;
            case 6:
                if (const QString id = any(); !id.isEmpty())
                    random() % 2 ? m_w->library()->setFavorite(id, random() % 2)
                                 : m_w->library()->setWatched(id, random() % 2);
                break;
            // Swaps pinned categories between two sets, which reorders and changes tiles.
            default:
                m_w->prefs()->setPinnedCategories(
                    random() % 2 ? QStringList{"travel", "sound"} : QStringList{"editing"});
                break;
            }
            // Lets the deferred recount run before the comparison.
            QCoreApplication::processEvents();
            expectFresh(model, qPrintable(QStringLiteral("step %1").arg(step)));
        }
        // Every update must come as inserts, removals or changes; a reset would pass the content
        // check but fail here.
        QCOMPARE(rows.resets.count() + tiles.resets.count(), 0);
        // Guards against a run that never exercised tile insertion or row changes.
        QVERIFY(tiles.inserts.count() > 0 && rows.changes.count() > 0);
    }

    // Many changes in one turn of the event loop are counted once; changes that cannot alter the
    // overview are not counted at all; a hidden overview counts nothing until it is shown again.
    void countsOncePerTurnAndOnlyWhileShown()
    {
        QStringList ids;
        // Thirty travel videos, the i-th made i days ago, none favourite or watched.
        for (int i = 0; i < 30; ++i)
            ids.append(make(QStringLiteral("V%1").arg(i), {"travel", i}));
        OverviewModel model;
        model.setServices(m_w->services());
        Spies rows(model.rows());

        for (const QString &id : std::as_const(ids))
            m_w->library()->setFavorite(id, true);
        // Thirty changes in one turn have not been counted yet.
        QCOMPARE(rows.any(), 0); // not yet: on the next turn
        QCoreApplication::processEvents();
        // After the turn, one dataChanged covers all thirty favourites.
        QCOMPARE(rows.changes.count(), 1); // the favourites row, once
        QCOMPARE(model.rows()->entries()[0].subtitle, QStringLiteral("30 видео"));

        // A note or a title of a video the mosaics do not show concerns nobody here.
        rows.changes.clear();
        // ids[0] gets only a note, and ids[20], too old to be among the first videos a mosaic
        // draws, gets a new picture; neither may signal.
        m_w->library()->setNote(ids[0], QStringLiteral("склейка на 0:42"));
        m_w->library()->edit(
            ids[20], VideoField::thumbnail, [](Video &v) { v.thumbnailUrl = u"https://example.org/t.jpg"_qs; });
        QCoreApplication::processEvents();
        QCOMPARE(rows.changes.count(), 0);
        // A new picture of a video in a mosaic does.
        m_w->library()->edit(
            ids[0], VideoField::thumbnail, [](Video &v) { v.thumbnailUrl = u"https://example.org/a.jpg"_qs; });
        QCoreApplication::processEvents();
        QVERIFY(rows.changes.count() > 0);

        // While inactive, watch changes and a new folder must produce no signals at all.
        model.setActive(false);
        rows.changes.clear();
        for (const QString &id : std::as_const(ids))
            m_w->library()->setWatched(id, true);
        m_w->library()->createFolder(QStringLiteral("Новая"));
        QCoreApplication::processEvents();
        QCOMPARE(rows.any(), 0);
        // Reactivating recounts synchronously: unwatched drops to 0, and the new folder makes a
        // sixth row.
        model.setActive(true); // up to date at once, before the first frame
        QCOMPARE(model.rows()->entries()[1].subtitle, QStringLiteral("0 видео"));
        QCOMPARE(model.rows()->count(), 6);
        expectFresh(model, "shown again");
    }

    // The folders tab in the window: the page's texts and names, Tab and the arrow keys through
    // the rows and tiles, Enter opening the library filtered. Any QML warning fails.
    void overviewInTheWindow()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_w->library()->createFolder(QStringLiteral("Монтаж"), QStringLiteral("scissors"), QStringLiteral("F1"));
        // Nine videos spread over five category keys, one in F1.
        for (int i = 0; i < 9; ++i)
            make(QStringLiteral("V%1").arg(i), {QStringList{"sound", "travel", "editing", "sport", "food"}[i % 5], i});
        m_w->library()->toggleFolder(m_w->library()->videos()[0]->id, QStringLiteral("F1"));

        QVERIFY(m_w->open(QSize(1280, 800), WindowFixture::Wait::active));
        QQuickWindow *window = m_w->window();
        QQuickItem *overview = nullptr;
        QTRY_VERIFY((overview = window->findChild<QQuickItem *>(QStringLiteral("overview"))));
        // The window opens on the library tab, so the overview exists but is hidden.
        QVERIFY(!overview->isVisible());
        // Made hidden behind the library tab, it has counted nothing yet.
        auto *model = overview->property("model").value<OverviewModel *>();
        QVERIFY(model);
        QCOMPARE(model->rows()->count(), 0);
        m_w->nav()->go(AppTab::folders);
        QTRY_VERIFY(overview->isVisible());

        const QList<QQuickItem *> rows = m_w->items(QStringLiteral("overviewRow"), overview);
        const QList<QQuickItem *> tiles = m_w->items(QStringLiteral("overviewTile"), overview);
        // Five fixed rows plus F1; one tile per category used.
        QCOMPARE(rows.size(), 6);
        QCOMPARE(tiles.size(), 5);
        QCOMPARE(window->findChild<QQuickItem *>(QStringLiteral("overviewSummary"))->property("text").toString(),
            QStringLiteral("1 папка · 1 видео"));
        // Stays hidden when a folder already exists.
        QVERIFY(!window->findChild<QQuickItem *>(QStringLiteral("overviewCreateFolder"))->isVisible());
        const auto accessible = [](QQuickItem *item) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
            return iface ? iface->text(QAccessible::Name) + u'/' + iface->text(QAccessible::Description) : QString();
        };
        QCOMPARE(accessible(rows[3]), QStringLiteral("Продолжить просмотр/0 видео"));
        QCOMPARE(accessible(rows[4]), QStringLiteral("Музыка/2 ссылки"));
        QCOMPARE(accessible(rows[5]), QStringLiteral("Монтаж/1 видео"));
        QCOMPARE(accessible(tiles[0]), QStringLiteral("Музыка/2 материала"));
        // Four columns in a large window.
        QTRY_VERIFY(tiles[4]->y() > tiles[3]->y());
        QCOMPARE(tiles[3]->y(), tiles[0]->y());

        // From the "new folder" button, Tab reaches the first row; the arrows walk on.
        auto *newFolder = window->findChild<QQuickItem *>(QStringLiteral("overviewNewFolder"));
        // The old-style signal string must match the QML signal's signature exactly.
        QSignalSpy asked(overview, SIGNAL(newFolderRequested()));
        newFolder->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(asked.count(), 1);
        // It opens the folder editor; Escape closes it and gives the keyboard back.
        QTRY_VERIFY(window->findChild<QQuickItem *>(QStringLiteral("folderEditor")));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!window->findChild<QQuickItem *>(QStringLiteral("folderEditor")));
        QTRY_VERIFY(newFolder->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_Tab);
        QVERIFY(rows[0]->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Down);
        QVERIFY(rows[2]->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Down);
        // Down from the last row, rows[5], moves into the grid's first tile.
        QTest::keyClick(window, Qt::Key_Down); // past the last row, into the grid
        QVERIFY(tiles[0]->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_Down);
        // Down moves one line in the same column: tiles[0] to tiles[4].
        QVERIFY(tiles[4]->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_Up);
        QTest::keyClick(window, Qt::Key_Right);
        QVERIFY(tiles[1]->hasActiveFocus());
        // The second line has only its first column, so Down from tiles[1] stays put.
        QTest::keyClick(window, Qt::Key_Down); // nothing below it
        QVERIFY(tiles[1]->hasActiveFocus());
        // Up from the grid's first line goes back to the last row, rows[5].
        QTest::keyClick(window, Qt::Key_Up); // from the grid's first line back to the last row
        QVERIFY(rows[5]->hasActiveFocus());
        // A row opens its collection on the folders tab's own page; Escape comes back.
        const auto openPage = [this]() -> QQuickItem * {
            QQuickItem *found = nullptr;
            for (QQuickItem *item : m_w->items(QStringLiteral("collectionView")))
                if (item->isVisible())
                    found = item;
            return found;
        };
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(openPage());
        QCOMPARE(openPage()->property("ref").value<CollectionRef>(), CollectionRef::ofFolder(QStringLiteral("F1")));
        QCOMPARE(m_w->nav()->tab(), AppTab::folders);
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!openPage());
        QTRY_VERIFY(overview->isVisible());

        // A secondary click on a folder's row asks for its menu at the pointer.
        QSignalSpy menu(overview, SIGNAL(folderMenuRequested(QString, QVariant, QQuickItem *)));
        // The point given to the menu request must match the click point in scene coordinates.
        const QPoint at = rows[5]->mapToScene(QPointF(40, 20)).toPoint();
        QTest::mouseClick(window, Qt::RightButton, {}, at);
        QCOMPARE(menu.count(), 1);
        QCOMPARE(menu[0][0].toString(), QStringLiteral("F1"));
        QCOMPARE(menu[0][1].toPointF().toPoint(), at);

        // The menu opened there closes with Escape; a tap on a tile then opens its category.
        QTest::keyClick(window, Qt::Key_Escape);
        // Escape reaches the menu first, and focus returns to the row it opened from.
        QTRY_VERIFY(rows[5]->hasActiveFocus()); // handed back once the menu has gone
        QTest::mouseClick(window, Qt::LeftButton, {}, tiles[2]->mapToScene(QPointF(30, 30)).toPoint());
        QTRY_VERIFY(openPage());
        // tiles[2] is a category tile, so the page opened holds a category reference.
        QCOMPARE(openPage()->property("ref").value<CollectionRef>().kind(), CollectionRef::Kind::category);
    }
};

QTEST_MAIN(TestOverview)
#include "tst_overviewmodel.moc"
