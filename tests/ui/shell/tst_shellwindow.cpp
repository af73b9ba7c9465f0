#include "core/Fmt.h"
#include "core/L10n.h"
#include "data/Backup.h"
#include "data/HandOverQueue.h"
#include "files/Imports.h"
#include "library/MasonryView.h"
#include "library/VideoListModel.h"
#include "overlays/Answer.h"
#include "overlays/Notice.h"
#include "support/WindowFixture.h"
#include "theme/Theme.h"

#include <QQmlContext>
#include <QQmlExpression>
#include <QTest>
#include <functional>

// The window with a real library, exercised as a user would: both layouts, both themes, the grid
// and the list, a sheet, a menu, a prompt and notices. Any QML warning fails the run.
class TestShellQml : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_w;

    // Runs a line of QML in the window's scope (`home` is the item that holds the shell).
    QVariant run(const QString &code)
    {
        QQmlExpression expression(qmlContext(m_w->window()), m_w->window(), code);
        const QVariant value = expression.evaluate();
        if (expression.hasError())
            qWarning() << expression.error().toString();
        return value;
    }

    Answer *answer(const QVariant &value) { return qobject_cast<Answer *>(value.value<QObject *>()); }

    // The date text of every row.
    static QStringList dates(const QAbstractItemModel &videos)
    {
        const int role = videos.roleNames().key("dateText");
        QStringList dates;
        for (int row = 0; row < videos.rowCount(); ++row)
            dates.append(videos.index(row, 0).data(role).toString());
        return dates;
    }

    // The texts under an item, visible or not.
    QStringList textsIn(const char *name) const { return WindowFixture::texts(m_w->find(name), false); }

    int overlayChildren() const
    {
        auto *overlay = m_w->engine()->singletonInstance<Notice *>(qmlTypeId("Kavrel", 1, 0, "Notice"))->layer();
        return overlay ? int(overlay->childItems().size()) : -1;
    }

    QQuickItem *focused() const { return m_w->window()->activeFocusItem(); }

    // What a screen reader takes an item for.
    static QAccessible::Role roleOf(QQuickItem *item)
    {
        QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return iface ? iface->role() : QAccessible::NoRole;
    }

    // The focus ring a control draws around itself.
    static QQuickItem *ringOf(QQuickItem *item)
    {
        for (QQuickItem *child : item->childItems())
            if (QString::fromLatin1(child->metaObject()->className()).startsWith(QLatin1String("FocusRing")))
                return child;
        return nullptr;
    }

    // Tab until the focus is on a control named `name` (or give up after a round).
    bool tabTo(const QString &name)
    {
        for (int i = 0; i < 80; ++i) {
            QTest::keyClick(m_w->window(), Qt::Key_Tab);
            if (WindowFixture::nameOf(focused()) == name)
                return true;
        }
        return false;
    }

private Q_SLOTS:
    // Any QML warning fails the test. (Set per test function too: in this Qt a filter set in
    // initTestCase ends with it.)
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void initTestCase()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_w = std::make_unique<WindowFixture>(WindowFixture::Options{
            .library = QStringLiteral("screenshots/kavrel-library.json"), .language = {}, .handOvers = true});
        QVERIFY(m_w->ready());
        QVERIFY(m_w->library()->videos().size() > 30);
        QVERIFY(m_w->open());
        QTRY_VERIFY(m_w->find("shell"));
    }

    void layoutsAndThemes()
    {
        for (const QSize size : {QSize(1280, 800), QSize(420, 860), QSize(899, 700), QSize(900, 700)}) {
            m_w->window()->resize(size);
            QTRY_COMPARE(m_w->find("shell")->width(), double(size.width()));
            QCOMPARE(m_w->find("shell")->property("wide").toBool(), size.width() >= 900);
            QTest::qWait(50);
        }
        m_w->prefs()->setThemeMode(ThemeMode::dark);
        QTRY_VERIFY(m_w->find("shell"));
        QTest::qWait(300);
        m_w->prefs()->setThemeMode(ThemeMode::light);
        QTRY_VERIFY(m_w->find("shell"));
        m_w->window()->resize(1280, 800);
    }

    void gridScrollsAndListShows()
    {
        QQuickItem *library = m_w->find("libraryView");
        QVERIFY(library);
        auto *collection = library->property("collection").value<QQuickItem *>();
        QVERIFY(collection);
        auto *flickable = collection->property("flickable").value<QQuickItem *>();
        QVERIFY(flickable);
        for (int y = 0; y < 3000; y += 250) {
            flickable->setProperty("contentY", y);
            QTest::qWait(5);
        }
        m_w->nav()->openPane(m_w->library()->videos()[3]->id, {});
        QTest::qWait(300);
        m_w->nav()->closePane();
        m_w->prefs()->setView(LibraryView::list);
        QTRY_VERIFY(m_w->find("libraryView"));
        QTest::qWait(100);
        m_w->prefs()->setView(LibraryView::grid);
        QTRY_VERIFY(m_w->find("libraryView"));
    }

    void sheetMenuPromptAndNotices()
    {
        // A prompt answered with spaces gives the empty text.
        Answer *prompt = answer(run(QStringLiteral("Overlays.askText(home, 'Новый тег', 'например, свет', '')")));
        QVERIFY(prompt);
        QVERIFY(!prompt->done());
        QVERIFY(overlayChildren() > 0);
        QTest::qWait(300);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(m_w->window(), Qt::Key_Space);
        QTest::keyClick(m_w->window(), Qt::Key_Return);
        QTRY_VERIFY(prompt->done());
        QCOMPARE(prompt->value(), QVariant(QString()));

        // A question dismissed from outside answers false.
        Answer *question = answer(run(QStringLiteral("Overlays.confirm(home, 'Удалить видео?', '', 'Удалить')")));
        QVERIFY(question);
        QTest::qWait(300);
        QTest::mouseClick(m_w->window(), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(question->done());
        QCOMPARE(question->value(), QVariant(false));

        // A menu runs the chosen entry's action after closing.
        Answer *menu = answer(run(QStringLiteral(
            "Overlays.menu(home, [{ title: 'Открыть', icon: 'play_fill', action: () => home.objectName = 'opened' },"
            " Overlays.separator, { title: 'Удалить', icon: 'trash', destructive: true, checked: true }],"
            " Qt.point(200, 200))")));
        QVERIFY(menu);
        QTest::qWait(300);
        QTest::mouseClick(m_w->window(), Qt::LeftButton, {}, QPoint(230, 230));
        QTRY_VERIFY(menu->done());
        QCOMPARE(menu->value().toString(), QStringLiteral("Открыть"));
        QCOMPARE(run(QStringLiteral("home.objectName")).toString(), QStringLiteral("opened"));

        // Two notices: the first goes at once.
        QQuickItem *shell = m_w->find("shell");
        Notice &notice = *m_w->engine()->singletonInstance<Notice *>(qmlTypeId("Kavrel", 1, 0, "Notice"));
        notice.show(shell, QStringLiteral("Ссылка скопирована"), QStringLiteral("link"));
        QPointer<QQuickItem> first = Notice::current();
        QVERIFY(first);
        notice.show(shell, QStringLiteral("Удалено"), QStringLiteral("trash"));
        QTRY_VERIFY(!first);
        QVERIFY(Notice::current());
        QTRY_VERIFY_WITH_TIMEOUT(!Notice::current(), 4000);
    }

    // A notice floats over the screens, but never over a screen's title, wide or narrow.
    void noticeLeavesTheTitleClear()
    {
        for (const QSize size : {QSize(1280, 800), QSize(420, 860)}) {
            m_w->window()->resize(size);
            QTest::qWait(300);
            Notice &notice = *m_w->engine()->singletonInstance<Notice *>(qmlTypeId("Kavrel", 1, 0, "Notice"));
            notice.show(m_w->find("shell"), QStringLiteral("Сохранено в Kavrel"));
            QPointer<QQuickItem> banner = Notice::current();
            QVERIFY(banner);
            QTRY_VERIFY(!banner || qFuzzyCompare(banner->y(), banner->property("restY").toReal()));
            QVERIFY2(banner, "the notice went before it came to rest");
            QQuickItem *title = nullptr;
            for (QQuickItem *item : m_w->items(QStringLiteral("libraryTitle")))
                if (item->isVisible())
                    title = item;
            QVERIFY(title);
            // Where its letters are drawn, not the whole width its row gives it.
            const QRectF titleBox = title->mapRectToScene(
                QRectF(0, 0, title->property("contentWidth").toReal(), title->height()));
            const QRectF noticeBox = banner->mapRectToScene(QRectF(0, 0, banner->width(), banner->height()));
            QVERIFY2(!titleBox.intersects(noticeBox),
                qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
            QTRY_VERIFY_WITH_TIMEOUT(!banner, 4000);
        }
        m_w->window()->resize(1280, 800);
    }

    // Every entry of the library's menus and of a card's menu reads whole in every language: set
    // smaller where it must be, never cut.
    void menuEntriesFitInEveryLanguage()
    {
        m_w->window()->resize(1280, 800);
        const auto openAndCheck = [this](const std::function<void()> &open, const QString &what) {
            open();
            QTRY_VERIFY(!m_w->items(QStringLiteral("menuEntryTitle")).isEmpty());
            QTest::qWait(300);
            for (QQuickItem *title : m_w->items(QStringLiteral("menuEntryTitle"))) {
                if (!title->isVisible())
                    continue;
                const QString text = title->property("text").toString();
                QVERIFY2(title->property("contentWidth").toReal() <= title->width() + 0.5,
                    qPrintable(what + QStringLiteral(": ") + text));
                QVERIFY2(!title->property("truncated").toBool(), qPrintable(what + QStringLiteral(": ") + text));
            }
            QTest::keyClick(m_w->window(), Qt::Key_Escape);
            QTRY_VERIFY(m_w->items(QStringLiteral("menuEntryTitle")).isEmpty());
        };
        for (const QString language : {QStringLiteral("en"), QStringLiteral("uk"), QStringLiteral("ru")}) {
            m_w->prefs()->setLanguage(language);
            QTest::qWait(200);
            openAndCheck([this] { WindowFixture::press(m_w->find("libraryMore")); }, language + QStringLiteral(" more"));
            openAndCheck([this] { WindowFixture::press(m_w->find("libraryFilter")); }, language + QStringLiteral(" filter"));
            openAndCheck(
                [this] {
                    QQuickItem *card = nullptr;
                    for (QQuickItem *item : m_w->items())
                        if (!card && item->isVisible()
                            && QByteArray(item->metaObject()->className()).startsWith("VideoCard"))
                            card = item;
                    QVERIFY(card);
                    card->forceActiveFocus(Qt::TabFocusReason);
                    QTest::keyClick(m_w->window(), Qt::Key_Menu);
                },
                language + QStringLiteral(" card"));
        }
    }

    // Settings the screens write, and the language, are followed in place: the shell, its scroll
    // position and an open prompt with what was typed into it all stay.
    void settingsChangeInPlace()
    {
        m_w->window()->resize(1280, 800);
        QPointer<QQuickItem> shell = m_w->find("shell");
        QVERIFY(shell);
        // The tests run under the C locale, which the program shows in English.
        m_w->prefs()->setLanguage(QStringLiteral("ru"));
        QTRY_VERIFY(textsIn("sidebar").contains(QStringLiteral("Библиотека")));
        // The library's header is titled by the product; its "all" chip speaks the language.
        QVERIFY(textsIn("libraryView").contains(QStringLiteral("Все")));
        QCOMPARE(m_w->find("shell"), shell.data());

        m_w->prefs()->setView(LibraryView::list);
        QTest::qWait(50);
        QCOMPARE(m_w->find("shell"), shell.data());
        auto *collection = m_w->find("libraryView")->property("collection").value<QQuickItem *>();
        auto *flickable = collection->property("flickable").value<QQuickItem *>();
        QVERIFY(flickable);
        flickable->setProperty("contentY", 900);
        QTest::qWait(50);
        const double scrolled = flickable->property("contentY").toDouble();
        QVERIFY(scrolled > 0);

        Answer *prompt = answer(run(QStringLiteral("Overlays.askText(home, 'Новый тег', '', '')")));
        QVERIFY(prompt);
        QTest::qWait(300);
        QTest::keyClick(m_w->window(), Qt::Key_X);

        auto *videos
            = qobject_cast<QAbstractItemModel *>(m_w->find("libraryView")->property("videos").value<QObject *>());
        QVERIFY(videos);
        const QStringList russianDates = dates(*videos);

        const std::function<void()> changes[] = {
            [this] { m_w->prefs()->setSort(LibrarySort::title); },
            [this] {
                m_w->prefs()->setPinnedCategories({QStringLiteral("editing"), QStringLiteral("sound")});
            },
            [this] { m_w->prefs()->setHiddenCategories({QStringLiteral("food")}); },
            [this] { m_w->prefs()->addRecentSearch(QStringLiteral("свет")); },
            [this] { m_w->prefs()->setLanguage(QStringLiteral("en")); },
        };
        for (const auto &change : changes) {
            change();
            QTest::qWait(20);
            QCOMPARE(m_w->find("shell"), shell.data());
            QCOMPARE(flickable->property("contentY").toDouble(), scrolled);
            QVERIFY(!prompt->done());
        }

        // The language reached the sidebar's model, the headings and the dates in place.
        QTRY_VERIFY2(textsIn("sidebar").contains(QStringLiteral("Library")), qPrintable(textsIn("sidebar").join(u'|')));
        QVERIFY(!textsIn("sidebar").contains(QStringLiteral("Библиотека")));
        QVERIFY(textsIn("sidebar").contains(QStringLiteral("Settings")));
        QVERIFY(textsIn("libraryView").contains(QStringLiteral("All")));
        QVERIFY(!textsIn("libraryView").contains(QStringLiteral("Библиотека")));
        // The rows on screen show the dates in English, none in Russian.
        const QStringList englishDates = dates(*videos);
        const QStringList shown = WindowFixture::texts(flickable);
        int english = 0;
        for (qsizetype row = 0; row < englishDates.size(); ++row) {
            if (englishDates[row] == russianDates[row])
                continue;
            for (const QString &text : std::as_const(shown)) {
                english += text.contains(englishDates[row]) ? 1 : 0;
                QVERIFY2(!text.contains(russianDates[row]), qPrintable(text));
            }
        }
        QVERIFY(english > 0);

        m_w->prefs()->setLanguage(QStringLiteral("ru"));
        QTRY_VERIFY(textsIn("sidebar").contains(QStringLiteral("Библиотека")));
        // The library's header is titled by the product; its "all" chip speaks the language.
        QVERIFY(textsIn("libraryView").contains(QStringLiteral("Все")));
        QCOMPARE(m_w->find("shell"), shell.data());

        QTest::keyClick(m_w->window(), Qt::Key_Return);
        QTRY_VERIFY(prompt->done());
        QCOMPARE(prompt->value(), QVariant(QStringLiteral("x")));
        m_w->prefs()->setView(LibraryView::grid);
    }

    // The library could not be written: the window says so (the library says it once per run of
    // failures).
    void failedSaveIsANotice()
    {
        Q_EMIT m_w->library()->saveFailed(QStringLiteral("cannot create /nowhere: No space left on device"));
        QVERIFY(Notice::current());
        QCOMPARE(
            Notice::current()->property("text").toString(), ::tr(QStringLiteral("Не удалось сохранить библиотеку")));
        QCOMPARE(Notice::current()->property("icon").toString(), QStringLiteral("exclamationmark_triangle"));
        QTRY_VERIFY_WITH_TIMEOUT(!Notice::current(), 4000);
    }

    // A backup handed to the window is imported and told as a notice. The notice leaves after its
    // time and is gone, with nothing said on the console; one that comes while the last one is
    // leaving takes its place at once.
    void importNoticeLeavesAndIsGone()
    {
        Notice &notice = *m_w->engine()->singletonInstance<Notice *>(qmlTypeId("Kavrel", 1, 0, "Notice"));
        const size_t before = m_w->library()->videos().size();
        m_w->handOvers()->deliver({QStringLiteral("{\"app\":\"Kavrel\",\"version\":1,\"videos\":[{\"url\":"
                                                  "\"https://vimeo.com/987654321\",\"title\":\"Imported\"}]}"),
            true});
        QTRY_VERIFY(Notice::current());
        QCOMPARE(m_w->library()->videos().size(), before + 1);
        QPointer<QQuickItem> banner = Notice::current();
        QCOMPARE(notice.shown(), banner.data());
        QTRY_VERIFY_WITH_TIMEOUT(!banner, Notice::durationMs + 3000);
        QVERIFY(!Notice::current());
        QVERIFY(!notice.shown());

        QQuickItem *shell = m_w->find("shell");
        notice.show(shell, QStringLiteral("Ссылка скопирована"), QStringLiteral("link"));
        QPointer<QQuickItem> leaving = Notice::current();
        // In its place, then on its way out.
        QTRY_COMPARE(leaving->y(), leaving->property("restY").toReal());
        QTRY_VERIFY_WITH_TIMEOUT(leaving->y() < 0, Notice::durationMs + 1000);
        QVERIFY(leaving);
        notice.show(shell, QStringLiteral("Удалено"), QStringLiteral("trash"));
        QVERIFY(!leaving);
        QPointer<QQuickItem> next = Notice::current();
        QVERIFY(next);
        QTRY_VERIFY_WITH_TIMEOUT(!next, Notice::durationMs + 3000);
        QVERIFY(!notice.shown());
    }

    // The pane shows a video by its id: deleting that video closes the pane, and a backup merged
    // while the pane is open leaves it showing its video; the window goes on working either way.
    void paneSurvivesDeletionAndImport()
    {
        m_w->window()->resize(1280, 800);
        QTest::qWait(50);
        auto *videos = qobject_cast<VideoListModel *>(m_w->find("libraryView")->property("videos").value<QObject *>());
        QVERIFY(videos && videos->count() > 3);
        const QString doomed = videos->idAt(1);
        videos->open(1);
        QCOMPARE(m_w->nav()->paneId(), doomed);
        QTRY_VERIFY(m_w->find("shell")->property("paneWidth").toReal() > 0);

        m_w->library()->deleteVideos({doomed});
        QVERIFY(m_w->nav()->paneId().isEmpty());
        QVERIFY(!m_w->nav()->paneQueue().contains(doomed));
        QCOMPARE(videos->rowOf(doomed), -1);
        QTRY_COMPARE(m_w->find("shell")->property("paneWidth").toReal(), 0.0);

        const QString kept = videos->idAt(0);
        videos->open(0);
        const QString title = videos->get(kept).value(QStringLiteral("title")).toString();
        Backup::import(QStringLiteral("{\"videos\":[{\"url\":\"https://vimeo.com/5550001\",\"title\":\"Merged\"}]}"),
            *m_w->library());
        QCOMPARE(m_w->nav()->paneId(), kept);
        QCOMPARE(videos->get(kept).value(QStringLiteral("title")).toString(), title);
        QTest::qWait(100);
        // Still a working window: the list scrolls, the pane closes by its button's command.
        m_w->nav()->closePane();
        QTRY_COMPARE(m_w->find("shell")->property("paneWidth").toReal(), 0.0);
    }

    // Tab visits every control once, each with a name, the sidebar first, then one card for the
    // whole collection, then the add bar; Shift+Tab walks back the same way.
    void tabWalksTheShell()
    {
        m_w->window()->resize(1280, 800);
        QTRY_COMPARE(m_w->find("shell")->width(), 1280.0);
        // From the top of the grid, where the keyboard's card is in sight.
        m_w->find("libraryView")
            ->property("collection")
            .value<QObject *>()
            ->property("flickable")
            .value<QObject *>()
            ->setProperty("contentY", 0);
        m_w->nav()->filter();
        m_w->find("shell")->forceActiveFocus();

        QList<QQuickItem *> stops;
        for (int i = 0; i < 100; ++i) {
            QTest::keyClick(m_w->window(), Qt::Key_Tab);
            if (!stops.isEmpty() && focused() == stops.first())
                break;
            QVERIFY(focused());
            QVERIFY2(!WindowFixture::nameOf(focused()).isEmpty(), focused()->metaObject()->className());
            QVERIFY2(!stops.contains(focused()), qPrintable(WindowFixture::nameOf(focused())));
            stops.append(focused());
        }
        QStringList names;
        int cards = 0;
        for (QQuickItem *stop : stops) {
            names.append(WindowFixture::nameOf(stop));
            cards += roleOf(stop) == QAccessible::ListItem ? 1 : 0;
        }
        QCOMPARE(names.mid(0, 4),
            (QStringList{::tr(QStringLiteral("Добавить видео (боковая панель)")), ::tr(QStringLiteral("Библиотека")),
                ::tr(QStringLiteral("Папки")), ::tr(QStringLiteral("Поиск"))}));
        QCOMPARE(cards, 1);
        const qsizetype settings = names.indexOf(::tr(QStringLiteral("Настройки")));
        QVERIFY(settings > 4);
        // Then the library's header, its category chips and one card.
        QCOMPARE(
            names.mid(settings + 1, 2), (QStringList{::tr(QStringLiteral("Ещё")), ::tr(QStringLiteral("Фильтр"))}));
        QCOMPARE(names.value(settings + 3), ::tr(QStringLiteral("Все")));
        QCOMPARE(roleOf(stops.value(stops.size() - 2)), QAccessible::ListItem);
        QCOMPARE(stops.last()->objectName(), QStringLiteral("addBar"));

        // The walk ended back on the first stop.
        for (qsizetype i = stops.size() - 1; i >= 0; --i) {
            QTest::keyClick(m_w->window(), Qt::Key_Backtab);
            QCOMPARE(focused(), stops.at(i));
        }
    }

    // Space and Enter press the focused control; the ring shows while the keyboard drives and
    // goes when the pointer is used.
    void keysPressAndTheRingFollows()
    {
        m_w->find("shell")->forceActiveFocus();
        QVERIFY(tabTo(::tr(QStringLiteral("Избранное"))));
        QQuickItem *ring = ringOf(focused());
        QVERIFY(ring);
        QVERIFY(ring->isVisible());
        QTest::keyClick(m_w->window(), Qt::Key_Space);
        QCOMPARE(m_w->nav()->smart(), SmartCollection::favorites);
        const auto favourites = std::count_if(m_w->library()->videos().begin(), m_w->library()->videos().end(),
            [](const auto &v) { return v->isFavorite; });
        QTRY_COMPARE(m_w->find("libraryView")->property("videos").value<QObject *>()->property("count").toInt(),
            int(favourites));
        QVERIFY(QAccessible::queryAccessibleInterface(focused())->state().checked);

        QVERIFY(tabTo(::tr(QStringLiteral("Библиотека"))));
        QTest::keyClick(m_w->window(), Qt::Key_Return);
        QCOMPARE(m_w->nav()->smart(), SmartCollection::all);
        QTRY_COMPARE(m_w->find("libraryView")->property("videos").value<QObject *>()->property("count").toInt(),
            int(m_w->library()->videos().size()));

        // A press of the pointer on nothing in particular hides the ring; the focus stays.
        QQuickItem *row = focused();
        QTest::mouseClick(m_w->window(), Qt::LeftButton, {}, QPoint(120, 34));
        QCOMPARE(focused(), row);
        QVERIFY(!ringOf(row)->isVisible());
        QTest::keyClick(m_w->window(), Qt::Key_Tab);
        QVERIFY(ringOf(focused())->isVisible());
    }

    // The collection is one Tab stop; the arrows, Home and End move between its cards and scroll
    // the focused one into view.
    void arrowsMoveBetweenCards()
    {
        // A move to a card that is not built yet ends when the grid has built and focused it.
        QObject *collection = m_w->find("libraryView")->property("collection").value<QObject *>();
        QVERIFY(collection);
        // The grid places the cards of a new list on its next frame.
        auto *masonry = collection->property("masonry").value<MasonryView *>();
        QVERIFY(masonry);
        // In library order, whatever order an earlier test chose.
        m_w->prefs()->setSort(LibrarySort::newest);
        QTRY_VERIFY(!masonry->cellRect(int(m_w->library()->videos().size()) - 1).isEmpty());
        // A key press ends with the card of its row focused. A scroll that places the cards again
        // may deal the focused card to another row for a moment; the keyboard goes back to its
        // video on the next turn, so the row is waited for rather than read at once.
        const auto key = [&](Qt::Key k) {
            QTest::keyClick(m_w->window(), k);
            QTRY_COMPARE(collection->property("pendingRow").toInt(), -1);
        };
        const auto focusedRow = [&] { return focused()->property("index").toInt(); };
        // From the top of the grid, where the keyboard's card is in sight.
        collection->property("flickable").value<QObject *>()->setProperty("contentY", 0);
        m_w->find("shell")->forceActiveFocus();
        QVERIFY(tabTo(::tr(QStringLiteral("Настройки"))));
        // Past the header and the category chips.
        for (int i = 0; i < 60 && roleOf(focused()) != QAccessible::ListItem; ++i)
            QTest::keyClick(m_w->window(), Qt::Key_Tab);
        QCOMPARE(roleOf(focused()), QAccessible::ListItem);
        QCOMPARE(focused()->property("index").toInt(), 0);
        // The window may still be settling its width from an earlier test: the second card has to
        // stand beside the first before Right can go to it.
        QTRY_VERIFY(masonry->cellRect(1).x() > masonry->cellRect(0).x());

        key(Qt::Key_Right);
        QTRY_COMPARE(focusedRow(), 1);
        key(Qt::Key_Down);
        QTRY_VERIFY(focusedRow() > 1);
        const int lower = focusedRow();
        // In the grid's own places: the window may still be settling its width from an earlier test.
        QCOMPARE(masonry->cellRect(lower).x(), masonry->cellRect(1).x());
        QVERIFY(masonry->cellRect(lower).y() > masonry->cellRect(1).y());
        key(Qt::Key_Left);
        QTRY_COMPARE(focusedRow(), lower - 1);

        const int last = int(m_w->library()->videos().size()) - 1;
        key(Qt::Key_End);
        QTRY_COMPARE(focusedRow(), last);
        QCOMPARE(WindowFixture::nameOf(focused()), m_w->library()->videos().back()->displayTitle());
        // The last card in sight, once the view has come to rest.
        const auto endInSight = [&] {
            const QRectF end = focused()->mapRectToScene(focused()->boundingRect());
            return end.top() >= 0 && end.bottom() <= m_w->window()->height();
        };
        QTRY_VERIFY(endInSight());

        key(Qt::Key_Home);
        QTRY_COMPARE(focusedRow(), 0);
        // Back to the last category chip's arrange button before the cards.
        QTest::keyClick(m_w->window(), Qt::Key_Backtab);
        QCOMPARE(WindowFixture::nameOf(focused()), ::tr(QStringLiteral("Порядок категорий")));
    }

    // A scroll with no card focused takes the collection's Tab stop along: coming back with the
    // keyboard (Shift+Tab from the add bar) lands on a card in sight, and the grid stays where it
    // was scrolled to.
    void scrollTakesTheTabStopAlong()
    {
        m_w->window()->resize(1280, 800);
        QTRY_COMPARE(m_w->find("shell")->width(), 1280.0);
        QObject *collection = m_w->find("libraryView")->property("collection").value<QObject *>();
        auto *flickable = collection->property("flickable").value<QQuickItem *>();
        QVERIFY(flickable);
        flickable->setProperty("contentY", 0);
        QQuickItem *addBar = nullptr;
        for (QQuickItem *bar : m_w->window()->findChildren<QQuickItem *>(QStringLiteral("addBar")))
            if (bar->isVisible() && bar->parentItem()->isVisible())
                addBar = bar;
        QVERIFY(addBar);
        addBar->forceActiveFocus();
        QTRY_COMPARE(collection->property("keyStop").toInt(), 0);

        // Moved as the wheel or the scroll bar moves it: no flick, so the view tells of no movement
        // ending. Far enough that the first card, the Tab stop before, is out of sight.
        auto *masonry = collection->property("masonry").value<MasonryView *>();
        const qreal scrolled = std::round(masonry->cellRect(0).bottom() + 600);
        // Once the grid has settled at its top (a window just opened places its header first).
        QTest::qWait(500);
        flickable->setProperty("contentY", scrolled);
        QTest::qWait(100);
        QCOMPARE(flickable->property("contentY").toReal(), scrolled);

        QTest::keyClick(m_w->window(), Qt::Key_Backtab);
        QCOMPARE(roleOf(focused()), QAccessible::ListItem);
        const QRectF card = focused()->mapRectToScene(focused()->boundingRect());
        QVERIFY2(card.bottom() > 0 && card.top() < m_w->window()->height(),
            qPrintable(QStringLiteral("the card at %1 is out of sight").arg(card.top())));
        // The keyboard came to a card where the user had scrolled, not one it scrolled back to.
        QTest::qWait(Theme::normal() + 100);
        QVERIFY2(std::abs(flickable->property("contentY").toReal() - scrolled) < 100,
            qPrintable(QStringLiteral("the grid went from %1 to %2").arg(scrolled).arg(flickable->property("contentY").toReal())));
        flickable->setProperty("contentY", 0);
    }

    // The pointer over a row leaves its icon and text where they were: a sidebar row, a row of the
    // list view. (A small control may grow a touch; a row must not shift.)
    void hoverLeavesRowsInPlace()
    {
        m_w->window()->resize(1280, 800);
        QTRY_COMPARE(m_w->find("shell")->width(), 1280.0);
        m_w->prefs()->setView(LibraryView::list);
        QTRY_VERIFY(m_w->find("libraryView"));
        // The sidebar's rows and the list's rows, by the QML type that makes them.
        const auto typeOf = [](const QQuickItem *item) { return QString::fromLatin1(item->metaObject()->className()); };
        QList<QQuickItem *> rows;
        int sidebarRows = 0;
        int listRows = 0;
        for (QQuickItem *item : m_w->items()) {
            const QAccessible::Role role = roleOf(item);
            if (!item->isVisible() || (role != QAccessible::Button && role != QAccessible::ListItem)
                || item->mapRectToScene(item->boundingRect()).bottom() > m_w->window()->height() - 150)
                continue;
            if (item->parentItem() && typeOf(item->parentItem()).startsWith(u"SidebarRow") && sidebarRows < 5) {
                ++sidebarRows;
                rows.append(item);
            } else if (typeOf(item).startsWith(u"VideoRow") && listRows < 5) {
                ++listRows;
                rows.append(item);
            }
        }
        QCOMPARE(sidebarRows, 5);
        QCOMPARE(listRows, 5);
        for (QQuickItem *row : rows) {
            QQuickItem *text = nullptr;
            for (QQuickItem *item : m_w->items({}, row))
                if (item->inherits("QQuickText") && item->isVisible() && !item->property("text").toString().isEmpty())
                    text = item;
            if (!text)
                continue;
            const QPointF before = text->mapToScene(QPointF(0, 0));
            const QPointF centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
            QTest::mouseMove(m_w->window(), centre.toPoint());
            // Past the spring that scales a pressable under the pointer.
            QTest::qWait(400);
            QVERIFY2(QLineF(before, text->mapToScene(QPointF(0, 0))).length() < 0.5,
                qPrintable(WindowFixture::nameOf(row) + QStringLiteral(" shifts under the pointer")));
        }
        QTest::mouseMove(m_w->window(), QPoint(5, m_w->window()->height() - 5));
        m_w->prefs()->setView(LibraryView::grid);
        QTRY_VERIFY(m_w->find("libraryView"));
    }

    // A card tapped in a narrow window: its picture flies onto the page's hero above everything,
    // taking no input, and is gone in a moment; the page is there and answers at once.
    void cardPictureFliesToTheHero()
    {
        m_w->window()->resize(420, 860);
        QTRY_COMPARE(m_w->find("shell")->width(), 420.0);
        QObject *collection = m_w->find("libraryView")->property("collection").value<QObject *>();
        collection->property("flickable").value<QObject *>()->setProperty("contentY", 0);
        auto *masonry = collection->property("masonry").value<MasonryView *>();
        QTRY_VERIFY(masonry->itemAt(0));
        // Past the cards' entrance; the first card with a picture.
        QTest::qWait(700);
        QQuickItem *card = nullptr;
        for (int row = 0; row < 4 && !card; ++row)
            if (QQuickItem *item = masonry->itemAt(row); item && !item->property("thumbnail").toString().isEmpty())
                card = item;
        QVERIFY(card);
        const auto flights = [this] {
            QList<QQuickItem *> found;
            for (QQuickItem *item : m_w->items())
                if (QString::fromLatin1(item->metaObject()->className()).startsWith(u"FlyingThumb"))
                    found.append(item);
            return found;
        };
        m_w->click(card);
        QTRY_COMPARE(flights().size(), 1);
        QVERIFY(!flights()[0]->isEnabled());
        QQuickItem *page = m_w->find("narrowDetailPage");
        QVERIFY(page->isVisible());
        QTRY_VERIFY(flights().isEmpty());
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QTRY_VERIFY(!page->isVisible());
        m_w->window()->resize(1280, 800);
        QTRY_COMPARE(m_w->find("shell")->width(), 1280.0);
    }

    // Ctrl+2 and Ctrl+1 put the keyboard on the screen they show: the folders' first row, the
    // library's card at its Tab stop. Ctrl+1 on the library already shown takes it back to its top
    // and to its first card.
    void tabShortcutsTakeTheKeyboard()
    {
        m_w->window()->resize(1280, 800);
        QTRY_COMPARE(m_w->find("shell")->width(), 1280.0);
        m_w->nav()->closePane();
        m_w->nav()->filter();
        m_w->find("shell")->forceActiveFocus();
        QTest::keyClick(m_w->window(), Qt::Key_2, Qt::ControlModifier);
        QTRY_VERIFY(focused());
        QTRY_COMPARE(focused()->objectName(), QStringLiteral("overviewRow"));
        QCOMPARE(focused()->property("index").toInt(), 0);
        QVERIFY(focused()->isVisible());

        QTest::keyClick(m_w->window(), Qt::Key_1, Qt::ControlModifier);
        QTRY_COMPARE(roleOf(focused()), QAccessible::ListItem);
        QVERIFY(focused()->isVisible());

        QObject *collection = m_w->find("libraryView")->property("collection").value<QObject *>();
        auto *flickable = collection->property("flickable").value<QQuickItem *>();
        QTest::qWait(300);
        flickable->setProperty("contentY", 3000);
        QTest::keyClick(m_w->window(), Qt::Key_1, Qt::ControlModifier);
        QTRY_COMPARE(focused()->property("index").toInt(), 0);
        QCOMPARE(roleOf(focused()), QAccessible::ListItem);
        const qreal top = flickable->property("originY").toReal() - flickable->property("topMargin").toReal();
        QTRY_COMPARE(flickable->property("contentY").toReal(), top);
    }

    // What Tab reaches comes into sight: the library's "Ещё" and "Фильтр" over a grid scrolled down
    // (the view goes back up to them), and each category chip of the row that scrolls sideways in a
    // narrow window.
    void tabStopsComeIntoSight()
    {
        m_w->window()->resize(1280, 800);
        QTRY_COMPARE(m_w->find("shell")->width(), 1280.0);
        m_w->nav()->closePane();
        m_w->nav()->filter();
        const auto inWindow = [this](QQuickItem *item) {
            const QRectF box = item->mapRectToScene(item->boundingRect());
            return box.top() >= 0 && box.bottom() <= m_w->window()->height() && box.left() >= 0
                && box.right() <= m_w->window()->width();
        };
        QObject *collection = m_w->find("libraryView")->property("collection").value<QObject *>();
        auto *flickable = collection->property("flickable").value<QQuickItem *>();
        QTest::qWait(300);
        flickable->setProperty("contentY", 2000);
        m_w->find("shell")->forceActiveFocus();
        QVERIFY(tabTo(::tr(QStringLiteral("Настройки"))));
        QTest::keyClick(m_w->window(), Qt::Key_Tab);
        QCOMPARE(WindowFixture::nameOf(focused()), ::tr(QStringLiteral("Ещё")));
        QTRY_VERIFY(inWindow(focused()));
        QTest::keyClick(m_w->window(), Qt::Key_Tab);
        QCOMPARE(WindowFixture::nameOf(focused()), ::tr(QStringLiteral("Фильтр")));
        QTRY_VERIFY(inWindow(focused()));

        // The chips in a narrow window: more than its width holds, each one in sight when focused.
        m_w->window()->resize(420, 860);
        QTRY_COMPARE(m_w->find("shell")->width(), 420.0);
        QTest::qWait(300);
        QQuickItem *first = m_w->items(QStringLiteral("chip_all")).value(0);
        QVERIFY(first);
        auto *row = first->parentItem()->parentItem();
        QVERIFY(row && row->inherits("QQuickFlickable"));
        QVERIFY(row->property("contentWidth").toReal() > row->width() + 200);
        first->forceActiveFocus(Qt::TabFocusReason);
        int chips = 0;
        for (; chips < 40 && focused()->parentItem() == first->parentItem(); ++chips) {
            const QRectF chip = focused()->mapRectToItem(row, focused()->boundingRect());
            QVERIFY2(chip.left() >= 0 && chip.right() <= row->width(),
                qPrintable(QStringLiteral("%1 at %2..%3 of %4").arg(WindowFixture::nameOf(focused())).arg(chip.left()).arg(chip.right()).arg(row->width())));
            QTest::keyClick(m_w->window(), Qt::Key_Tab);
        }
        QVERIFY(chips > 4);
        m_w->window()->resize(1280, 800);
        QTRY_COMPARE(m_w->find("shell")->width(), 1280.0);
    }

    // A sheet and a menu take the focus when they open, answer the keyboard, close with Escape and
    // give the focus back to what had it.
    void overlaysTakeAndReturnTheFocus()
    {
        QQuickItem *addBar = m_w->find("addBar");
        addBar->forceActiveFocus();

        Answer *question = answer(run(QStringLiteral("Overlays.confirm(home, 'Удалить видео?', '', 'Удалить')")));
        QVERIFY(question);
        // A question starts on its safe answer.
        QTRY_COMPARE(focused()->objectName(), QStringLiteral("confirmCancel"));
        QTest::keyClick(m_w->window(), Qt::Key_Tab);
        QCOMPARE(WindowFixture::nameOf(focused()), QStringLiteral("Удалить"));
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QTRY_VERIFY(question->done());
        QCOMPARE(question->value(), QVariant(false));
        QTRY_COMPARE(focused(), addBar);

        // Enter on the action, reached with Tab, answers yes.
        question = answer(run(QStringLiteral("Overlays.confirm(home, 'Удалить видео?', '', 'Удалить')")));
        QTRY_COMPARE(focused()->objectName(), QStringLiteral("confirmCancel"));
        QTest::keyClick(m_w->window(), Qt::Key_Tab);
        QCOMPARE(focused()->objectName(), QStringLiteral("confirmAction"));
        QTest::keyClick(m_w->window(), Qt::Key_Return);
        QTRY_VERIFY(question->done());
        QCOMPARE(question->value(), QVariant(true));
        QTRY_COMPARE(focused(), addBar);

        // The prompt's field takes the focus; Escape from the field closes the prompt unanswered.
        Answer *prompt = answer(run(QStringLiteral("Overlays.askText(home, 'Новый тег', '', 'свет')")));
        QTRY_COMPARE(focused()->objectName(), QStringLiteral("askTextField"));
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QTRY_VERIFY(prompt->done());
        QVERIFY(!prompt->value().isValid());
        QTRY_COMPARE(focused(), addBar);

        const QString entries = QStringLiteral(
            "[{ title: 'Открыть', action: () => {} }, Overlays.separator, { title: 'Переименовать', action: () => {} },"
            " { title: 'Удалить', destructive: true, checked: true, action: () => {} }]");
        Answer *menu = answer(run(QStringLiteral("Overlays.menu(home, %1)").arg(entries)));
        QTRY_COMPARE(WindowFixture::nameOf(focused()), QStringLiteral("Открыть"));
        QCOMPARE(roleOf(focused()), QAccessible::MenuItem);
        // The entries sit in a menu, not in a dialog.
        QQuickItem *holder = focused()->parentItem();
        while (holder && roleOf(holder) != QAccessible::PopupMenu && roleOf(holder) != QAccessible::Dialog)
            holder = holder->parentItem();
        QVERIFY(holder);
        QCOMPARE(roleOf(holder), QAccessible::PopupMenu);
        QTest::keyClick(m_w->window(), Qt::Key_Down);
        QCOMPARE(WindowFixture::nameOf(focused()), QStringLiteral("Переименовать"));
        QTest::keyClick(m_w->window(), Qt::Key_Down);
        QCOMPARE(WindowFixture::nameOf(focused()), QStringLiteral("Удалить"));
        QVERIFY(QAccessible::queryAccessibleInterface(focused())->state().checked);
        QTest::keyClick(m_w->window(), Qt::Key_Down);
        QCOMPARE(WindowFixture::nameOf(focused()), QStringLiteral("Открыть"));
        QTest::keyClick(m_w->window(), Qt::Key_Up);
        QTest::keyClick(m_w->window(), Qt::Key_Up);
        QCOMPARE(WindowFixture::nameOf(focused()), QStringLiteral("Переименовать"));
        QTest::keyClick(m_w->window(), Qt::Key_Return);
        QTRY_VERIFY(menu->done());
        QCOMPARE(menu->value().toString(), QStringLiteral("Переименовать"));
        QTRY_COMPARE(focused(), addBar);

        menu = answer(run(QStringLiteral("Overlays.menu(home, %1)").arg(entries)));
        QTRY_COMPARE(WindowFixture::nameOf(focused()), QStringLiteral("Открыть"));
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QTRY_VERIFY(menu->done());
        QVERIFY(!menu->value().isValid());
        QTRY_COMPARE(focused(), addBar);
    }

    // Last: it leaves thousands of videos in the library the earlier tests walk.
    // An import shows how far it got near the bottom; the banner leaves as its outcome comes in.
    void importShowsItsProgress()
    {
        auto *imports = m_w->find("shell")->findChild<Imports *>();
        QVERIFY(imports);
        QString records;
        for (int i = 0; i < 3000; ++i)
            records += QStringLiteral("%1{\"url\":\"https://vimeo.com/%2\",\"title\":\"Импорт %2\"}")
                           .arg(i ? QStringLiteral(",") : QString())
                           .arg(700000 + i);
        imports->importText(QStringLiteral("{\"videos\":[") + records + QStringLiteral("]}"));
        QQuickItem *banner = m_w->find("importBanner");
        QVERIFY(banner);
        QTRY_VERIFY(banner->isVisible());
        QTRY_VERIFY(m_w->find("importText")->property("text").toString().endsWith(u" 3000"));
        QTRY_VERIFY_WITH_TIMEOUT(Notice::current(), 20000);
        QCOMPARE(Notice::current()->property("text").toString(),
            ::trf(QStringLiteral("Добавлено {videos}"), {{QStringLiteral("videos"), Fmt::videos(3000)}}));
        QTRY_VERIFY(!banner->isVisible());
    }
};

QTEST_MAIN(TestShellQml)
#include "tst_shellwindow.moc"
