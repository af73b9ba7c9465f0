#include "actions/ActionSurface.h"
#include "actions/VideoActions.h"
#include "detail/DetailQueue.h"
#include "library/VideoListModel.h"
#include "player/PlayerController.h"
#include "player/PlayerPages.h"
#include "shell/ShellController.h"
#include "support/ScriptedFileDialogs.h"
#include "support/WindowFixture.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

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

    std::unique_ptr<WindowFixture> m_w;

    QQuickItem *shell() const { return m_w->find("shell"); }
    ShellController *controller() const { return shell()->findChild<ShellController *>(); }
    VideoListModel *videos() const
    {
        return qobject_cast<VideoListModel *>(m_w->find("libraryView")->property("videos").value<QObject *>());
    }
    QQuickItem *pager() const { return m_w->find("detailPager"); }
    QString shownId() const { return pager() ? pager()->property("currentId").toString() : QString(); }
    DetailQueue *queue() const { return pager() ? pager()->findChild<DetailQueue *>() : nullptr; }

    // The visible item with that name inside the page shown now (pages are the view's items, not
    // the pager's children).
    QQuickItem *onShownPage(const char *name) const
    {
        for (QQuickItem *item : m_w->items(QLatin1String(name), pager())) {
            bool shown = item->isVisible();
            for (QQuickItem *up = item; shown && up && up != pager(); up = up->parentItem())
                if (up->property("pageId").isValid())
                    shown = up->property("pageId").toString() == shownId();
            if (shown)
                return item;
        }
        return nullptr;
    }

    void resize(int width, int height)
    {
        m_w->window()->resize(width, height);
        QTRY_COMPARE(shell()->width(), double(width));
    }

private Q_SLOTS:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        if (m_w) {
            m_w->nav()->closePane();
            controller()->closePage();
            shell()->forceActiveFocus();
        }
    }

    void initTestCase()
    {
        m_w = std::make_unique<WindowFixture>(
            WindowFixture::Options{.library = QStringLiteral("screenshots/kavrel-library.json")});
        QVERIFY(m_w->open());
        QTRY_VERIFY(m_w->find("shell"));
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
        QCOMPARE(WindowFixture::nameOf(m_w->find("paneClose")), QStringLiteral("Закрыть"));
        QTRY_VERIFY(pager()->hasActiveFocus());

        QTest::keyClick(m_w->window(), Qt::Key_Right);
        QTRY_COMPARE(m_w->nav()->paneId(), ids[2]);
        QCOMPARE(shownId(), ids[2]);
        QCOMPARE(m_w->nav()->paneQueue(), ids);
        // Pressed again before the slide ends, it goes one further.
        QTest::keyClick(m_w->window(), Qt::Key_Right);
        QTest::keyClick(m_w->window(), Qt::Key_Right);
        QTRY_COMPARE(m_w->nav()->paneId(), ids[4]);
        QTest::keyClick(m_w->window(), Qt::Key_Left);
        QTRY_COMPARE(m_w->nav()->paneId(), ids[3]);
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
        m_w->library()->deleteVideos({gone});
        QCOMPARE(shownId(), ids[2]);
        QCOMPARE(queue()->ids(), ids.mid(1));

        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QCOMPARE(m_w->nav()->paneId(), QString());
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
        QQuickItem *page = m_w->find("narrowDetailPage");
        QTRY_VERIFY(page->isVisible());
        QTRY_VERIFY(pager());
        QCOMPARE(WindowFixture::nameOf(m_w->find("pageBack")), QStringLiteral("Назад"));
        QTRY_VERIFY(m_w->find("pageBack")->hasActiveFocus());
        QTRY_VERIFY(!m_w->find("paneClose"));

        QTest::keyClick(m_w->window(), Qt::Key_Right);
        QTRY_COMPARE(shownId(), ids[1]);
        // The page is no pane: Nav is not told.
        QCOMPARE(m_w->nav()->paneId(), QString());

        // The page slid in (the pages beside the one shown stay hidden until they come into view).
        QQuickItem *note = nullptr;
        QTRY_VERIFY((note = onShownPage("detailNote")));
        note->forceActiveFocus();
        for (const char key : QByteArrayLiteral("cut 0:42"))
            if (key)
                QTest::keyClick(m_w->window(), key);
        QTRY_VERIFY(onShownPage("timecode"));
        QVERIFY(onShownPage("timecode")->isVisible());
        QCOMPARE(onShownPage("timecode")->property("label").toString(), QStringLiteral("0:42"));
        QTest::keyClick(m_w->window(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(m_w->library()->byId(ids[1])->note.endsWith(QStringLiteral("cut 0:42")));

        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QVERIFY(!note->hasActiveFocus());
        // The page is on the video paged to (the one a widened window shows in its pane).
        QCOMPARE(controller()->pageId(), ids[1]);
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QCOMPARE(controller()->pageId(), QString());
        QTRY_VERIFY(!page->isVisible());
        resize(1280, 800);
    }

    // Tab from the pane's close button walks the top bar and the page shown, never the pages built
    // beside it for the slide; Space on the favourite reached so marks the video shown.
    void tabKeepsToTheShownPage()
    {
        resize(1280, 800);
        VideoListModel *list = videos();
        const QStringList ids = list->ids();
        list->open(2);
        QTRY_VERIFY(pager());
        QTRY_VERIFY(m_w->find("paneClose")->hasActiveFocus());
        // Once round the window, back to the close button.
        QQuickItem *close = m_w->find("paneClose");
        QQuickItem *favorite = nullptr;
        for (int i = 0; i < 150; ++i) {
            QTest::keyClick(m_w->window(), Qt::Key_Tab);
            QQuickItem *item = m_w->window()->activeFocusItem();
            QVERIFY(item);
            if (item == close)
                break;
            QString page;
            bool inPager = false;
            for (QQuickItem *up = item; up; up = up->parentItem()) {
                if (page.isEmpty() && up->property("pageId").isValid())
                    page = up->property("pageId").toString();
                inPager = inPager || up == pager();
            }
            if (!inPager)
                continue;
            QVERIFY2(page.isEmpty() || page == ids[2],
                qPrintable(QStringLiteral("%1 of another video").arg(WindowFixture::nameOf(item))));
            QVERIFY2(item->isVisible(), qPrintable(WindowFixture::nameOf(item)));
            if (item->objectName() == u"detailFavorite" && !favorite)
                favorite = item;
        }
        QVERIFY(favorite);
        const auto marks = [&] {
            return QList<bool>{m_w->library()->byId(ids[1])->isFavorite, m_w->library()->byId(ids[2])->isFavorite,
                m_w->library()->byId(ids[3])->isFavorite};
        };
        const QList<bool> before = marks();
        favorite->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_w->window(), Qt::Key_Space);
        QTRY_COMPARE(marks(), (QList<bool>{before[0], !before[1], before[2]}));
        QTest::keyClick(m_w->window(), Qt::Key_Space);
        QTRY_COMPARE(marks(), before);

        // Paged on with the keyboard on a control of the page: the keys go back to the pager, not
        // to the page that slid away.
        QTest::keyClick(m_w->window(), Qt::Key_Right);
        QTRY_COMPARE(shownId(), ids[3]);
        QTRY_VERIFY(m_w->find("paneClose")->hasActiveFocus());
        m_w->nav()->closePane();
    }

    // Closing the detail, by Escape or by its button, in the pane or on the narrow window's page,
    // gives the keyboard back to the card it was opened from.
    void closingGivesTheCardBack_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("escape");
        QTest::newRow("pane, Escape") << QSize(1280, 800) << true;
        QTest::newRow("pane, Закрыть") << QSize(1280, 800) << false;
        QTest::newRow("page, Escape") << QSize(420, 860) << true;
        QTest::newRow("page, Назад") << QSize(420, 860) << false;
    }

    void closingGivesTheCardBack()
    {
        QFETCH(QSize, size);
        QFETCH(bool, escape);
        resize(size.width(), size.height());
        QObject *collection = m_w->find("libraryView")->property("collection").value<QObject *>();
        QVERIFY(collection);
        collection->property("flickable").value<QObject *>()->setProperty("contentY", 0);
        QVERIFY(QMetaObject::invokeMethod(collection, "focusRow", Q_ARG(int, 3)));
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = m_w->window()->activeFocusItem()) && card->property("index").toInt() == 3);
        const QString opened = card->property("videoId").toString();
        QTest::keyClick(m_w->window(), Qt::Key_Return);
        QTRY_COMPARE(shownId(), opened);
        QTRY_VERIFY(pager()->hasActiveFocus());

        if (escape)
            QTest::keyClick(m_w->window(), Qt::Key_Escape);
        else
            WindowFixture::press(m_w->find(size.width() > 900 ? "paneClose" : "pageBack"));
        QTRY_VERIFY(!pager());
        QTRY_VERIFY(m_w->window()->activeFocusItem());
        QTRY_COMPARE(m_w->window()->activeFocusItem()->property("videoId").toString(), opened);
        QVERIFY(m_w->window()->activeFocusItem()->isVisible());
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
        QVERIFY(m_w->library()->byId(playable)->url.contains(u"youtube.com"));
        QVERIFY(m_w->library()->setNote(playable, QStringLiteral("склейка на 0:42")));
        m_w->nav()->openPane(playable, {playable});
        QTRY_COMPARE(shownId(), playable);
        QQuickItem *pill = nullptr;
        QTRY_VERIFY((pill = onShownPage("timecode")));
        QCOMPARE(WindowFixture::nameOf(pill), QStringLiteral("Смотреть с 0:42"));
        QQuickItem *page = pill;
        while (page && !page->property("pageId").isValid())
            page = page->parentItem();
        QVERIFY(page);
        QVERIFY(!page->property("playing").toBool());

        WindowFixture::press(pill);
        QTRY_VERIFY(page->property("playing").toBool());
        QCOMPARE(page->property("startAt").toInt(), 42);
        // Once the page's player is up, a pill seeks instead of starting again.
        auto *player = page->findChild<PlayerController *>();
        QVERIFY(player);
        player->setAttached(true);
        QSignalSpy scripts(player, &PlayerController::script);
        WindowFixture::press(pill);
        QCOMPARE(scripts.size(), 1);
        QCOMPARE(scripts[0][0].toString(), QStringLiteral("seek(42)"));
        QVERIFY(page->property("playing").toBool());
        m_w->nav()->closePane();

        // A page on a site with no player of ours: the pill hands the link to the browser.
        const QString outsideId = idStarting("B774EB52");
        QVERIFY(m_w->library()->setNote(outsideId, QStringLiteral("смотреть с 0:42")));
        OpeningSurface surface;
        auto *actions = m_w->engine()->singletonInstance<VideoActions *>(qmlTypeId("Kavrel", 1, 0, "VideoActions"));
        QVERIFY(actions);
        actions->setSurface(&surface);
        m_w->nav()->openPane(outsideId, {outsideId});
        QTRY_COMPARE(shownId(), outsideId);
        QTRY_VERIFY((pill = onShownPage("timecode")));
        WindowFixture::press(pill);
        actions->setSurface(nullptr);
        QCOMPARE(surface.opened.size(), 1);
        QCOMPARE(surface.opened[0].host(), QStringLiteral("kinoblog.example.com"));
        page = pill;
        while (page && !page->property("pageId").isValid())
            page = page->parentItem();
        QVERIFY(!page->property("playing").toBool());
        m_w->nav()->closePane();
        PlayerPages::setWebViews(true);
    }

    // Where the user stopped shows as a pill under the play button, reached from it with Tab, and
    // plays on from that second; a video never stopped has none.
    void resumePillPlaysOn()
    {
        PlayerPages::setWebViews(false);
        resize(1280, 800);
        const QString playable = idStarting("36F675CC");
        m_w->services()->positions()->note(playable, 70, std::nullopt);
        m_w->nav()->openPane(playable, {playable});
        QTRY_COMPARE(shownId(), playable);
        QQuickItem *pill = nullptr;
        QTRY_VERIFY((pill = onShownPage("detailResume")));
        QCOMPARE(WindowFixture::nameOf(pill), QStringLiteral("Продолжить с 1:10"));
        QQuickItem *play = onShownPage("detailPlay");
        QVERIFY(play);
        QVERIFY(pill->y() > play->y() + play->height() - 1);
        play->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_w->window(), Qt::Key_Tab);
        QTRY_VERIFY(pill->hasActiveFocus());
        QQuickItem *page = pill;
        while (page && !page->property("pageId").isValid())
            page = page->parentItem();
        QVERIFY(page);
        QTest::keyClick(m_w->window(), Qt::Key_Return);
        QTRY_VERIFY(page->property("playing").toBool());
        QCOMPARE(page->property("startAt").toInt(), 70);
        m_w->nav()->closePane();

        m_w->services()->positions()->finish(playable);
        m_w->nav()->openPane(playable, {playable});
        QTRY_COMPARE(shownId(), playable);
        QTRY_VERIFY(onShownPage("detailPlay"));
        QVERIFY(!onShownPage("detailResume"));
        m_w->nav()->closePane();
        PlayerPages::setWebViews(true);
    }

    // What a screen reader is told on the page: where the neighbours lead, that the title renames,
    // the marks as checked or not, the tag button's purpose. Scrolled, the page passes under a top
    // bar that backs the close button, which no longer sits over the title.
    void namesOnThePage()
    {
        resize(1280, 800);
        VideoListModel *list = videos();
        const QStringList ids = list->ids();
        list->open(2);
        QTRY_COMPARE(shownId(), ids[2]);
        const auto title = [&](int row) { return list->get(ids[row]).value(QStringLiteral("title")).toString(); };
        const auto role = [](QQuickItem *item) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
            return iface ? iface->role() : QAccessible::NoRole;
        };
        QTRY_VERIFY(onShownPage("detailPrevious"));
        QCOMPARE(WindowFixture::nameOf(onShownPage("detailPrevious")), u"Предыдущее: "_qs + title(1));
        QCOMPARE(WindowFixture::nameOf(onShownPage("detailNext")), u"Следующее: "_qs + title(3));
        QQuickItem *heading = onShownPage("pageTitle");
        QVERIFY(heading);
        QCOMPARE(WindowFixture::nameOf(heading), u"Переименовать: "_qs + title(2));
        QCOMPARE(role(heading), QAccessible::Button);
        for (const char *name : {"detailFavorite", "detailWatched"}) {
            QQuickItem *toggle = onShownPage(name);
            QVERIFY(toggle);
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(toggle);
            QVERIFY(iface->state().checkable);
            QCOMPARE(bool(iface->state().checked), toggle->property("checked").toBool());
        }
        QVERIFY(onShownPage("detailAddTag"));
        QCOMPARE(WindowFixture::nameOf(onShownPage("detailAddTag")), QStringLiteral("Добавить тег"));

        QQuickItem *close = m_w->find("paneClose");
        QQuickItem *backing = nullptr;
        for (QQuickItem *item : m_w->items(QStringLiteral("topBarBacking"), pager()))
            backing = item;
        QVERIFY(backing);
        QCOMPARE(backing->opacity(), 0.0);
        QQuickItem *scroller = heading;
        while (scroller && !scroller->property("contentY").isValid())
            scroller = scroller->parentItem();
        QVERIFY(scroller);
        // The title scrolled up to the close button's height.
        const qreal under = heading->mapToScene(QPointF()).y() - close->mapToScene(QPointF()).y();
        scroller->setProperty("contentY", under);
        QVERIFY(heading->mapToScene(QPointF()).y() < close->mapToScene(QPointF(0, close->height())).y());
        QTRY_COMPARE(backing->opacity(), 1.0);
        QVERIFY(backing->mapToScene(QPointF(0, backing->height())).y() >= close->mapToScene(QPointF(0, close->height())).y());
        scroller->setProperty("contentY", 0);
        QTRY_COMPARE(backing->opacity(), 0.0);
        m_w->nav()->closePane();
    }

    // While the hero plays, the player has the keyboard: the arrows still page, and Shift with an
    // arrow seeks the player.
    void arrowsPageWhilePlaying()
    {
        PlayerPages::setWebViews(false);
        resize(1280, 800);
        const QString playable = idStarting("36F675CC");
        QStringList others = videos()->ids();
        others.removeAll(playable);
        const QStringList ids{others[0], playable, others[1]};
        QVERIFY(m_w->library()->setNote(playable, QStringLiteral("склейка на 0:42")));
        m_w->nav()->openPane(playable, ids);
        QTRY_COMPARE(shownId(), playable);
        QQuickItem *pill = nullptr;
        QTRY_VERIFY((pill = onShownPage("timecode")));
        WindowFixture::press(pill);
        QQuickItem *page = pill;
        while (page && !page->property("pageId").isValid())
            page = page->parentItem();
        QVERIFY(page);
        QTRY_VERIFY(page->property("playing").toBool());
        auto *player = page->findChild<PlayerController *>();
        QVERIFY(player);
        player->setAttached(true);
        const auto playerHasKeys = [this] {
            const QQuickItem *item = m_w->window()->activeFocusItem();
            return item && QString::fromLatin1(item->metaObject()->className()).startsWith(u"InlinePlayer");
        };
        QTRY_VERIFY(playerHasKeys());

        QSignalSpy scripts(player, &PlayerController::script);
        QTest::keyClick(m_w->window(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(scripts.size(), 1);
        QVERIFY(scripts[0][0].toString().startsWith(u"seek("));
        QCOMPARE(shownId(), playable);
        QTest::keyClick(m_w->window(), Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(scripts.size(), 2);

        QTest::keyClick(m_w->window(), Qt::Key_Right);
        QTRY_COMPARE(shownId(), ids[2]);
        QCOMPARE(m_w->nav()->paneId(), ids[2]);
        QCOMPARE(scripts.size(), 2);
        QTest::keyClick(m_w->window(), Qt::Key_Left);
        QTRY_COMPARE(shownId(), playable);
        m_w->nav()->closePane();
        PlayerPages::setWebViews(true);
    }

private:
    // The fixture's video whose id begins so.
    QString idStarting(const char *prefix) const
    {
        for (const auto &video : m_w->library()->videos())
            if (video->id.startsWith(QLatin1String(prefix)))
                return video->id;
        return {};
    }
};

QTEST_MAIN(TestDetailWindow)
#include "tst_detailpagewindow.moc"
