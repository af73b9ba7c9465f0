#include "app/AppServices.h"
#include "core/L10n.h"
#include "folders/CollectionRef.h"

#include <QAccessible>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

void qml_register_types_Kavrel();

// The folders tab in the window: a collection opened from the overview, kept open across tabs,
// closed by Escape (a second Escape is the shell's again), and the folder editor's sheet from the
// overview's button. Any QML warning fails the run.
class TestFoldersScreen : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<Library> m_library;
    std::unique_ptr<Nav> m_nav;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QString m_video;

    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(m_engine->rootObjects().value(0)); }
    QQuickItem *find(const QString &name) const { return window()->findChild<QQuickItem *>(name); }
    QQuickItem *overview() const { return find(QStringLiteral("overview")); }
    static QString nameOf(QQuickItem *item)
    {
        QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return iface ? iface->text(QAccessible::Name) : QString();
    }

    // Every item the window draws, by the item tree (delegates and popups are found only there).
    QList<QQuickItem *> items(const QString &objectName = {}) const
    {
        QList<QQuickItem *> out;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (objectName.isEmpty() || item->objectName() == objectName)
                out.append(item);
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(window()->contentItem());
        return out;
    }

    // The open collection's page, while one is shown.
    QQuickItem *collection() const
    {
        for (QQuickItem *page : items(QStringLiteral("collectionView")))
            if (page->isVisible())
                return page;
        return nullptr;
    }

    // The first visible item with this object name and accessible name.
    QQuickItem *named(const QString &objectName, const QString &name) const
    {
        for (QQuickItem *item : items(objectName))
            if (item->isVisible() && nameOf(item) == name)
                return item;
        return nullptr;
    }

    void click(QQuickItem *item)
    {
        QVERIFY(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre.toPoint());
    }

    // The tab shown and settled, so what is clicked is where it stays: the page coming in has
    // finished sliding, and a frame has been drawn (the columns lay out their rows only then).
    void toFolders()
    {
        m_nav->go(AppTab::folders);
        QTRY_VERIFY(overview()->isVisible() || collection());
        QQuickItem *shown = collection() ? collection() : overview();
        QTRY_VERIFY(qFuzzyIsNull(shown->x()) && qFuzzyCompare(shown->opacity(), 1.0));
        QSignalSpy drawn(window(), &QQuickWindow::frameSwapped);
        window()->update();
        QTRY_VERIFY(!drawn.isEmpty());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qml_register_types_Kavrel();
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        L10n::resolve(QStringLiteral("ru"));
        m_prefs.reset(Prefs::load(m_dir.filePath(QStringLiteral("settings.ini"))));
        m_prefs->setOnboarded(true);
        m_prefs->setLanguage(QStringLiteral("ru"));
        m_library = std::make_unique<Library>(m_dir.filePath(QStringLiteral("kavrel-library.json")));
        m_library->setSaveDelay(std::chrono::hours(1));
        m_library->createFolder(QStringLiteral("Монтаж"), QStringLiteral("scissors"), QStringLiteral("F1"));
        AddOptions options;
        options.category = QStringLiteral("editing");
        options.select = false;
        auto prepared = Library::prepareAdd(*Link::parse(QStringLiteral("https://example.org/clip/1")), options);
        prepared.video->title = QStringLiteral("Склейка");
        m_video = m_library->insertByCreation(std::move(prepared.video))->id;
        m_library->toggleFolder(m_video, QStringLiteral("F1"));
        m_nav = std::make_unique<Nav>();
        m_services = std::make_unique<AppServices>(m_prefs.get(), m_library.get(), m_nav.get());

        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->setInitialProperties({{QStringLiteral("services"), QVariant::fromValue(m_services.get())}});
        m_engine->load(QUrl(QStringLiteral("qrc:/Kavrel/Main.qml")));
        QVERIFY(window());
        window()->resize(1280, 800);
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QTRY_VERIFY(overview());
    }

    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    // A folder's row opens its page; the page stays over a trip to another tab; Escape brings the
    // overview back, with the keyboard on the row it left; the next Escape is the shell's (it
    // closes the video's pane).
    void openAndBack()
    {
        toFolders();
        QQuickItem *row = named(QStringLiteral("overviewRow"), QStringLiteral("Монтаж"));
        QVERIFY(row);
        row->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY(collection());
        QTRY_VERIFY(!overview()->isVisible());
        QCOMPARE(collection()->property("ref").value<CollectionRef>(), CollectionRef::ofFolder(QStringLiteral("F1")));
        QVERIFY(window()->activeFocusItem());
        QVERIFY(collection()->isAncestorOf(window()->activeFocusItem()) || collection()->hasActiveFocus());

        m_nav->go(AppTab::library);
        QTRY_VERIFY(!collection());
        toFolders();
        QVERIFY(collection());
        QVERIFY(!overview()->isVisible());

        m_nav->openPane(m_video, {m_video});
        QTest::keyClick(window(), Qt::Key_Escape);
        // The pane beside it closes first.
        QCOMPARE(m_nav->paneId(), QString());
        QVERIFY(collection());
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(overview()->isVisible());
        QTRY_VERIFY(!collection());
        QCOMPARE(m_nav->tab(), AppTab::folders);
        QTRY_VERIFY(row->hasActiveFocus());

        // On the overview the key is the shell's again.
        m_nav->openPane(m_video, {m_video});
        QTest::keyClick(window(), Qt::Key_Escape);
        QCOMPARE(m_nav->paneId(), QString());
        QVERIFY(overview()->isVisible());
        QVERIFY(!collection());
    }

    // The page's own "Назад" returns too; a folder deleted while its page is open closes it.
    void backButtonAndDeletedFolder()
    {
        toFolders();
        click(named(QStringLiteral("overviewRow"), QStringLiteral("Монтаж")));
        QTRY_VERIFY(collection());
        QQuickItem *back = nullptr;
        for (QQuickItem *item : items())
            if (item->isVisible() && nameOf(item) == u"Назад" && collection()->isAncestorOf(item))
                back = item;
        click(back);
        QTRY_VERIFY(!collection());
        QTRY_VERIFY(overview()->isVisible());

        m_library->createFolder(QStringLiteral("Временная"), QStringLiteral("star"), QStringLiteral("F2"));
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = named(QStringLiteral("overviewRow"), QStringLiteral("Временная"))));
        click(row);
        QTRY_VERIFY(collection());
        m_library->deleteFolder(QStringLiteral("F2"));
        QTRY_VERIFY(!collection());
        QTRY_VERIFY(overview()->isVisible());

        // A sheet opened in the same turn as a page closes keeps the keyboard: the overview coming
        // back does not take it.
        click(named(QStringLiteral("overviewRow"), QStringLiteral("Монтаж")));
        QTRY_VERIFY(collection());
        QVERIFY(QMetaObject::invokeMethod(find(QStringLiteral("foldersView")), "back"));
        QVERIFY(QMetaObject::invokeMethod(overview(), "newFolderRequested"));
        QQuickItem *name = nullptr;
        QTRY_VERIFY((name = find(QStringLiteral("folderEditorName"))) && name->hasActiveFocus());
        QTRY_VERIFY(overview()->isVisible() && qFuzzyCompare(overview()->opacity(), 1.0));
        QVERIFY(name->hasActiveFocus());
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!find(QStringLiteral("folderEditor")));
    }

    // The overview's "Новая папка" opens the editor with the keyboard in its name field; "Готово"
    // with a blank name keeps it open, with a name it creates the folder and closes.
    void newFolder()
    {
        toFolders();
        QTRY_VERIFY(overview()->isVisible());
        click(find(QStringLiteral("overviewNewFolder")));
        QQuickItem *editor = nullptr;
        QTRY_VERIFY((editor = find(QStringLiteral("folderEditor"))));
        QQuickItem *name = find(QStringLiteral("folderEditorName"));
        QTRY_VERIFY(name->hasActiveFocus());
        QCOMPARE(nameOf(name), QStringLiteral("Название"));
        QCOMPARE(
            nameOf(find(QStringLiteral("folderEditorWords"))), QStringLiteral("Слова через запятую: переход, glitch"));
        QCOMPARE(items(QStringLiteral("folderEditorSymbol")).size(), 18);
        QCOMPARE(items(QStringLiteral("folderEditorCategory")).size(), 24);
        const size_t before = m_library->folders().size();

        QQuickItem *done = nullptr;
        for (QQuickItem *item : items())
            if (nameOf(item) == u"Готово" && editor->isAncestorOf(item))
                done = item;
        click(done);
        QTest::qWait(50);
        QVERIFY(find(QStringLiteral("folderEditor")));
        QCOMPARE(m_library->folders().size(), before);

        for (const char c : QByteArray("Splices"))
            QTest::keyClick(window(), c);
        click(named(QStringLiteral("folderEditorSymbol"), QStringLiteral("film")));
        click(named(QStringLiteral("folderEditorCategory"), QStringLiteral("Монтаж")));
        click(done);
        QTRY_VERIFY(!find(QStringLiteral("folderEditor")));
        QCOMPARE(m_library->folders().size(), before + 1);
        const Folder &made = *m_library->folders().back();
        QCOMPARE(made.name, QStringLiteral("Splices"));
        QCOMPARE(made.symbol, QStringLiteral("film"));
        QCOMPARE(made.autoCategories, QStringList{"editing"});
        QVERIFY(m_library->byId(m_video)->folderIds.contains(made.id));
    }

    // A secondary click on a folder's row opens its menu with the four commands.
    void folderMenu()
    {
        const auto menuTitles = [this] {
            QStringList titles;
            for (QQuickItem *item : items()) {
                QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
                if (item->isVisible() && iface && iface->role() == QAccessible::MenuItem
                    && !iface->text(QAccessible::Name).isEmpty())
                    titles << iface->text(QAccessible::Name);
            }
            return titles;
        };
        toFolders();
        QTRY_VERIFY(overview()->isVisible());
        QQuickItem *row = named(QStringLiteral("overviewRow"), QStringLiteral("Монтаж"));
        QVERIFY(row);
        QTest::mouseClick(window(), Qt::RightButton, {}, row->mapToScene(QPointF(40, 20)).toPoint());
        QTRY_COMPARE(
            menuTitles(), QStringList({"Изменить", "Отправить на устройство", "Отправить в Kavrel", "Удалить папку"}));
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_COMPARE(menuTitles(), QStringList());
    }
};

QTEST_MAIN(TestFoldersScreen)
#include "tst_foldersscreen.moc"
