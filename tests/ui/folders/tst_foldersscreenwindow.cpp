#include "folders/CollectionRef.h"
#include "support/WindowFixture.h"

#include <QAccessible>
#include <QTest>

// The folders tab in the window: a collection opened from the overview, kept open across tabs,
// closed by Escape (a second Escape is the shell's again), and the folder editor's sheet from the
// overview's button. Any QML warning fails the run.
class TestFoldersScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_w;
    Library *m_library = nullptr;
    Nav *m_nav = nullptr;
    QString m_video;

    QQuickItem *overview() const { return m_w->find(QStringLiteral("overview")); }

    // The open collection's page, while one is shown.
    QQuickItem *collection() const
    {
        for (QQuickItem *page : m_w->items(QStringLiteral("collectionView")))
            if (page->isVisible())
                return page;
        return nullptr;
    }

    // The first visible item with this object name and accessible name.
    QQuickItem *named(const QString &objectName, const QString &name) const
    {
        for (QQuickItem *item : m_w->items(objectName))
            if (item->isVisible() && WindowFixture::nameOf(item) == name)
                return item;
        return nullptr;
    }

    // The first visible item a screen reader is given with this role and name.
    QQuickItem *shown(QAccessible::Role role, const QString &name) const
    {
        for (QQuickItem *item : m_w->items()) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
            if (item->isVisible() && iface && iface->role() == role && iface->text(QAccessible::Name) == name)
                return item;
        }
        return nullptr;
    }

    // The tab shown and settled, so what is clicked is where it stays: the page coming in has
    // finished sliding, and a frame has been drawn (the columns lay out their rows only then).
    void toFolders()
    {
        m_nav->go(AppTab::folders);
        QTRY_VERIFY(overview()->isVisible() || collection());
        QQuickItem *shown = collection() ? collection() : overview();
        QTRY_VERIFY(qFuzzyIsNull(shown->x()) && qFuzzyCompare(shown->opacity(), 1.0));
        m_w->drawn();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_w = std::make_unique<WindowFixture>();
        m_library = m_w->library();
        m_nav = m_w->nav();
        m_library->createFolder(QStringLiteral("Монтаж"), QStringLiteral("scissors"), QStringLiteral("F1"));
        AddOptions options;
        options.category = QStringLiteral("editing");
        options.select = false;
        auto prepared = Library::prepareAdd(*Link::parse(QStringLiteral("https://example.org/clip/1")), options);
        prepared.video->title = QStringLiteral("Склейка");
        m_video = m_library->insertByCreation(std::move(prepared.video))->id;
        m_library->toggleFolder(m_video, QStringLiteral("F1"));
        QVERIFY(m_w->open(QSize(1280, 800), WindowFixture::Wait::active));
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
        QTest::keyClick(m_w->window(), Qt::Key_Return);
        QTRY_VERIFY(collection());
        QTRY_VERIFY(!overview()->isVisible());
        QCOMPARE(collection()->property("ref").value<CollectionRef>(), CollectionRef::ofFolder(QStringLiteral("F1")));
        QVERIFY(m_w->window()->activeFocusItem());
        QVERIFY(collection()->isAncestorOf(m_w->window()->activeFocusItem()) || collection()->hasActiveFocus());

        m_nav->go(AppTab::library);
        QTRY_VERIFY(!collection());
        toFolders();
        QVERIFY(collection());
        QVERIFY(!overview()->isVisible());

        m_nav->openPane(m_video, {m_video});
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        // The pane beside it closes first.
        QCOMPARE(m_nav->paneId(), QString());
        QVERIFY(collection());
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QTRY_VERIFY(overview()->isVisible());
        QTRY_VERIFY(!collection());
        QCOMPARE(m_nav->tab(), AppTab::folders);
        QTRY_VERIFY(row->hasActiveFocus());

        // On the overview the key is the shell's again.
        m_nav->openPane(m_video, {m_video});
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QCOMPARE(m_nav->paneId(), QString());
        QVERIFY(overview()->isVisible());
        QVERIFY(!collection());
    }

    // The page's own "Назад" returns too. A folder deleted from its page's menu leaves the page
    // saying so, with the keyboard on the way back.
    void backButtonAndDeletedFolder()
    {
        toFolders();
        m_w->click(named(QStringLiteral("overviewRow"), QStringLiteral("Монтаж")));
        QTRY_VERIFY(collection());
        QQuickItem *back = nullptr;
        for (QQuickItem *item : m_w->items())
            if (item->isVisible() && WindowFixture::nameOf(item) == u"Назад" && collection()->isAncestorOf(item))
                back = item;
        m_w->click(back);
        QTRY_VERIFY(!collection());
        QTRY_VERIFY(overview()->isVisible());

        m_library->createFolder(QStringLiteral("Временная"), QStringLiteral("star"), QStringLiteral("F2"));
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = named(QStringLiteral("overviewRow"), QStringLiteral("Временная"))));
        m_w->click(row);
        QTRY_VERIFY(collection());
        QQuickItem *more = nullptr;
        QTRY_VERIFY((more = named(QStringLiteral("collectionMore"), QStringLiteral("Ещё"))));
        more->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_w->window(), Qt::Key_Space);
        QQuickItem *entry = nullptr;
        QTRY_VERIFY((entry = shown(QAccessible::MenuItem, QStringLiteral("Удалить папку"))));
        // Pressed as a screen reader does: a popup still coming in may move under a click.
        WindowFixture::press(entry);
        QQuickItem *confirm = nullptr;
        QTRY_VERIFY((confirm = shown(QAccessible::Button, QStringLiteral("Удалить"))));
        WindowFixture::press(confirm);
        QTRY_VERIFY(!m_library->folder(QStringLiteral("F2")));
        QVERIFY(collection());
        QTRY_VERIFY(named(QStringLiteral("collectionTitle"), QStringLiteral("Папка")));
        QVERIFY(!more->isVisible());
        QTRY_COMPARE(m_w->window()->activeFocusItem(), named(QStringLiteral("collectionBack"), QStringLiteral("Назад")));
        QTest::keyClick(m_w->window(), Qt::Key_Return);
        QTRY_VERIFY(!collection());
        QTRY_VERIFY(overview()->isVisible());

        // A sheet opened in the same turn as a page closes keeps the keyboard: the overview coming
        // back does not take it.
        m_w->click(named(QStringLiteral("overviewRow"), QStringLiteral("Монтаж")));
        QTRY_VERIFY(collection());
        QVERIFY(QMetaObject::invokeMethod(m_w->find(QStringLiteral("foldersView")), "back"));
        QVERIFY(QMetaObject::invokeMethod(overview(), "newFolderRequested"));
        QQuickItem *name = nullptr;
        QTRY_VERIFY((name = m_w->find(QStringLiteral("folderEditorName"))) && name->hasActiveFocus());
        QTRY_VERIFY(overview()->isVisible() && qFuzzyCompare(overview()->opacity(), 1.0));
        QVERIFY(name->hasActiveFocus());
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QTRY_VERIFY(!m_w->find(QStringLiteral("folderEditor")));
    }

    // The overview's "Новая папка" opens the editor with the keyboard in its name field; "Готово"
    // with a blank name keeps it open, with a name it creates the folder and closes.
    void newFolder()
    {
        toFolders();
        QTRY_VERIFY(overview()->isVisible());
        m_w->click(m_w->find(QStringLiteral("overviewNewFolder")));
        QQuickItem *editor = nullptr;
        QTRY_VERIFY((editor = m_w->find(QStringLiteral("folderEditor"))));
        QQuickItem *name = m_w->find(QStringLiteral("folderEditorName"));
        QTRY_VERIFY(name->hasActiveFocus());
        QCOMPARE(WindowFixture::nameOf(name), QStringLiteral("Название"));
        QCOMPARE(WindowFixture::nameOf(m_w->find(QStringLiteral("folderEditorWords"))),
            QStringLiteral("Слова через запятую: переход, glitch"));
        QCOMPARE(m_w->items(QStringLiteral("folderEditorSymbol")).size(), 18);
        QCOMPARE(m_w->items(QStringLiteral("folderEditorCategory")).size(), 24);
        const size_t before = m_library->folders().size();

        QQuickItem *done = nullptr;
        for (QQuickItem *item : m_w->items())
            if (WindowFixture::nameOf(item) == u"Готово" && editor->isAncestorOf(item))
                done = item;
        m_w->click(done);
        QTest::qWait(50);
        QVERIFY(m_w->find(QStringLiteral("folderEditor")));
        QCOMPARE(m_library->folders().size(), before);

        for (const char c : QByteArray("Splices"))
            QTest::keyClick(m_w->window(), c);
        m_w->click(named(QStringLiteral("folderEditorSymbol"), QStringLiteral("Плёнка")));
        m_w->click(named(QStringLiteral("folderEditorCategory"), QStringLiteral("Монтаж")));
        m_w->click(done);
        QTRY_VERIFY(!m_w->find(QStringLiteral("folderEditor")));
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
            for (QQuickItem *item : m_w->items()) {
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
        QTest::mouseClick(m_w->window(), Qt::RightButton, {}, row->mapToScene(QPointF(40, 20)).toPoint());
        QTRY_COMPARE(
            menuTitles(), QStringList({"Изменить", "Отправить на устройство", "Отправить в Kavrel",
                              "Сохранить как страницу", "Удалить папку"}));
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QTRY_COMPARE(menuTitles(), QStringList());
    }
};

QTEST_MAIN(TestFoldersScreen)
#include "tst_foldersscreenwindow.moc"
