/*
 * Drives the video commands in the real main window at 1280×800 over the fixture library. Tests
 * share state in order. The first test flips the first video's favourite mark. The delete test
 * removes the second video and restores it. The shortcut test removes the third and fourth videos
 * and takes the removal back with Ctrl+Z. Helpers walk the visible item tree to find items by
 * objectName, by accessible name, or by a card's videoId.
 */
#include "app/AppServices.h"
#include "core/L10n.h"
#include "data/IncomingShares.h"
#include "library/VideoListModel.h"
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

// The video commands in the real window: the context menu from a right click and from the menu
// key, the delete's confirmation and its notice whose button brings the video back. Any QML
// warning fails the run.
class TestVideoActionsWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<Library> m_library;
    std::unique_ptr<Nav> m_nav;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<IncomingShares> m_incoming;
    std::unique_ptr<QQmlApplicationEngine> m_engine;

    // Null if Main.qml failed to load; the helpers dereference it without checking.
    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(m_engine->rootObjects().value(0)); }
    QQuickItem *focused() const { return window()->activeFocusItem(); }

    static QString nameOf(QQuickItem *item)
    {
        QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return iface ? iface->text(QAccessible::Name) : QString();
    }
    // A shown item by object name or, with `named`, by the name a screen reader is given.
    static QQuickItem *findIn(QQuickItem *item, const QString &name, bool named)
    {
        if (!item->isVisible())
            return nullptr;
        if (named ? nameOf(item) == name : item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = findIn(child, name, named))
                return found;
        return nullptr;
    }
    QQuickItem *find(const QString &name) const { return findIn(window()->contentItem(), name, false); }
    QQuickItem *named(const QString &name) const { return findIn(window()->contentItem(), name, true); }
    // The card of a video, once the grid has dealt it.
    QQuickItem *card(const QString &id) const
    {
        // Held in std::function so the lambda can call itself; id is captured by reference.
        std::function<QQuickItem *(QQuickItem *)> search = [&](QQuickItem *item) -> QQuickItem * {
            // Zero width leaves out delegates that are not laid out yet.
            if (item->isVisible() && item->property("videoId").toString() == id && item->width() > 0)
                return item;
            for (QQuickItem *child : item->childItems())
                if (QQuickItem *found = search(child))
                    return found;
            return nullptr;
        };
        return search(window()->contentItem());
    }
    static QPoint centreOf(QQuickItem *item)
    {
        // The scene point doubles as the window position for QTest's mouse events.
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    void click(QQuickItem *item, Qt::MouseButton button = Qt::LeftButton)
    {
        QVERIFY(item && item->isVisible());
        QTest::mouseClick(window(), button, {}, centreOf(item));
    }
    // Needs a non-empty library, because front() on an empty one is undefined.
    QString firstId() const { return m_library->videos().front()->id; }
    QStringList ids() const
    {
        QStringList out;
        for (const auto &video : m_library->videos())
            out << video->id;
        return out;
    }

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qml_register_types_Kavrel();
        const QString libraryFile = m_dir.filePath(QStringLiteral("kavrel-library.json"));
        QVERIFY(QFile::copy(fixturePath(QStringLiteral("screenshots/kavrel-library.json")), libraryFile));
        // Sets owner read and write on the copy, since it may carry the fixture's permissions and
        // the library saves to this file.
        QFile::setPermissions(libraryFile, QFile::ReadOwner | QFile::WriteOwner);
        m_prefs.reset(Prefs::load(m_dir.filePath(QStringLiteral("settings.ini"))));
        m_prefs->setOnboarded(true);
        m_library = std::make_unique<Library>(libraryFile);
        m_library->setSaveDelay(std::chrono::hours(1));
        QCoro::waitFor(m_library->load());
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
        // Resized before exposure, so the grid lays its cards out once at the final size.
        window()->resize(1280, 800);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QTRY_VERIFY(find(QStringLiteral("shell")));
        // Any click waits until the first card is laid out with a width.
        QTRY_VERIFY(card(firstId()));
        QTest::qWait(600);
    }

    // A right click on a card opens its menu with the focus on "Открыть"; the favourite row
    // chosen from the keyboard marks the video.
    void rightClickOpensTheMenu()
    {
        const QString id = firstId();
        // Reads the current mark, so the test expects it to flip whichever way it starts.
        const bool favorite = m_library->byId(id)->isFavorite;
        click(card(id), Qt::RightButton);
        QTRY_COMPARE(nameOf(focused()), ::tr(QStringLiteral("Открыть")));
        QTest::keyClick(window(), Qt::Key_Down);
        // Two Downs from "Открыть" land on the favourite row; its label names the action that the
        // current mark allows.
        QTest::keyClick(window(), Qt::Key_Down);
        QCOMPARE(
            nameOf(focused()), ::tr(favorite ? QStringLiteral("Убрать из избранного") : QStringLiteral("В избранное")));
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_COMPARE(m_library->byId(id)->isFavorite, !favorite);
        // The menu counts as closed once no visible item is named "Открыть".
        QTRY_VERIFY(!named(::tr(QStringLiteral("Открыть"))));
    }

    // The menu key on the current card opens the same menu; Escape closes it and the focus goes
    // back to the card.
    void menuKeyOnTheCard()
    {
        QQuickItem *target = card(firstId());
        // A tab reason, so the card takes focus as it would from keyboard navigation.
        target->forceActiveFocus(Qt::TabFocusReason);
        QTRY_COMPARE(focused(), target);
        QTest::keyClick(window(), Qt::Key_Menu);
        QTRY_COMPARE(nameOf(focused()), ::tr(QStringLiteral("Открыть")));
        QTest::keyClick(window(), Qt::Key_Escape);
        // Escape must return focus to this same card item.
        QTRY_COMPARE(focused(), target);
    }

    // "Удалить" (the menu's last row, End from the keyboard) asks first; the notice's "Вернуть"
    // brings the video back to its row.
    void deleteAndBringBack()
    {
        const QStringList before = ids();
        // Uses the second video, which leaves the first one's changed mark alone; value(1) is
        // empty if the library has fewer than two videos.
        const QString id = before.value(1);
        QTRY_VERIFY(card(id));
        click(card(id), Qt::RightButton);
        QTRY_COMPARE(nameOf(focused()), ::tr(QStringLiteral("Открыть")));
        // End jumps to the menu's last row.
        QTest::keyClick(window(), Qt::Key_End);
        QCOMPARE(nameOf(focused()), ::tr(QStringLiteral("Удалить")));
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY(named(::tr(QStringLiteral("Удалить видео?"))));
        QTRY_VERIFY(find(QStringLiteral("confirmAction")));
        QTest::qWait(400);
        click(find(QStringLiteral("confirmAction")));
        QTRY_VERIFY(!m_library->byId(id));
        QTRY_VERIFY(find(QStringLiteral("noticeAction")));
        QCOMPARE(nameOf(find(QStringLiteral("noticeAction"))), ::tr(QStringLiteral("Вернуть")));
        QTest::qWait(600);
        click(find(QStringLiteral("noticeAction")));
        // An ordered compare, so the video must return to its old position.
        QTRY_COMPARE(ids(), before);
        QTRY_VERIFY(card(id));
    }

    // Ctrl+Z in the window takes back a delete; with nothing to take back it does nothing.
    void shortcutBringsBack()
    {
        const QStringList before = ids();
        // Reaches the VideoActions QML singleton by its registered id.
        auto *actions = m_engine->singletonInstance<QObject *>(qmlTypeId("Kavrel", 1, 0, "VideoActions"));
        QVERIFY(actions);
        // Asks to remove the third and fourth ids in one call, anchored on the shell item.
        QVERIFY(QMetaObject::invokeMethod(actions, "remove", Q_ARG(QQuickItem *, find(QStringLiteral("shell"))),
            Q_ARG(QStringList, before.mid(2, 2))));
        QTRY_VERIFY(find(QStringLiteral("confirmAction")));
        QTest::qWait(400);
        click(find(QStringLiteral("confirmAction")));
        QTRY_COMPARE(int(m_library->videos().size()), before.size() - 2);
        // Waits for the confirmation to close before the shell takes focus for the shortcut.
        QTRY_VERIFY(!find(QStringLiteral("confirmAction")));
        find(QStringLiteral("shell"))->forceActiveFocus();
        QTest::keyClick(window(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(ids(), before);
        QTest::keyClick(window(), Qt::Key_Z, Qt::ControlModifier);
        // Checked at once: the second Ctrl+Z has nothing to take back, so the list stays as it is.
        QCOMPARE(ids(), before);
    }
};

QTEST_MAIN(TestVideoActionsWindow)
#include "tst_videoactionswindow.moc"
