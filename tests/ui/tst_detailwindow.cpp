#include "actions/ActionSurface.h"
#include "actions/VideoActions.h"
#include "app/AppServices.h"
#include "core/L10n.h"
#include "detail/DetailQueue.h"
#include "library/VideoListModel.h"
#include "player/PlayerController.h"
#include "player/PlayerPages.h"
#include "shell/ShellController.h"
#include "support/ScriptedFileDialogs.h"
#include "support/TestPaths.h"
#include "widgets/DiskImage.h"

#include <QAccessible>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

void qml_register_types_Kavrel();

namespace {

// Remembers the links handed to the browser; asks nothing.
class OpeningSurface : public ActionSurface
{
public:
    QList<QUrl> opened;
    ScriptedFileDialogs files;

    Answer *menu(QQuickItem *, const QVariantList &, const QVariant &) override { return nullptr; }
    Answer *sheet(QQuickItem *, QQmlComponent *, const QVariantMap &) override { return nullptr; }
    Answer *askText(QQuickItem *, const QString &, const QString &) override { return nullptr; }
    Answer *confirm(QQuickItem *, const QString &, const QString &, const QString &) override { return nullptr; }
    void notice(QQuickItem *, const QString &, const QString &, const QString &, std::function<void()>) override { }
    void openUrl(const QUrl &url) override { opened.append(url); }
    void setClipboardText(const QString &) override { }
    FileDialogs &dialogs() override { return files; }
};

} // namespace

// The detail screen in the whole window: the side pane of a wide window and the page of a narrow
// one, paged with the arrow keys and closed with Escape. Any QML warning fails the run.
class TestDetailWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<Library> m_library;
    std::unique_ptr<Nav> m_nav;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<QQmlApplicationEngine> m_engine;

    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(m_engine->rootObjects().value(0)); }
    QQuickItem *find(const char *name) const { return window()->findChild<QQuickItem *>(QLatin1String(name)); }
    QQuickItem *shell() const { return find("shell"); }
    ShellController *controller() const { return shell()->findChild<ShellController *>(); }
    VideoListModel *videos() const
    {
        return qobject_cast<VideoListModel *>(find("libraryView")->property("videos").value<QObject *>());
    }
    QQuickItem *pager() const { return find("detailPager"); }
    QString shownId() const { return pager() ? pager()->property("currentId").toString() : QString(); }
    DetailQueue *queue() const { return pager() ? pager()->findChild<DetailQueue *>() : nullptr; }

    static void itemsNamed(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
    {
        if (item->objectName() == name)
            found.append(item);
        for (QQuickItem *child : item->childItems())
            itemsNamed(child, name, found);
    }

    // The visible item with that name inside the page shown now (pages are the view's items, not
    // the pager's children).
    QQuickItem *onShownPage(const char *name) const
    {
        QList<QQuickItem *> items;
        itemsNamed(pager(), QLatin1String(name), items);
        for (QQuickItem *item : items) {
            bool shown = item->isVisible();
            for (QQuickItem *up = item; shown && up && up != pager(); up = up->parentItem())
                if (up->property("pageId").isValid())
                    shown = up->property("pageId").toString() == shownId();
            if (shown)
                return item;
        }
        return nullptr;
    }

    static QString nameOf(QQuickItem *item)
    {
        QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return iface ? iface->text(QAccessible::Name) : QString();
    }

    void resize(int width, int height)
    {
        window()->resize(width, height);
        QTRY_COMPARE(shell()->width(), double(width));
    }

private Q_SLOTS:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        if (m_engine) {
            m_nav->closePane();
            controller()->closePage();
            shell()->forceActiveFocus();
        }
    }

    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qml_register_types_Kavrel();
        L10n::resolve(QStringLiteral("ru"));

        const QString libraryFile = m_dir.filePath(QStringLiteral("kavrel-library.json"));
        QVERIFY(QFile::copy(fixturePath(QStringLiteral("screenshots/kavrel-library.json")), libraryFile));
        m_prefs.reset(Prefs::load(m_dir.filePath(QStringLiteral("settings.ini"))));
        m_prefs->setOnboarded(true);
        m_prefs->setLanguage(QStringLiteral("ru"));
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
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->setInitialProperties({{QStringLiteral("services"), QVariant::fromValue(m_services.get())}});
        m_engine->load(QUrl(QStringLiteral("qrc:/Kavrel/Main.qml")));
        QVERIFY(window());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QTRY_VERIFY(find("shell"));
    }

    // The pane pages with the arrows and the list's selection follows; a card beside the shown
    // one slides in without a new queue; Escape closes the pane.
    void paneArrows()
    {
        resize(1280, 800);
        VideoListModel *list = videos();
        QVERIFY(list && list->count() > 4);
        const QStringList ids = list->ids();
        list->open(1);
        QTRY_VERIFY(pager());
        QCOMPARE(shownId(), ids[1]);
        QCOMPARE(nameOf(find("paneClose")), QStringLiteral("Закрыть"));
        QTRY_VERIFY(pager()->hasActiveFocus());

        QTest::keyClick(window(), Qt::Key_Right);
        QTRY_COMPARE(m_nav->paneId(), ids[2]);
        QCOMPARE(shownId(), ids[2]);
        QCOMPARE(m_nav->paneQueue(), ids);
        // Pressed again before the slide ends, it goes one further.
        QTest::keyClick(window(), Qt::Key_Right);
        QTest::keyClick(window(), Qt::Key_Right);
        QTRY_COMPARE(m_nav->paneId(), ids[4]);
        QTest::keyClick(window(), Qt::Key_Left);
        QTRY_COMPARE(m_nav->paneId(), ids[3]);
        QTRY_VERIFY(onShownPage("pageTitle"));
        QCOMPARE(onShownPage("pageTitle")->property("text").toString(),
            list->get(ids[3]).value(QStringLiteral("title")).toString());

        // The card beside it, picked in the list: the same queue, one page along.
        DetailQueue *before = queue();
        list->open(2);
        QTRY_COMPARE(shownId(), ids[2]);
        QCOMPARE(queue(), before);
        QCOMPARE(queue()->ids(), ids);

        // Deleting a video of the queue that is not shown leaves the pane on its video.
        const QString gone = ids[0];
        m_library->deleteVideos({gone});
        QCOMPARE(shownId(), ids[2]);
        QCOMPARE(queue()->ids(), ids.mid(1));

        QTest::keyClick(window(), Qt::Key_Escape);
        QCOMPARE(m_nav->paneId(), QString());
        QTRY_VERIFY(!pager());
    }

    // A narrow window's page: "Назад" has the keyboard, the arrows page, the note is typed and
    // kept, Escape leaves the field first and then the page.
    void narrowPage()
    {
        resize(420, 860);
        VideoListModel *list = videos();
        const QStringList ids = list->ids();
        list->open(0);
        QCOMPARE(controller()->pageId(), ids[0]);
        QQuickItem *page = find("narrowDetailPage");
        QTRY_VERIFY(page->isVisible());
        QTRY_VERIFY(pager());
        QCOMPARE(nameOf(find("pageBack")), QStringLiteral("Назад"));
        QTRY_VERIFY(find("pageBack")->hasActiveFocus());
        QTRY_VERIFY(!find("paneClose"));

        QTest::keyClick(window(), Qt::Key_Right);
        QTRY_COMPARE(shownId(), ids[1]);
        // The page is no pane: Nav is not told.
        QCOMPARE(m_nav->paneId(), QString());

        QQuickItem *note = onShownPage("detailNote");
        QVERIFY(note);
        note->forceActiveFocus();
        for (const char key : QByteArrayLiteral("cut 0:42"))
            if (key)
                QTest::keyClick(window(), key);
        QTRY_VERIFY(onShownPage("timecode"));
        QVERIFY(onShownPage("timecode")->isVisible());
        QCOMPARE(onShownPage("timecode")->property("label").toString(), QStringLiteral("0:42"));
        QTest::keyClick(window(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(m_library->byId(ids[1])->note.endsWith(QStringLiteral("cut 0:42")));

        QTest::keyClick(window(), Qt::Key_Escape);
        QVERIFY(!note->hasActiveFocus());
        QCOMPARE(controller()->pageId(), ids[0]);
        QTest::keyClick(window(), Qt::Key_Escape);
        QCOMPARE(controller()->pageId(), QString());
        QTRY_VERIFY(!page->isVisible());
        resize(1280, 800);
    }

    // A timecode's pill plays the video in the hero from that moment; once it plays, a pill seeks
    // it there. A link that cannot play inside goes to the browser instead.
    void timecodePlays()
    {
        // The page's state is what is asked here; no web view, so nothing is loaded from outside.
        PlayerPages::setWebViews(false);
        resize(1280, 800);
        const QString playable = idStarting("36F675CC");
        QVERIFY(m_library->byId(playable)->url.contains(u"youtube.com"));
        QVERIFY(m_library->setNote(playable, QStringLiteral("склейка на 0:42")));
        m_nav->openPane(playable, {playable});
        QTRY_COMPARE(shownId(), playable);
        QQuickItem *pill = nullptr;
        QTRY_VERIFY((pill = onShownPage("timecode")));
        QCOMPARE(nameOf(pill), QStringLiteral("0:42"));
        QQuickItem *page = pill;
        while (page && !page->property("pageId").isValid())
            page = page->parentItem();
        QVERIFY(page);
        QVERIFY(!page->property("playing").toBool());

        pressItem(pill);
        QTRY_VERIFY(page->property("playing").toBool());
        QCOMPARE(page->property("startAt").toInt(), 42);
        // Once the page's player is up, a pill seeks instead of starting again.
        auto *player = page->findChild<PlayerController *>();
        QVERIFY(player);
        player->setAttached(true);
        QSignalSpy scripts(player, &PlayerController::script);
        pressItem(pill);
        QCOMPARE(scripts.size(), 1);
        QCOMPARE(scripts[0][0].toString(), QStringLiteral("seek(42)"));
        QVERIFY(page->property("playing").toBool());
        m_nav->closePane();

        // A page on a site with no player of ours: the pill hands the link to the browser.
        const QString outsideId = idStarting("B774EB52");
        QVERIFY(m_library->setNote(outsideId, QStringLiteral("смотреть с 0:42")));
        OpeningSurface surface;
        auto *actions = m_engine->singletonInstance<VideoActions *>(qmlTypeId("Kavrel", 1, 0, "VideoActions"));
        QVERIFY(actions);
        actions->setSurface(&surface);
        m_nav->openPane(outsideId, {outsideId});
        QTRY_COMPARE(shownId(), outsideId);
        QTRY_VERIFY((pill = onShownPage("timecode")));
        pressItem(pill);
        actions->setSurface(nullptr);
        QCOMPARE(surface.opened.size(), 1);
        QCOMPARE(surface.opened[0].host(), QStringLiteral("kinoblog.example.com"));
        page = pill;
        while (page && !page->property("pageId").isValid())
            page = page->parentItem();
        QVERIFY(!page->property("playing").toBool());
        m_nav->closePane();
        PlayerPages::setWebViews(true);
    }

private:
    // The fixture's video whose id begins so.
    QString idStarting(const char *prefix) const
    {
        for (const auto &video : m_library->videos())
            if (video->id.startsWith(QLatin1String(prefix)))
                return video->id;
        return {};
    }

    static void pressItem(QQuickItem *item)
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
        QVERIFY(iface && iface->actionInterface());
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
};

QTEST_MAIN(TestDetailWindow)
#include "tst_detailwindow.moc"
