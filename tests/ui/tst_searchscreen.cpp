/*
 * Drives the real main window through its search tab. initTestCase builds everything once: a
 * library copied from a fixture, Russian prefs, a cached picture for every thumbnail, and five
 * videos tagged "монтаж". It then loads Main.qml with the services object as an initial property.
 * Each test enters the tab with Ctrl+F and leaves it through Nav, so the next test starts with no
 * search screen loaded. Helpers reach the screen through the "searchView" loader's item and read
 * its "results" model. expected() runs searchLocal over the same library to get the count the view
 * must show.
 */
#include "app/AppServices.h"
#include "data/IncomingShares.h"
#include "library/VideoListModel.h"
#include "search/SearchController.h"
#include "search/SearchQuery.h"
#include "search/SearchRequest.h"
#include "support/TestPaths.h"
#include "widgets/DiskImage.h"

#include <QAccessible>
#include <QFile>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Registers the Kavrel module's types; it must run before Main.qml loads so that its imports
// resolve.
void qml_register_types_Kavrel();

// The search tab in the real window: Ctrl+F, typing, the results and the line above them, the
// keyboard in the field, a search another screen asks for, the suggestion chips, both layouts and
// both themes. Any QML warning fails the run.
class TestSearchScreen : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<Library> m_library;
    std::unique_ptr<Nav> m_nav;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<IncomingShares> m_incoming;
    // Declared last, so it is destroyed first, before the services its QML was given;
    // cleanupTestCase also resets it explicitly.
    std::unique_ptr<QQmlApplicationEngine> m_engine;

    // Null if loading failed, because value(0) on an empty list gives null. The helpers below
    // dereference it without a check, so they rely on initTestCase having verified it.
    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(m_engine->rootObjects().value(0)); }
    QQuickItem *find(const char *name) const { return window()->findChild<QQuickItem *>(QLatin1String(name)); }
    QQuickItem *focused() const { return window()->activeFocusItem(); }
    QQuickItem *field() const { return find("searchField"); }
    QQuickItem *screen() const
    {
        QQuickItem *loader = find("searchView");
        // The loader's item is null while nothing is loaded, so screen() is null both before the
        // loader exists and after leaving the tab; leaveSearch waits on exactly that.
        return loader ? loader->property("item").value<QQuickItem *>() : nullptr;
    }
    SearchController *controller() const
    {
        return screen() ? screen()->property("controller").value<SearchController *>() : nullptr;
    }
    VideoListModel *results() const
    {
        return screen() ? screen()->property("results").value<VideoListModel *>() : nullptr;
    }
    SearchRequest *request() const
    {
        // Fetches the QML singleton by its registered id in Kavrel 1.0, so the test and the QML
        // share one SearchRequest.
        return m_engine->singletonInstance<SearchRequest *>(qmlTypeId("Kavrel", 1, 0, "SearchRequest"));
    }

    static QString nameOf(QQuickItem *item)
    {
        // Returns an empty string for a null item or an item without an accessible interface.
        QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return iface ? iface->text(QAccessible::Name) : QString();
    }

    static void collectTexts(QQuickItem *item, QStringList &texts)
    {
        // An invisible item prunes its whole subtree, so a text under a hidden parent is not
        // collected; this lets a test assert that something like "Категории" has gone.
        if (!item->isVisible())
            return;
        if (item->inherits("QQuickText"))
            texts.append(item->property("text").toString());
        for (QQuickItem *child : item->childItems())
            collectTexts(child, texts);
    }
    QStringList shownTexts() const
    {
        QStringList texts;
        if (QQuickItem *item = screen())
            collectTexts(item, texts);
        return texts;
    }

    int expected(const QString &query) const
    {
        QList<const Video *> videos;
        for (const auto &video : m_library->videos())
            videos.append(video.get());
        // Only the count is compared with the view, so the order searchLocal returns does not
        // matter here.
        return int(searchLocal(videos, query).size());
    }

    // Types text as the keyboard would (one key event per character, with its text).
    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    void enterSearch()
    {
        QTest::keyClick(window(), Qt::Key_F, Qt::ControlModifier);
        // Both checks retry, because the loader fills its item and the field takes focus after the
        // key event returns.
        QTRY_VERIFY(screen());
        QTRY_VERIFY(field() && field()->hasActiveFocus());
    }

    void leaveSearch()
    {
        // Leaves through Nav rather than the keyboard, then waits until the loader has dropped its
        // item.
        m_nav->go(AppTab::library);
        QTRY_VERIFY(!screen());
    }

private Q_SLOTS:
    // init runs before every test function, so the any-message pattern is armed again for each
    // one.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void initTestCase()
    {
        // Points the standard locations at test folders, so prefs and the picture cache stay out
        // of the user's own.
        QStandardPaths::setTestModeEnabled(true);
        qml_register_types_Kavrel();
        // Arms the pattern for initTestCase itself, which init does not cover.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        const QString libraryFile = m_dir.filePath(QStringLiteral("kavrel-library.json"));
        // Works on a copy in the temporary folder, so the library's saves never touch the fixture.
        QVERIFY(QFile::copy(fixturePath(QStringLiteral("screenshots/kavrel-library.json")), libraryFile));
        m_prefs.reset(Prefs::load(m_dir.filePath(QStringLiteral("settings.ini"))));
        m_prefs->setOnboarded(true);
        // The Russian UI text asserted below depends on this language.
        m_prefs->setLanguage(QStringLiteral("ru"));
        m_library = std::make_unique<Library>(libraryFile);
        // With an hour's delay, no save is due during the run.
        m_library->setSaveDelay(std::chrono::hours(1));
        // Blocks until the load coroutine finishes; the tags and the QML both need the loaded
        // videos.
        QCoro::waitFor(m_library->load());
        const auto &videos = m_library->videos();
        // Every picture is already in the cache: the test never reaches the network.
        QImage picture(64, 36, QImage::Format_RGB32);
        picture.fill(QColor(90, 110, 160));
        for (const auto &video : videos)
            if (video->thumbnailUrl && !video->thumbnailUrl->isEmpty())
                picture.save(DiskImage::instance()->folder() + u'/' + DiskImage::name(*video->thumbnailUrl), "PNG");
        for (int i = 0; i < 5; ++i)
            m_library->setTags(videos[size_t(i)]->id, {QStringLiteral("монтаж")});
        m_nav = std::make_unique<Nav>();
        m_services = std::make_unique<AppServices>(m_prefs.get(), m_library.get(), m_nav.get());
        m_incoming = std::make_unique<IncomingShares>();
        m_services->setIncoming(m_incoming.get());
        m_engine = std::make_unique<QQmlApplicationEngine>();
        // Set before load, so the root object already has services when it is created.
        m_engine->setInitialProperties({{QStringLiteral("services"), QVariant::fromValue(m_services.get())}});
        m_engine->load(QUrl(QStringLiteral("qrc:/Kavrel/Main.qml")));
        QVERIFY(window());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QTRY_VERIFY(find("shell"));
        // Passes both when no loader exists yet and when the loader is empty.
        QVERIFY(!find("searchView") || !screen());
    }

    void typeAndFind()
    {
        enterSearch();
        QCOMPARE(nameOf(field()), QStringLiteral("Название, автор, заметка, #тег"));
        QVERIFY(shownTexts().contains(QStringLiteral("Поиск")));
        // Suggestions first: categories and the tag set above.
        QVERIFY(shownTexts().contains(QStringLiteral("Категории")));
        QVERIFY(shownTexts().contains(QStringLiteral("#монтаж")));
        type(QStringLiteral("пере"));
        const int n = expected(QStringLiteral("пере"));
        // A positive n keeps the count check below from passing trivially at zero.
        QVERIFY(n > 0);
        QTRY_COMPARE(results()->count(), n);
        QVERIFY(shownTexts().contains(QStringLiteral("Найдено: %1").arg(n)));
        QVERIFY(!shownTexts().contains(QStringLiteral("Категории")));
        // Appends to the field, so the query becomes "переходzz", which matches nothing.
        type(QStringLiteral("ходzz"));
        QTRY_COMPARE(results()->count(), 0);
        QVERIFY(shownTexts().contains(QStringLiteral("По словам ничего не нашлось")));
        leaveSearch();
    }

    // Escape empties the field, then moves on; Down goes to the first result; the clear button
    // has a name and empties the field.
    void keyboard()
    {
        enterSearch();
        type(QStringLiteral("color"));
        QTRY_VERIFY(results()->count() > 0);
        QTest::keyClick(window(), Qt::Key_Down);
        // Down hands focus from the field to a result delegate; its index property must be 0.
        QTRY_VERIFY(focused() && focused() != field());
        QCOMPARE(focused()->property("index").toInt(), 0);
        field()->forceActiveFocus();
        QTest::keyClick(window(), Qt::Key_Escape);
        // The first Escape only clears the text and keeps focus in the field; the second one moves
        // focus to an item with an accessible name.
        QCOMPARE(field()->property("text").toString(), QString());
        QVERIFY(field()->hasActiveFocus());
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!field()->hasActiveFocus());
        QVERIFY(focused());
        QVERIFY(!nameOf(focused()).isEmpty());

        field()->forceActiveFocus();
        // Types one character so that there is text to clear.
        type(QStringLiteral("x"));
        // Tab from the field reaches the clear button, named.
        QTest::keyClick(window(), Qt::Key_Tab);
        QCOMPARE(nameOf(focused()), QStringLiteral("Очистить"));
        // Space activates the focused clear button.
        QTest::keyClick(window(), Qt::Key_Space);
        QTRY_COMPARE(field()->property("text").toString(), QString());
        leaveSearch();
    }

    // Enter records the search at once; the next visit starts empty.
    void submitAndComeBack()
    {
        // Starts from an empty history, so the list must hold exactly the one query.
        m_prefs->clearRecentSearches();
        enterSearch();
        type(QStringLiteral("монтаж"));
        QTest::keyClick(window(), Qt::Key_Return);
        // A plain compare: Return must record the query synchronously.
        QCOMPARE(m_prefs->recentSearches(), QStringList{QStringLiteral("монтаж")});
        leaveSearch();
        enterSearch();
        QCOMPARE(field()->property("text").toString(), QString());
        // With one recent search stored, the empty field shows the "Недавние" heading.
        QVERIFY(shownTexts().contains(QStringLiteral("Недавние")));
        leaveSearch();
    }

    // A tag tapped elsewhere: the text waits for the view, which shows it with its results.
    void requestFromAnotherScreen()
    {
        // Set while the search screen is unloaded, so the text waits as pending.
        request()->setText(QStringLiteral("#монтаж"));
        m_nav->go(AppTab::search);
        QTRY_VERIFY(screen());
        QTRY_COMPARE(field()->property("text").toString(), QStringLiteral("#монтаж"));
        // The view consumed the request when it took the text.
        QVERIFY(!request()->pending());
        QTRY_COMPARE(results()->count(), 5);
        // While the view shows, a request replaces the text at once.
        request()->setText(QStringLiteral("color"));
        // Plain compares, with no waiting: while shown, the field and the results update within
        // setText.
        QCOMPARE(field()->property("text").toString(), QStringLiteral("color"));
        QCOMPARE(results()->count(), expected(QStringLiteral("color")));
        leaveSearch();
    }

    void layoutsAndThemes()
    {
        enterSearch();
        // Covers empty and filled queries in two window sizes, two themes and both library views.
        // The only assertion is a positive width; any QML warning raised along the way fails the
        // test.
        for (const QString &text : {QString(), QStringLiteral("пере")}) {
            field()->setProperty("text", text);
            for (const QSize size : {QSize(1280, 800), QSize(420, 860)}) {
                window()->resize(size);
                QTRY_COMPARE(screen()->width() > 0, true);
                for (ThemeMode mode : {ThemeMode::dark, ThemeMode::light}) {
                    m_prefs->setThemeMode(mode);
                    // Gives bindings time to react to the theme change.
                    QTest::qWait(50);
                }
            }
            m_prefs->setView(LibraryView::list);
            QTest::qWait(50);
            m_prefs->setView(LibraryView::grid);
        }
        // Returns to the size initTestCase started with.
        window()->resize(1280, 800);
        leaveSearch();
    }

    // Drops the engine while the services its QML refers to still exist.
    void cleanupTestCase() { m_engine.reset(); }
};

QTEST_MAIN(TestSearchScreen)
#include "tst_searchscreen.moc"
