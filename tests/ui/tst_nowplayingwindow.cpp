/*
 * Loads the main QML against a temporary copy of the fixture library, with every thumbnail written
 * ahead into the disk cache and web views off, and drives the now-playing screen through the real
 * window. listen() sizes the window, opens a music item's detail pane, records the focus owner and
 * activates the listen control. The tests then check accessible names, the scripts the player
 * controller emits for keys, tab order, the return of focus, and that the sleep timer removes the
 * screen along with any open GlassMenu. cleanup closes a screen still open and the pane, so each
 * test starts from the shell.
 */
#include "app/AppServices.h"
#include "core/L10n.h"
#include "nowplaying/NowPlayingModel.h"
#include "player/PlayerPages.h"
#include "support/TestPaths.h"
#include "widgets/DiskImage.h"

#include <QAccessible>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

void qml_register_types_Kavrel();

// The now-playing screen in the whole window, opened with "Слушать" on a music item's detail
// screen: the names a screen reader hears, the keys, closing with Escape, and the sleep timer
// closing it under its own open menu. Any QML warning fails the run.
class TestNowPlayingWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<Library> m_library;
    std::unique_ptr<Nav> m_nav;
    std::unique_ptr<AppServices> m_services;
    // Declared last so it is destroyed first, before the services, nav, library and prefs its QML
    // reaches.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // The library's music, in its order.
    QStringList m_music;
    // What had the keyboard when the screen opened.
    QPointer<QQuickItem> m_before;

    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(m_engine->rootObjects().value(0)); }
    // findChild searches the QObject tree under the window; shown() walks the visual items instead
    // and keeps only visible ones.
    QQuickItem *find(const char *name) const { return window()->findChild<QQuickItem *>(QLatin1String(name)); }
    QQuickItem *screen() const { return find("nowPlaying"); }
    // Yields null once the screen is gone, so controller() also returns null instead of
    // dereferencing it.
    NowPlayingModel *model() const { return screen() ? screen()->findChild<NowPlayingModel *>() : nullptr; }
    PlayerController *controller() const { return model() ? model()->controller() : nullptr; }

    // isVisible is the effective visibility, so matches under a hidden ancestor are skipped; the
    // walk is depth-first over the whole subtree.
    static void visibleNamed(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
    {
        if (item->objectName() == name && item->isVisible())
            found.append(item);
        for (QQuickItem *child : item->childItems())
            visibleNamed(child, name, found);
    }

    QQuickItem *shown(const char *name) const
    {
        QList<QQuickItem *> items;
        visibleNamed(window()->contentItem(), QLatin1String(name), items);
        // value(0) gives nullptr when nothing matched, which lets QTRY_VERIFY poll until the
        // control appears.
        return items.value(0);
    }

    static QString nameOf(QQuickItem *item)
    {
        QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return iface ? iface->text(QAccessible::Name) : QString();
    }

    // Matches a class-name prefix, not equality, so every class whose name starts with GlassMenu
    // counts while visible.
    int openMenus() const
    {
        int n = 0;
        for (QObject *object : window()->findChildren<QObject *>())
            if (QByteArray(object->metaObject()->className()).startsWith("GlassMenu")
                && object->property("visible").toBool())
                ++n;
        return n;
    }

    // A music item's detail screen, and "Слушать" on it.
    void listen(int width, int height, const QString &startId)
    {
        window()->resize(width, height);
        // Waits for the shell to take the new width before opening anything, so the pane is laid
        // out for this size.
        QTRY_COMPARE(find("shell")->width(), double(width));
        QStringList all;
        for (const auto &video : m_library->videos())
            all << video->id;
        // Every library id is passed in library order; the model keeps only the music, which
        // namesKeysAndEscape checks against m_music.
        m_nav->openPane(startId, all);
        QTRY_VERIFY(shown("detailListen"));
        // Taken before activation, so the test can require focus to come back here after Escape.
        m_before = window()->activeFocusItem();
        QMetaObject::invokeMethod(shown("detailListen"), "activate");
        QTRY_VERIFY(screen() && screen()->isVisible());
        // Waits for y to settle at 0, so key presses reach the screen in its final place.
        QTRY_COMPARE(screen()->y(), 0.0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qml_register_types_Kavrel();
        // Resolved before loading, so the accessible names compared below are the Russian ones.
        L10n::resolve(QStringLiteral("ru"));
        // The screen around the player is under test here, not the web view (which has its own).
        PlayerPages::setWebViews(false);

        const QString libraryFile = m_dir.filePath(QStringLiteral("kavrel-library.json"));
        QVERIFY(QFile::copy(fixturePath(QStringLiteral("screenshots/kavrel-library.json")), libraryFile));
        m_prefs.reset(Prefs::load(m_dir.filePath(QStringLiteral("settings.ini"))));
        m_prefs->setOnboarded(true);
        m_prefs->setLanguage(QStringLiteral("ru"));
        m_library = std::make_unique<Library>(libraryFile);
        m_library->setSaveDelay(std::chrono::hours(1));
        QCoro::waitFor(m_library->load());
        QImage picture(64, 36, QImage::Format_RGB32);
        picture.fill(QColor(90, 110, 160));
        for (const auto &video : m_library->videos()) {
            if (video->thumbnailUrl && !video->thumbnailUrl->isEmpty())
                picture.save(DiskImage::instance()->folder() + u'/' + DiskImage::name(*video->thumbnailUrl), "PNG");
            // Kept in library order; the tests use the first three entries, hence the size check
            // below.
            if (video->isMusic())
                m_music << video->id;
        }
        QVERIFY(m_music.size() >= 3);
        m_nav = std::make_unique<Nav>();
        m_services = std::make_unique<AppServices>(m_prefs.get(), m_library.get(), m_nav.get());
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->setInitialProperties({{QStringLiteral("services"), QVariant::fromValue(m_services.get())}});
        m_engine->load(QUrl(QStringLiteral("qrc:/Kavrel/Main.qml")));
        QVERIFY(window());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QTRY_VERIFY(find("shell"));
    }

    // The pattern matches any text, so every warning a test function prints fails it.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void cleanup()
    {
        if (screen() && screen()->isVisible()) {
            // Emits the screen's own close signal, then waits until the item is gone before the
            // pane is closed.
            QMetaObject::invokeMethod(screen(), "closeRequested");
            QTRY_VERIFY(!screen());
        }
        m_nav->closePane();
    }

    void namesKeysAndEscape_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("wide") << 1280 << 800;
        QTest::newRow("narrow") << 420 << 860;
    }

    void namesKeysAndEscape()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        listen(width, height, m_music.at(1));
        QCOMPARE(model()->order(), m_music);
        QCOMPARE(model()->currentId(), m_music.at(1));
        // Checked again after Escape, when the session must be inactive.
        QVERIFY(m_services->mediaSession()->active());

        const QList<std::pair<const char *, QString>> names{
            {"nowPlayingCollapse", QStringLiteral("Свернуть")},
            {"nowPlayingShuffle", QStringLiteral("Перемешать")},
            {"nowPlayingPrevious", QStringLiteral("Предыдущее")},
            {"nowPlayingPlay", QStringLiteral("Играть")},
            {"nowPlayingNext", QStringLiteral("Следующее")},
            {"nowPlayingRepeat", QStringLiteral("Повтор")},
            {"nowPlayingMark", QStringLiteral("Отметить момент")},
            {"nowPlayingMomentLink", QStringLiteral("Ссылка на момент")},
            {"nowPlayingSleep", QStringLiteral("Таймер сна")},
        };
        for (const auto &[object, name] : names)
            QCOMPARE(nameOf(find(object)), name);

        // The keys: Space plays and pauses, the arrows seek.
        PlayerController *c = controller();
        // The spy is created after attaching, so it records only the scripts the following keys
        // send.
        c->setAttached(true);
        QSignalSpy scripts(c, &PlayerController::script);
        QTest::keyClick(window(), Qt::Key_Space);
        // A fake report of playing at 20 s: the play button now reads "Пауза", and since no later
        // report arrives, Right and Left both seek 5 s from 20, giving seek(25) and seek(15).
        c->handle(QStringLiteral(R"({"state":1,"time":20})"));
        QCOMPARE(nameOf(find("nowPlayingPlay")), QStringLiteral("Пауза"));
        QTest::keyClick(window(), Qt::Key_Right);
        QTest::keyClick(window(), Qt::Key_Left);
        QStringList sent;
        for (const auto &args : scripts)
            sent << args.at(0).toString();
        QCOMPARE(sent,
            (QStringList{
                QStringLiteral("cmd(\"playVideo\")"), QStringLiteral("seek(25)"), QStringLiteral("seek(15)")}));

        // Tab reaches the controls.
        QTest::keyClick(window(), Qt::Key_Tab);
        QCOMPARE(window()->activeFocusItem(), find("nowPlayingCollapse"));
        QTest::keyClick(window(), Qt::Key_Tab);
        // The first Tab lands on the collapse button, the second on the more button.
        QCOMPARE(window()->activeFocusItem(), find("nowPlayingMore"));
        // Going round stays on the screen: back from the first control is its last one.
        QTest::keyClick(window(), Qt::Key_Backtab, Qt::ShiftModifier);
        // Two steps back from the more button pass the collapse button and wrap to the last
        // control, a row titled with a fixture video's name, still inside the screen.
        QTest::keyClick(window(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(screen()->isAncestorOf(window()->activeFocusItem()));
        QCOMPARE(nameOf(window()->activeFocusItem()), QStringLiteral("Ambient piano for focus"));
        QTest::keyClick(window(), Qt::Key_Tab);
        QCOMPARE(window()->activeFocusItem(), find("nowPlayingCollapse"));

        // A row of "Далее" plays its video.
        QMetaObject::invokeMethod(find("nowPlayingNext"), "activate");
        // Next moves the current item from m_music[1] to m_music[2].
        QCOMPARE(model()->currentId(), m_music.at(2));

        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!screen());
        QVERIFY(!m_services->mediaSession()->active());
        QVERIFY(m_before);
        // QTRY because focus returns once the screen has gone, not at the key press.
        QTRY_VERIFY(window()->activeFocusItem() == m_before);
    }

    // The sleep timer closes the screen even under its own open menu, which closes with it.
    void sleepClosesUnderAMenu()
    {
        listen(1280, 800, m_music.at(0));
        // With a 1 ms minute, the 15-minute sleep set below runs out well within QTRY's wait.
        model()->setMinute(std::chrono::milliseconds(1));
        // Opens the sleep menu anchored at its button; exactly one menu must then be open.
        model()->sleepMenu(find("nowPlayingSleep"));
        QTRY_COMPARE(openMenus(), 1);
        model()->setSleep(15);
        QTRY_VERIFY(!screen());
        // The menu must close along with the screen it belonged to.
        QTRY_COMPARE(openMenus(), 0);
    }
};

QTEST_MAIN(TestNowPlayingWindow)
#include "tst_nowplayingwindow.moc"
