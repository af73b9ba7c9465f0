#include "app/AppServices.h"
#include "core/L10n.h"
#include "data/IncomingShares.h"
#include "library/LibraryScreenModel.h"
#include "library/VideoListModel.h"
#include "overlays/Notice.h"
#include "support/TestPaths.h"
#include "widgets/DiskImage.h"

#include <QAccessible>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

void qml_register_types_Kavrel();

// The library screen in the real window, driven by pointer and keyboard: the header's menus, the
// category bar, the page a filter that leaves nothing shows, and the selection from the keyboard.
// Any QML warning fails the run.
class TestLibraryScreenWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<Library> m_library;
    std::unique_ptr<Nav> m_nav;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<IncomingShares> m_incoming;
    std::unique_ptr<QQmlApplicationEngine> m_engine;

    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(m_engine->rootObjects().value(0)); }
    // By object name in the visual tree (views' delegates have no object parent).
    QQuickItem *find(const char *name) const { return findIn(window()->contentItem(), QLatin1String(name)); }
    static QQuickItem *findIn(QQuickItem *item, QLatin1String name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = findIn(child, name))
                return found;
        return nullptr;
    }
    QQuickItem *screen() const { return find("libraryView"); }
    VideoListModel *videos() const
    {
        return qobject_cast<VideoListModel *>(screen()->property("videos").value<QObject *>());
    }
    QQuickItem *focused() const { return window()->activeFocusItem(); }

    static QString nameOf(QQuickItem *item)
    {
        QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return iface ? iface->text(QAccessible::Name) : QString();
    }

    void click(QQuickItem *item)
    {
        QVERIFY(item && item->isVisible());
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre.toPoint());
    }

    // Tab until the focus is on a control named `name` (or give up after a round).
    bool tabTo(const QString &name)
    {
        for (int i = 0; i < 150; ++i) {
            QTest::keyClick(window(), Qt::Key_Tab);
            if (nameOf(focused()) == name)
                return true;
        }
        return false;
    }

    // The card or row that has the focus, once it is one.
    QQuickItem *focusedCard()
    {
        for (int i = 0; i < 150; ++i) {
            QTest::keyClick(window(), Qt::Key_Tab);
            if (focused() && focused()->property("videoId").isValid())
                return focused();
        }
        return nullptr;
    }

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qml_register_types_Kavrel();
        const QString libraryFile = m_dir.filePath(QStringLiteral("kavrel-library.json"));
        QVERIFY(QFile::copy(fixturePath(QStringLiteral("screenshots/kavrel-library.json")), libraryFile));
        QFile::setPermissions(libraryFile, QFile::ReadOwner | QFile::WriteOwner);
        m_prefs.reset(Prefs::load(m_dir.filePath(QStringLiteral("settings.ini"))));
        m_prefs->setOnboarded(true);
        m_library = std::make_unique<Library>(libraryFile);
        m_library->setSaveDelay(std::chrono::hours(1));
        QCoro::waitFor(m_library->load());
        // Every picture is already in the cache: the test never reaches the network.
        QImage picture(64, 36, QImage::Format_RGB32);
        picture.fill(QColor(90, 110, 160));
        for (const auto &video : m_library->videos())
            if (video->thumbnailUrl && !video->thumbnailUrl->isEmpty())
                picture.save(DiskImage::instance()->folder() + u'/' + DiskImage::name(*video->thumbnailUrl), "PNG");
        m_nav = std::make_unique<Nav>();
        m_services = std::make_unique<AppServices>(m_prefs.get(), m_library.get(), m_nav.get());
        m_incoming = std::make_unique<IncomingShares>();
        m_services->setIncoming(m_incoming.get());
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->setInitialProperties({{QStringLiteral("services"), QVariant::fromValue(m_services.get())}});
        m_engine->load(QUrl(QStringLiteral("qrc:/Kavrel/Main.qml")));
        QVERIFY(window());
        window()->resize(1280, 800);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QTRY_VERIFY(find("shell"));
        QTRY_COMPARE(find("shell")->width(), 1280.0);
        // The shell fades in and the grid deals its first cards.
        QTRY_VERIFY(screen()
                        ->property("collection")
                        .value<QObject *>()
                        ->property("masonry")
                        .value<QObject *>()
                        ->property("liveCount")
                        .toInt()
            > 0);
        QTest::qWait(600);
    }

    // "Ещё" opens the more menu at its button; choosing "Список" by keyboard stores the list view
    // and the screen shows it; "По названию" stores the order and the list follows it.
    void moreMenuStoresViewAndSort()
    {
        QQuickItem *more = find("libraryMore");
        click(more);
        QTRY_COMPARE(nameOf(focused()), ::tr(QStringLiteral("Выбрать")));
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(window(), Qt::Key_Down);
        QCOMPARE(nameOf(focused()), ::tr(QStringLiteral("Список")));
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_COMPARE(m_prefs->view(), LibraryView::list);
        QTRY_COMPARE(
            screen()->property("collection").value<QObject *>()->property("view").toString(), QStringLiteral("list"));

        click(more);
        QTRY_COMPARE(nameOf(focused()), ::tr(QStringLiteral("Выбрать")));
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(window(), Qt::Key_Down);
        QCOMPARE(nameOf(focused()), ::tr(QStringLiteral("По названию")));
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_COMPARE(m_prefs->sort(), LibrarySort::title);
        QCOMPARE(videos()->sort(), LibrarySort::title);
        const QString first = videos()->index(0).data(VideoListModel::TitleRole).toString().toLower();
        const QString second = videos()->index(1).data(VideoListModel::TitleRole).toString().toLower();
        QVERIFY(first <= second);

        m_prefs->setView(LibraryView::grid);
        m_prefs->setSort(LibrarySort::newest);
    }

    // A chip filters by its category; a second tap shows everything again. A filter that leaves
    // nothing shows its page, and "Показать всё" brings everything back.
    void chipsAndNothingFound()
    {
        QTRY_VERIFY(find("chip_sound"));
        click(find("chip_sound"));
        QCOMPARE(m_nav->category(), std::optional<QString>(QStringLiteral("sound")));
        QTRY_COMPARE(videos()->count(), 3);
        click(find("chip_sound"));
        QVERIFY(!m_nav->category());
        QTRY_COMPARE(videos()->count(), int(m_library->videos().size()));

        auto *model = qobject_cast<LibraryScreenModel *>(screen()->property("screen").value<QObject *>());
        QVERIFY(model);
        m_nav->filter(SmartFilter::all, QStringLiteral("food"));
        model->trigger(QStringLiteral("source:vimeo"));
        QCOMPARE(model->body(), QStringLiteral("nothing"));
        QTRY_VERIFY(find("nothingFound")->isVisible());
        QVERIFY(tabTo(::tr(QStringLiteral("Показать всё"))));
        QTest::keyClick(window(), Qt::Key_Space);
        QTRY_COMPARE(videos()->count(), int(m_library->videos().size()));
        QVERIFY(!find("nothingFound")->isVisible());
        QCOMPARE(model->sourceFilter(), QString());
    }

    // While selecting, Space toggles the focused card, Ctrl+A selects everything shown, Escape ends
    // the selection; without a selection Escape closes the pane.
    void selectionFromTheKeyboard()
    {
        m_nav->filter();
        screen()
            ->property("collection")
            .value<QObject *>()
            ->property("flickable")
            .value<QObject *>()
            ->setProperty("contentY", 0);
        m_nav->startSelection();
        QTRY_VERIFY(find("selectionDone")->isVisible());
        find("shell")->forceActiveFocus();
        QQuickItem *card = focusedCard();
        QVERIFY(card);
        const QString id = card->property("videoId").toString();
        QTest::keyClick(window(), Qt::Key_Space);
        QCOMPARE(m_nav->selected(), QStringList{id});
        QTest::keyClick(window(), Qt::Key_Space);
        QVERIFY(m_nav->selected().isEmpty());
        QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(m_nav->selected().size(), qsizetype(m_library->videos().size()));
        QTest::keyClick(window(), Qt::Key_Escape);
        QVERIFY(!m_nav->selecting());
        QVERIFY(m_nav->selected().isEmpty());
        QTRY_VERIFY(!find("selectionDone")->isVisible());

        QTest::keyClick(window(), Qt::Key_Return);
        QCOMPARE(m_nav->paneId(), id);
        QTest::keyClick(window(), Qt::Key_Escape);
        QVERIFY(m_nav->paneId().isEmpty());
    }

    // "Скопировать ссылки" from the actions menu puts the links on the clipboard and says so.
    void actionsMenuCopiesLinks()
    {
        m_nav->startSelection(m_library->videos()[0]->id);
        m_nav->toggle(m_library->videos()[1]->id);
        QTRY_VERIFY(find("selectionActions")->isVisible());
        // The header in sight, at the top of the page.
        QObject *view = screen()->property("collection").value<QObject *>()->property("flickable").value<QObject *>();
        view->setProperty("contentY", -view->property("topMargin").toReal());
        QTRY_VERIFY(find("selectionActions")->mapToScene(QPointF(0, 0)).y() > 0);
        click(find("selectionActions"));
        QTRY_COMPARE(nameOf(focused()), ::tr(QStringLiteral("В избранное")));
        QTest::keyClick(window(), Qt::Key_End);
        QTest::keyClick(window(), Qt::Key_Up);
        QCOMPARE(nameOf(focused()), ::tr(QStringLiteral("Скопировать ссылки")));
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY(Notice::current());
        QCOMPARE(Notice::current()->property("text").toString(), ::tr(QStringLiteral("Ссылка скопирована")));
        m_nav->endSelection();
    }
};

QTEST_MAIN(TestLibraryScreenWindow)
#include "tst_libraryscreenwindow.moc"
