/*
 * Drives one shared application window through key clicks, clipboard text, synthetic drag-and-drop
 * and resizes, and checks where each input ends up: in the add-request queue, in the library, in
 * the tab and filter state, or on the narrow window's detail page rather than the wide window's
 * pane. initTestCase builds the WindowFixture once and every test reuses it, so init restores a
 * common baseline before each test: an empty request queue, a closed pane and page, no settings
 * screen, and keyboard focus on the shell. The private helpers reach the shell's controller,
 * add-bar model and request queue by searching the shell's child objects. The add sheet is
 * switched off so that requests stay queued and tests can read them with takeAll. The
 * narrow-window tests close their page and resize back to 1280 by 800 before returning, so later
 * tests start from the wide layout.
 */
#include "core/L10n.h"
#include "core/LinkParser.h"
#include "data/HandOverQueue.h"
#include "library/VideoListModel.h"
#include "overlays/OverlayGeometry.h"
#include "shell/AddBarModel.h"
#include "shell/AddRequests.h"
#include "shell/ShellController.h"
#include "support/WindowFixture.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QQmlComponent>
#include <QQmlExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

// Receives the links QDesktopServices would hand to the browser.
class BrowserCatcher : public QObject
{
    Q_OBJECT

public:
    // URLs in the order the handler received them; addBarStates compares this with a one-element
    // list, which proves the update was opened exactly once.
    QList<QUrl> opened;

public Q_SLOTS:
    // QDesktopServices calls this by the member name "open" given to setUrlHandler, so it must
    // stay a slot with this name and a const QUrl& parameter.
    void open(const QUrl &url) { opened.append(url); }
};

// The shell as the keyboard, the clipboard and the pointer reach it: its shortcuts, the add bar's
// states, dropping on the window, the detail page of a narrow window and the tab bar's rule.
// Any QML warning fails the run.
class TestShellKeys : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_w;

    // Looked up by object name on every call rather than cached; every helper below goes through
    // it, which is why initTestCase waits for "shell" to exist before calling any of them.
    QQuickItem *shell() const { return m_w->find("shell"); }
    // findChild returns the first match in a recursive search, so these three helpers rely on a
    // single ShellController, AddBarModel and AddRequests under the shell.
    ShellController *controller() const { return shell()->findChild<ShellController *>(); }
    AddBarModel *addBar() const { return shell()->findChild<AddBarModel *>(); }
    AddRequests *requests() const { return shell()->findChild<AddRequests *>(); }
    VideoListModel *videos() const
    {
        // Reads the library view's "videos" property as a QObject; qobject_cast yields null if it
        // is not a VideoListModel, which the page tests catch with QVERIFY(list && ...).
        return qobject_cast<VideoListModel *>(m_w->find("libraryView")->property("videos").value<QObject *>());
    }

    // The add bar the current layout shows.
    QQuickItem *shownAddBar() const
    {
        // Several items may carry the object name addBar; the first one visible together with its
        // parent is returned, and null if none is.
        const auto bars = m_w->window()->findChildren<QQuickItem *>(QStringLiteral("addBar"));
        for (QQuickItem *bar : bars)
            if (bar->isVisible() && bar->parentItem()->isVisible())
                return bar;
        return nullptr;
    }

    void resize(int width, int height)
    {
        m_w->window()->resize(width, height);
        // Waits until the shell's width follows the window, so layout-dependent bindings have
        // settled before the caller reads pane widths, pages or visible bars.
        QTRY_COMPARE(shell()->width(), double(width));
    }

    // Drags the data over the window and drops it in the middle.
    void dropOnWindow(QMimeData *data)
    {
        // Integer centre of the window; at 1280 by 800 the drop lands at (640, 400).
        const QPoint centre(int(m_w->window()->width()) / 2, int(m_w->window()->height()) / 2);
        // Enter, move and drop are sent in the order a real drag produces them, all synchronously
        // through sendEvent. The events only reference the data, so the caller keeps ownership and
        // must keep it alive until this returns. Imports that finish later are awaited by the
        // callers with QTRY.
        QDragEnterEvent enter(centre, Qt::CopyAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_w->window(), &enter);
        QDragMoveEvent move(centre, Qt::CopyAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_w->window(), &move);
        QDropEvent drop(centre, Qt::CopyAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_w->window(), &drop);
    }

    static QString backupText(const QString &url)
    {
        // A backup document holding exactly one video whose url is filled in by arg. The url is
        // inserted unescaped, so it must contain no quote characters. Each test passes a different
        // url, so each successful import adds one new, detectable video.
        return QStringLiteral("{\"app\":\"Kavrel\",\"version\":1,\"videos\":[{\"url\":\"%1\",\"title\":\"Из копии\"}]}")
            .arg(url);
    }

    static QString bookmarkText(const QString &url)
    {
        // Browser bookmark export text with one entry whose HREF is filled in by arg.
        return QStringLiteral("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<DL><p>\n"
                              "<DT><A HREF=\"%1\" ADD_DATE=\"1700000000\">Из закладок</A>\n</DL><p>\n")
            .arg(url);
    }

    // Dereferences the result of Link::parse without a check, so only urls the parser accepts may
    // be passed; true when the library already has a video matching the link.
    bool holds(const QString &url) const { return m_w->library()->matching(*Link::parse(url)) != nullptr; }

private Q_SLOTS:
    void init()
    {
        // The pattern matches every message. Registering it in init makes it apply to every test
        // function and data row.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        // The reset steps run only once the fixture exists.
        if (m_w) {
            // Drains requests a previous test left behind, so every test's counts start from zero.
            requests()->takeAll();
            m_w->nav()->closePane();
            controller()->closePage();
            // A settings screen a test opened holds the keyboard: it closes before the next test.
            const auto settingsShown = [this] {
                for (QQuickItem *screen : m_w->window()->findChildren<QQuickItem *>(QStringLiteral("settingsScreen")))
                    if (screen->isVisible())
                        return true;
                return false;
            };
            // close is invoked on every settings screen, visible or not; the QTRY then waits until
            // none of them is still shown.
            for (QQuickItem *screen : m_w->window()->findChildren<QQuickItem *>(QStringLiteral("settingsScreen")))
                QMetaObject::invokeMethod(screen, "close");
            QTRY_VERIFY(!settingsShown());
            // Shortcuts are handled by the shell only while it has focus, so focus is returned to
            // it after the text fields and sheets that earlier tests focused.
            shell()->forceActiveFocus();
        }
    }

    void initTestCase()
    {
        // handOvers is enabled so that handedLinksWait can deliver links through m_w->handOvers().
        m_w = std::make_unique<WindowFixture>(
            WindowFixture::Options{.library = QStringLiteral("screenshots/kavrel-library.json"), .handOvers = true});
        // Set before open so the add bar has a link to offer on first reading.
        QGuiApplication::clipboard()->setText(QStringLiteral("https://vimeo.com/31337"));
        QVERIFY(m_w->open());
        QTRY_VERIFY(m_w->find("shell"));
        // These tests read what the shortcuts queue for the add sheet, so no sheet takes it.
        shell()->setProperty("showsAddSheet", false);
        // The clipboard is read after the first frame.
        QTRY_COMPARE(
            addBar()->offeredLink(), LinkParser::firstUrl(QStringLiteral("https://vimeo.com/31337"))->toString());
        // Accepts the startup offer and then drains the request it queued, so the first test
        // starts with an empty queue.
        addBar()->add();
        requests()->takeAll();
    }

    // The bar shows the copied link before an update, the update once the link is taken, and
    // adding once the update was opened; its name says which.
    void addBarStates()
    {
        // Wide layout, so shownAddBar finds the wide layout's bar.
        resize(1280, 800);
        BrowserCatcher browser;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        // The guard removes the https handler when the function returns, including the early
        // return of a failed QCOMPARE, so later tests do not route links into this local catcher.
        const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); });
        QGuiApplication::clipboard()->setText(QStringLiteral("глянь https://vimeo.com/8080801"));
        addBar()->checkClipboard();
        // A link and an update are offered together; the expected name below shows the link is
        // offered first.
        addBar()->setUpdate(AppUpdate{QStringLiteral("2.0"), QStringLiteral("https://kavrel.app/Kavrel-2.0.msix"), {}});
        QQuickItem *bar = shownAddBar();
        QVERIFY(bar);
        QCOMPARE(WindowFixture::nameOf(bar), QStringLiteral("Ссылка в буфере"));
        auto *leaving = bar->findChild<QQuickItem *>(QStringLiteral("addBarLeaving"));
        QVERIFY(leaving);
        // Nothing has left yet, so the leaving layer settles fully transparent.
        QTRY_COMPARE(leaving->opacity(), 0.0);

        m_w->click(bar);
        // The queued text is the first URL normalised through LinkParser::firstUrl, not the raw
        // clipboard text with its leading word.
        QCOMPARE(requests()->takeAll(),
            QStringList{LinkParser::firstUrl(QStringLiteral("https://vimeo.com/8080801"))->toString()});
        QCOMPARE(WindowFixture::nameOf(bar), QStringLiteral("Доступна версия 2.0"));
        // The old offer fades out under the new one.
        QVERIFY(leaving->opacity() > 0);
        // Collects every text in the leaving layer to show that it still renders the previous
        // offer while fading out.
        QStringList leavingTexts;
        for (QQuickItem *text : leaving->findChildren<QQuickItem *>())
            if (text->inherits("QQuickText"))
                leavingTexts.append(text->property("text").toString());
        QVERIFY2(leavingTexts.contains(QStringLiteral("Ссылка в буфере")), qPrintable(leavingTexts.join(u'|')));
        QTRY_COMPARE(leaving->opacity(), 0.0);

        // The second click opens the update's address through the catcher and queues nothing.
        m_w->click(bar);
        QCOMPARE(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://kavrel.app/Kavrel-2.0.msix"))});
        QCOMPARE(WindowFixture::nameOf(bar), QStringLiteral("Добавить видео (панель внизу)"));
        QCOMPARE(requests()->count(), 0);
        m_w->click(bar);
        // The third click queues one empty string, a request with no text.
        QCOMPARE(requests()->takeAll(), QStringList{QString()});
    }

    void shortcuts_data()
    {
        // Enums are stored as ints so QFETCH can read them. tab is the tab expected after the key,
        // settings is the expected count of settingsRequested, and added is the expected number of
        // queued requests. Every shortcut has both a Ctrl row and a Meta row.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("settings");
        QTest::addColumn<int>("added");
        const int ctrl = Qt::ControlModifier;
        const int meta = Qt::MetaModifier;
        const int shift = Qt::ShiftModifier;
        const int library = int(AppTab::library), folders = int(AppTab::folders), search = int(AppTab::search);
        QTest::addRow("Ctrl+F") << int(Qt::Key_F) << ctrl << search << 0 << 0;
        QTest::addRow("Meta+F") << int(Qt::Key_F) << meta << search << 0 << 0;
        QTest::addRow("Ctrl+2") << int(Qt::Key_2) << ctrl << folders << 0 << 0;
        QTest::addRow("Ctrl+1") << int(Qt::Key_1) << ctrl << library << 0 << 0;
        QTest::addRow("Ctrl+comma") << int(Qt::Key_Comma) << ctrl << library << 1 << 0;
        QTest::addRow("Meta+comma") << int(Qt::Key_Comma) << meta << library << 1 << 0;
        QTest::addRow("Ctrl+N") << int(Qt::Key_N) << ctrl << library << 0 << 1;
        QTest::addRow("Meta+N") << int(Qt::Key_N) << meta << library << 0 << 1;
        QTest::addRow("Ctrl+Shift+V") << int(Qt::Key_V) << (ctrl | shift) << library << 0 << 1;
        QTest::addRow("Meta+Shift+V") << int(Qt::Key_V) << (meta | shift) << library << 0 << 1;
    }
    void shortcuts()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, tab);
        QFETCH(int, settings);
        QFETCH(int, added);
        // Starting on the library tab means that rows expecting library also catch a shortcut that
        // wrongly switches tabs.
        m_w->nav()->go(AppTab::library);
        QGuiApplication::clipboard()->setText(QStringLiteral("вот https://vimeo.com/9090901 и всё"));
        // Created just before the key click, so it counts only this row's request.
        QSignalSpy settingsAsked(controller(), &ShellController::settingsRequested);
        QTest::keyClick(m_w->window(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(int(m_w->nav()->tab()), tab);
        QCOMPARE(settingsAsked.count(), settings);
        const QStringList taken = requests()->takeAll();
        // Ctrl+N and Ctrl+Shift+V queue one request each; the tab and settings keys queue none.
        QCOMPARE(taken.size(), added);
        // The paste hands over the whole text, not only its link.
        if (key == Qt::Key_V)
            QCOMPARE(taken.value(0), QStringLiteral("вот https://vimeo.com/9090901 и всё"));
        // Back on the library tab for the next row.
        m_w->nav()->go(AppTab::library);
    }

    // Holding a key down repeats its action.
    void heldKeyRepeats()
    {
        // Text without a link, re-read at once, so no link is on offer while the key is held.
        QGuiApplication::clipboard()->setText(QStringLiteral("слова"));
        addBar()->checkClipboard();
        // One press, three presses flagged as auto-repeat (last argument true) and one release.
        // The four presses give the expected four requests; the release adds none.
        QTest::simulateEvent(m_w->window(), true, Qt::Key_N, Qt::ControlModifier, QStringLiteral("n"), false);
        for (int i = 0; i < 3; ++i)
            QTest::simulateEvent(m_w->window(), true, Qt::Key_N, Qt::ControlModifier, QStringLiteral("n"), true);
        QTest::simulateEvent(m_w->window(), false, Qt::Key_N, Qt::ControlModifier, QStringLiteral("n"), false);
        QCOMPARE(requests()->takeAll().size(), 4);
    }

    // The paste shortcut in a focused text field pastes the clipboard's text there and opens
    // nothing, also in a sheet; the other shortcuts leave a sheet above the shell alone.
    void shortcutsStepAside()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("https://vimeo.com/9090902"));
        QQmlComponent field(m_w->engine());
        // A bare TextInput built from inline QML in the shell's context and parented to the shell,
        // then given focus.
        field.setData("import QtQuick\nTextInput { width: 100; height: 20; text: 'до ' }", QUrl());
        std::unique_ptr<QObject> object(field.createWithInitialProperties({}, qmlContext(shell())));
        auto *input = qobject_cast<QQuickItem *>(object.get());
        QVERIFY(input);
        input->setParentItem(shell());
        input->forceActiveFocus();
        // Cursor after "до " (three characters), so the pasted link is appended: "до " plus the
        // link.
        input->setProperty("cursorPosition", 3);
        QTest::keyClick(m_w->window(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(requests()->count(), 0);
        QCOMPARE(input->property("text").toString(), QStringLiteral("до https://vimeo.com/9090902"));
        // Once read-only, the field no longer takes the paste, so the shortcut reaches the shell
        // and queues exactly one request.
        input->setProperty("readOnly", true);
        QTest::keyClick(m_w->window(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(requests()->takeAll().size(), 1);
        // The field is destroyed before focus goes back to the shell.
        object.reset();
        shell()->forceActiveFocus();

        QQmlExpression open(
            qmlContext(m_w->window()), m_w->window(), QStringLiteral("Overlays.askText(home, 'Тег', '', '')"));
        QObject *answer = open.evaluate().value<QObject *>();
        QVERIFY(answer);
        QTest::qWait(300);
        QQuickItem *sheetField = m_w->find("askTextField");
        QVERIFY(sheetField);
        QTRY_VERIFY(sheetField->hasActiveFocus());
        QGuiApplication::clipboard()->setText(QStringLiteral("монтаж"));
        // The paste replaces the sheet field's empty text with the clipboard's word.
        QTest::keyClick(m_w->window(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(sheetField->property("text").toString(), QStringLiteral("монтаж"));
        // With the sheet open, neither Ctrl+N nor Ctrl+F reaches the shell: no request is queued
        // and the tab stays library.
        QTest::keyClick(m_w->window(), Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(m_w->window(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(requests()->count(), 0);
        QCOMPARE(m_w->nav()->tab(), AppTab::library);
        // Escape dismisses the sheet; after that focus must be back on the shell for Ctrl+N to
        // queue again.
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QTRY_VERIFY(answer->property("done").toBool());
        QTRY_VERIFY(shell()->hasActiveFocus());
        QTest::keyClick(m_w->window(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(requests()->takeAll().size(), 1);
    }

    void pasteImportsABackup_data()
    {
        // Only the first two rows are backups; a JSON object without a videos array and plain
        // words must import nothing.
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("imported");
        QTest::addRow("backup") << backupText(QStringLiteral("https://vimeo.com/6060601")) << true;
        QTest::addRow("backup after spaces")
            << u"\n  "_qs + backupText(QStringLiteral("https://vimeo.com/6060602")) << true;
        QTest::addRow("JSON without videos") << u"{\"folders\":[]}"_qs << false;
        QTest::addRow("plain words") << u"просто слова"_qs << false;
    }
    void pasteImportsABackup()
    {
        QFETCH(QString, clipboard);
        QFETCH(bool, imported);
        // Each backup row uses its own url, so a successful import grows the library by exactly
        // one.
        const size_t before = m_w->library()->videos().size();
        QGuiApplication::clipboard()->setText(clipboard);
        QTest::keyClick(m_w->window(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        // Imported rows poll until the video appears; the others wait a fixed 200 ms so that a
        // wrong import has time to show before the final compare.
        if (imported)
            QTRY_COMPARE(m_w->library()->videos().size(), before + 1);
        else
            QTest::qWait(200);
        QCOMPARE(m_w->library()->videos().size(), before + (imported ? 1 : 0));
        // No row queues an add request, not even the plain words.
        QCOMPARE(requests()->count(), 0);
    }

    // Links and texts dropped on the window wait for the add sheet; backup files and texts are
    // imported; anything else is left alone.
    void dropsOnTheWindow()
    {
        auto data = std::make_unique<QMimeData>();
        // Dropped text is queued whole, including the word before the link.
        data->setText(QStringLiteral("Смотри https://vimeo.com/5050501"));
        dropOnWindow(data.get());
        QCOMPARE(requests()->takeAll(), QStringList{QStringLiteral("Смотри https://vimeo.com/5050501")});

        data = std::make_unique<QMimeData>();
        // A dropped URL queues one request.
        data->setUrls({QUrl(QStringLiteral("https://vimeo.com/5050502"))});
        dropOnWindow(data.get());
        QCOMPARE(requests()->takeAll().size(), 1);

        // Both files hold a backup, but only the file with the backup extension is expected to
        // import. notes.txt must not, so the file name decides, not the content.
        const QString file = m_w->filePath(QStringLiteral("dropped.kavrel"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(backupText(QStringLiteral("https://vimeo.com/5050503")).toUtf8());
        out.close();
        const QString other = m_w->filePath(QStringLiteral("notes.txt"));
        QFile notes(other);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write(backupText(QStringLiteral("https://vimeo.com/5050504")).toUtf8());
        notes.close();
        data = std::make_unique<QMimeData>();
        // notes.txt is listed first, which checks that a rejected file does not prevent the later
        // file from importing.
        data->setUrls({QUrl::fromLocalFile(other), QUrl::fromLocalFile(file)});
        dropOnWindow(data.get());
        QTRY_VERIFY(holds(QStringLiteral("https://vimeo.com/5050503")));
        QVERIFY(!holds(QStringLiteral("https://vimeo.com/5050504")));

        data = std::make_unique<QMimeData>();
        // The same backup dropped as text rather than as a file also imports.
        data->setText(backupText(QStringLiteral("https://vimeo.com/5050505")));
        dropOnWindow(data.get());
        QTRY_VERIFY(holds(QStringLiteral("https://vimeo.com/5050505")));

        // A browser's exported bookmarks import, as a file or as its text; another web page does not.
        const QString bookmarks = m_w->filePath(QStringLiteral("bookmarks.HTML"));
        QFile exported(bookmarks);
        QVERIFY(exported.open(QIODevice::WriteOnly));
        exported.write(bookmarkText(QStringLiteral("https://vimeo.com/5050506")).toUtf8());
        exported.close();
        const QString page = m_w->filePath(QStringLiteral("page.html"));
        QFile pageFile(page);
        QVERIFY(pageFile.open(QIODevice::WriteOnly));
        pageFile.write("<html><body><a href=\"https://vimeo.com/5050507\">a page</a></body></html>");
        pageFile.close();
        data = std::make_unique<QMimeData>();
        // The plain page comes first again, so its rejection must not stop the bookmarks file.
        data->setUrls({QUrl::fromLocalFile(page), QUrl::fromLocalFile(bookmarks)});
        dropOnWindow(data.get());
        QTRY_VERIFY(holds(QStringLiteral("https://vimeo.com/5050506")));
        // A short wait gives a wrong import of the page time to appear before it is checked.
        QTest::qWait(100);
        QVERIFY(!holds(QStringLiteral("https://vimeo.com/5050507")));
        data = std::make_unique<QMimeData>();
        data->setText(bookmarkText(QStringLiteral("https://vimeo.com/5050508")));
        dropOnWindow(data.get());
        QTRY_VERIFY(holds(QStringLiteral("https://vimeo.com/5050508")));
        // None of the import drops queued an add request.
        QCOMPARE(requests()->count(), 0);

        data = std::make_unique<QMimeData>();
        // Plain words without a link are neither imported nor queued.
        data->setText(QStringLiteral("просто слова"));
        dropOnWindow(data.get());
        QTest::qWait(100);
        QCOMPARE(requests()->count(), 0);
    }

    // The sidebar's add button asks for an empty sheet and leaves the clipboard's offer alone;
    // its settings row asks for the settings.
    void sidebarAddsAndOpensSettings()
    {
        // Wide layout, where the sidebar is shown.
        resize(1280, 800);
        QGuiApplication::clipboard()->setText(QStringLiteral("https://vimeo.com/3030301"));
        addBar()->checkClipboard();
        QVERIFY(!addBar()->offeredLink().isEmpty());
        m_w->click(m_w->find("sidebarAdd"));
        // An empty-string request, while the clipboard's link stays on offer.
        QCOMPARE(requests()->takeAll(), QStringList{QString()});
        QVERIFY(!addBar()->offeredLink().isEmpty());
        QSignalSpy settingsAsked(controller(), &ShellController::settingsRequested);
        QQuickItem *settingsRow = nullptr;
        // The settings row is found by its accessible name among the visible items; if several
        // match, the last one wins.
        for (QQuickItem *item : m_w->find("sidebar")->findChildren<QQuickItem *>())
            if (WindowFixture::nameOf(item) == QStringLiteral("Настройки") && item->isVisible())
                settingsRow = item;
        m_w->click(settingsRow);
        QCOMPARE(settingsAsked.count(), 1);
        // The clipboard is reset to words and re-read so that no link offer carries over into
        // later tests.
        QGuiApplication::clipboard()->setText(QStringLiteral("слова"));
        addBar()->checkClipboard();
    }

    // Links handed to the program go to the add sheet's queue, in order.
    void handedLinksWait()
    {
        m_w->handOvers()->deliver({QStringLiteral("https://vimeo.com/4040401"), false});
        m_w->handOvers()->deliver({QStringLiteral("https://vimeo.com/4040402"), false});
        // Both links are queued in delivery order and nothing else.
        QCOMPARE(requests()->takeAll(),
            (QStringList{QStringLiteral("https://vimeo.com/4040401"), QStringLiteral("https://vimeo.com/4040402")}));
    }

    // A narrow window opens a video on a page over the content, never in the pane; the page
    // closes with Escape or "Назад", and widening the window then opens no pane.
    void narrowWindowPushesAPage()
    {
        // Narrow layout; the list needs more than two videos because rows 1 and 2 are opened
        // below.
        resize(420, 860);
        VideoListModel *list = videos();
        QVERIFY(list && list->count() > 2);
        const QString id = list->idAt(1);
        list->open(1);
        // In the narrow layout the pane stays empty and the page holds the opened id.
        QCOMPARE(m_w->nav()->paneId(), QString());
        QCOMPARE(controller()->pageId(), id);
        QQuickItem *page = m_w->find("narrowDetailPage");
        QVERIFY(page);
        QTRY_VERIFY(page->isVisible());
        QCOMPARE(page->width(), 420.0);
        // The title is on the pager's page, an item of its view rather than a child object.
        const QList<QQuickItem *> items = m_w->items({}, page);
        // The first visible item named pageTitle; its text must equal the opened video's title
        // from the model.
        const auto title = std::find_if(items.begin(), items.end(),
            [](QQuickItem *item) { return item->objectName() == u"pageTitle" && item->isVisible(); });
        QVERIFY(title != items.end());
        QCOMPARE((*title)->property("text").toString(), list->get(id).value(QStringLiteral("title")).toString());
        QCOMPARE(WindowFixture::nameOf(m_w->find("pageBack")), QStringLiteral("Назад"));
        // The back button takes focus, so Escape is delivered to the page.
        QTRY_VERIFY(m_w->find("pageBack")->hasActiveFocus());
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QCOMPARE(controller()->pageId(), QString());
        QTRY_VERIFY(!page->isVisible());
        QTRY_VERIFY(shell()->hasActiveFocus());

        list->open(2);
        QTRY_VERIFY(m_w->find("pageBack")->isVisible());
        // Pressed where it is once the page has slid in.
        QTRY_COMPARE(page->mapToScene(QPointF(0, 0)).x(), 0.0);
        m_w->click(m_w->find("pageBack"));
        QCOMPARE(controller()->pageId(), QString());
        resize(1280, 800);
        // Widening after the page was closed leaves the pane width at 0, so no pane opens.
        QCOMPARE(shell()->property("paneWidth").toReal(), 0.0);

        // Wide: the pane, at its share of the window; Escape closes it too.
        list->open(1);
        QCOMPARE(m_w->nav()->paneId(), id);
        QCOMPARE(controller()->pageId(), QString());
        // The pane's width is the one OverlayGeometry::paneWidth gives for a 1280-wide window.
        QCOMPARE(shell()->property("paneWidth").toReal(), OverlayGeometry::paneWidth(1280));
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QCOMPARE(m_w->nav()->paneId(), QString());

        // A window narrowed with the pane open shows its video on the page instead.
        list->open(1);
        // 600 wide already counts as narrow: the open pane's video moves to the page.
        resize(600, 800);
        QCOMPARE(controller()->pageId(), id);
        QCOMPARE(m_w->nav()->paneId(), QString());
        controller()->closePage();
        resize(1280, 800);
    }

    // Widened with the page open, the window shows the page's video (as paged to) in the pane, with
    // the page's queue, and the page is gone; narrowed again, the video is back on the page.
    void wideningTakesThePageToThePane()
    {
        resize(420, 860);
        VideoListModel *list = videos();
        // More than three videos, so that index 2 exists for the Right key to page to.
        QVERIFY(list && list->count() > 3);
        const QStringList ids = list->ids();
        list->open(1);
        QQuickItem *page = m_w->find("narrowDetailPage");
        QTRY_VERIFY(page->isVisible());
        QTRY_VERIFY(m_w->find("pageBack") && m_w->find("pageBack")->hasActiveFocus());
        // Right moves from row 1 to the next id in the list, ids[2].
        QTest::keyClick(m_w->window(), Qt::Key_Right);
        QTRY_COMPARE(controller()->pageId(), ids[2]);

        resize(1280, 800);
        QCOMPARE(controller()->pageId(), QString());
        QCOMPARE(m_w->nav()->paneId(), ids[2]);
        // The pane's queue is the full id list the page paged through.
        QCOMPARE(m_w->nav()->paneQueue(), ids);
        QTRY_VERIFY(!page->isVisible());
        QCOMPARE(shell()->property("paneWidth").toReal(), OverlayGeometry::paneWidth(1280));
        QTRY_VERIFY(m_w->find("paneClose") && m_w->find("paneClose")->isVisible());

        // Narrowing again moves the pane's video back to the page and empties the pane.
        resize(420, 860);
        QCOMPARE(controller()->pageId(), ids[2]);
        QCOMPARE(m_w->nav()->paneId(), QString());
        controller()->closePage();
        resize(1280, 800);
        QCOMPARE(m_w->nav()->paneId(), QString());
    }

    // With the page open, the tab keys close it and go where they say; the tab beneath does not
    // change unseen.
    void tabKeysLeaveThePage_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // from is the tab left under the open page. In every row it differs from to, so a tab
        // change can only come from the key.
        QTest::addRow("Ctrl+1") << int(Qt::Key_1) << int(AppTab::folders) << int(AppTab::library);
        QTest::addRow("Ctrl+2") << int(Qt::Key_2) << int(AppTab::library) << int(AppTab::folders);
        QTest::addRow("Ctrl+F") << int(Qt::Key_F) << int(AppTab::library) << int(AppTab::search);
    }
    void tabKeysLeaveThePage()
    {
        QFETCH(int, key);
        QFETCH(int, from);
        QFETCH(int, to);
        resize(420, 860);
        m_w->nav()->go(AppTab::library);
        VideoListModel *list = videos();
        QVERIFY(list && list->count() > 1);
        // The video is opened from the library, then the tab underneath is switched while the page
        // stays up.
        list->open(0);
        m_w->nav()->go(AppTab(from));
        QQuickItem *page = m_w->find("narrowDetailPage");
        QTRY_VERIFY(page->isVisible());
        QTRY_VERIFY(m_w->find("pageBack") && m_w->find("pageBack")->hasActiveFocus());
        QTest::keyClick(m_w->window(), Qt::Key(key), Qt::ControlModifier);
        // The key closes the page and moves to its own tab.
        QCOMPARE(controller()->pageId(), QString());
        QCOMPARE(m_w->nav()->tab(), AppTab(to));
        QTRY_VERIFY(!page->isVisible());
        m_w->nav()->go(AppTab::library);
        resize(1280, 800);
    }

    // A destructive menu row is emphasised: its title keeps the bolder style at the menu's size.
    void destructiveMenuRowIsEmphasised()
    {
        QQmlExpression open(qmlContext(m_w->window()), m_w->window(),
            QStringLiteral("Overlays.menu(home, [{ title: 'Открыть', action: () => {} },"
                           " { title: 'Удалить', destructive: true, action: () => {} }], Qt.point(200, 200))"));
        QObject *answer = open.evaluate().value<QObject *>();
        QVERIFY(answer);
        QTest::qWait(300);
        QHash<QString, QFont> fonts;
        // Fonts of every visible text item, keyed by their text, so the two row titles can be
        // compared.
        for (QQuickItem *item : m_w->items())
            if (item->inherits("QQuickText") && item->isVisible())
                fonts.insert(item->property("text").toString(), item->property("font").value<QFont>());
        QVERIFY(fonts.contains(QStringLiteral("Удалить")));
        // The destructive title is DemiBold and the ordinary one Normal, at the same pixel size.
        QCOMPARE(fonts[QStringLiteral("Удалить")].weight(), QFont::DemiBold);
        QCOMPARE(fonts[QStringLiteral("Открыть")].weight(), QFont::Normal);
        QCOMPARE(fonts[QStringLiteral("Удалить")].pixelSize(), fonts[QStringLiteral("Открыть")].pixelSize());
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QTRY_VERIFY(answer->property("done").toBool());
    }

    // A second tap on "Библиотека" clears every filter; "Папки" never changes them.
    void tabBarTaps_data()
    {
        QTest::addColumn<int>("smart");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("folder");
        // Each row sets a single filter: a category, a folder id or the favourites collection. An
        // empty string means no value.
        QTest::addRow("category") << int(SmartCollection::all) << u"food"_qs << QString();
        QTest::addRow("folder") << int(SmartCollection::all) << QString() << u"F0000000-0000-4000-8000-000000000001"_qs;
        QTest::addRow("favourites") << int(SmartCollection::favorites) << QString() << QString();
    }
    void tabBarTaps()
    {
        QFETCH(int, smart);
        QFETCH(QString, category);
        QFETCH(QString, folder);
        // An empty string becomes nullopt, so empty columns mean the filter is unset.
        const auto optional = [](const QString &text) { return text.isEmpty() ? std::nullopt : std::optional(text); };
        m_w->nav()->filter(SmartCollection(smart), optional(category), optional(folder));
        const auto filterIsSet = [&] {
            return int(m_w->nav()->smart()) == smart && m_w->nav()->category() == optional(category)
                && m_w->nav()->folderId() == optional(folder);
        };
        ShellController &shellController = *controller();
        // Tapping folders twice and library once keeps the filter. Only a tap on library while
        // library is already shown resets it to all, with no category and no folder.
        shellController.tapTab(int(AppTab::folders));
        QCOMPARE(m_w->nav()->tab(), AppTab::folders);
        QVERIFY(filterIsSet());
        shellController.tapTab(int(AppTab::folders));
        QVERIFY(filterIsSet());
        shellController.tapTab(int(AppTab::library));
        QCOMPARE(m_w->nav()->tab(), AppTab::library);
        QVERIFY(filterIsSet());
        shellController.tapTab(int(AppTab::library));
        QCOMPARE(m_w->nav()->smart(), SmartCollection::all);
        QVERIFY(!m_w->nav()->category() && !m_w->nav()->folderId());
    }
};

// The classes are declared with Q_OBJECT in this source file, so the moc output included below is
// needed for their slots to be invoked.
QTEST_MAIN(TestShellKeys)
#include "tst_shellwindow_keys.moc"
