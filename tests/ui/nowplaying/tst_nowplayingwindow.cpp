#include "nowplaying/NowPlayingModel.h"
#include "player/PlayerPages.h"
#include "support/WindowFixture.h"

#include <QSignalSpy>
#include <QTest>

// The now-playing screen in the whole window, opened with "Слушать" on a music item's detail
// screen: the names a screen reader hears, the keys, closing with Escape, and the sleep timer
// closing it under its own open menu. Any QML warning fails the run.
class TestNowPlayingWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_w;
    // The library's music, in its order.
    QStringList m_music;
    // What had the keyboard when the screen opened.
    QPointer<QQuickItem> m_before;

    QQuickItem *screen() const { return m_w->find("nowPlaying"); }
    NowPlayingModel *model() const { return screen() ? screen()->findChild<NowPlayingModel *>() : nullptr; }
    PlayerController *controller() const { return model() ? model()->controller() : nullptr; }

    // The first visible item of that name.
    QQuickItem *shown(const char *name) const
    {
        for (QQuickItem *item : m_w->items(QLatin1String(name)))
            if (item->isVisible())
                return item;
        return nullptr;
    }

    int openMenus() const
    {
        int n = 0;
        for (QObject *object : m_w->window()->findChildren<QObject *>())
            if (QByteArray(object->metaObject()->className()).startsWith("GlassMenu")
                && object->property("visible").toBool())
                ++n;
        return n;
    }

    // A music item's detail screen, and "Слушать" on it.
    void listen(int width, int height, const QString &startId)
    {
        m_w->window()->resize(width, height);
        QTRY_COMPARE(m_w->find("shell")->width(), double(width));
        QStringList all;
        for (const auto &video : m_w->library()->videos())
            all << video->id;
        m_w->nav()->openPane(startId, all);
        QTRY_VERIFY(shown("detailListen"));
        m_before = m_w->window()->activeFocusItem();
        QMetaObject::invokeMethod(shown("detailListen"), "activate");
        QTRY_VERIFY(screen() && screen()->isVisible());
        QTRY_COMPARE(screen()->y(), 0.0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The screen around the player is under test here, not the web view (which has its own).
        PlayerPages::setWebViews(false);
        m_w = std::make_unique<WindowFixture>(
            WindowFixture::Options{.library = QStringLiteral("screenshots/kavrel-library.json")});
        QVERIFY(m_w->ready());
        for (const auto &video : m_w->library()->videos())
            if (video->isMusic())
                m_music << video->id;
        QVERIFY(m_music.size() >= 3);
        QVERIFY(m_w->open());
        QTRY_VERIFY(m_w->find("shell"));
    }

    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void cleanup()
    {
        if (screen() && screen()->isVisible()) {
            QMetaObject::invokeMethod(screen(), "closeRequested");
            QTRY_VERIFY(!screen());
        }
        m_w->nav()->closePane();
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
        QVERIFY(m_w->services()->mediaSession()->active());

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
            QCOMPARE(WindowFixture::nameOf(m_w->find(object)), name);

        // The keys: Space plays and pauses, the arrows seek, with Shift as well (as in the detail's
        // player, where the plain arrows page).
        PlayerController *c = controller();
        c->setAttached(true);
        QSignalSpy scripts(c, &PlayerController::script);
        QTest::keyClick(m_w->window(), Qt::Key_Space);
        c->handle(QStringLiteral(R"({"state":1,"time":20})"));
        QCOMPARE(WindowFixture::nameOf(m_w->find("nowPlayingPlay")), QStringLiteral("Пауза"));
        QTest::keyClick(m_w->window(), Qt::Key_Right);
        QTest::keyClick(m_w->window(), Qt::Key_Left);
        QTest::keyClick(m_w->window(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(m_w->window(), Qt::Key_Left, Qt::ShiftModifier);
        QStringList sent;
        for (const auto &args : scripts)
            sent << args.at(0).toString();
        QCOMPARE(sent,
            (QStringList{
                QStringLiteral("cmd(\"playVideo\")"), QStringLiteral("seek(25)"), QStringLiteral("seek(15)"),
                QStringLiteral("seek(25)"), QStringLiteral("seek(15)")}));

        // Tab reaches the controls.
        QTest::keyClick(m_w->window(), Qt::Key_Tab);
        QCOMPARE(m_w->window()->activeFocusItem(), m_w->find("nowPlayingCollapse"));
        QTest::keyClick(m_w->window(), Qt::Key_Tab);
        QCOMPARE(m_w->window()->activeFocusItem(), m_w->find("nowPlayingMore"));
        // Going round stays on the screen: back from the first control is its last one.
        QTest::keyClick(m_w->window(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(m_w->window(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(screen()->isAncestorOf(m_w->window()->activeFocusItem()));
        QCOMPARE(WindowFixture::nameOf(m_w->window()->activeFocusItem()), QStringLiteral("Ambient piano for focus"));
        QTest::keyClick(m_w->window(), Qt::Key_Tab);
        QCOMPARE(m_w->window()->activeFocusItem(), m_w->find("nowPlayingCollapse"));

        // A row of "Далее" plays its video.
        QMetaObject::invokeMethod(m_w->find("nowPlayingNext"), "activate");
        QCOMPARE(model()->currentId(), m_music.at(2));

        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QTRY_VERIFY(!screen());
        QVERIFY(!m_w->services()->mediaSession()->active());
        QVERIFY(m_before);
        QTRY_VERIFY(m_w->window()->activeFocusItem() == m_before);
    }

    // The sleep timer closes the screen even under its own open menu, which closes with it.
    void sleepClosesUnderAMenu()
    {
        listen(1280, 800, m_music.at(0));
        model()->setMinute(std::chrono::milliseconds(1));
        model()->sleepMenu(m_w->find("nowPlayingSleep"));
        QTRY_COMPARE(openMenus(), 1);
        model()->setSleep(15);
        QTRY_VERIFY(!screen());
        QTRY_COMPARE(openMenus(), 0);
    }
};

QTEST_MAIN(TestNowPlayingWindow)
#include "tst_nowplayingwindow.moc"
