#include "core/L10n.h"
#include "library/VideoListModel.h"
#include "overlays/Notice.h"
#include "support/WindowFixture.h"

#include <QPointer>
#include <QTest>
#include <functional>

// The video commands in the real window: the context menu from a right click and from the menu
// key, the delete's confirmation and its notice whose button brings the video back. Any QML
// warning fails the run.
class TestVideoActionsWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_w;

    QQuickItem *focused() const { return m_w->window()->activeFocusItem(); }

    // A shown item by object name or, with `named`, by the name a screen reader is given.
    static QQuickItem *findIn(QQuickItem *item, const QString &name, bool named)
    {
        if (!item->isVisible())
            return nullptr;
        if (named ? WindowFixture::nameOf(item) == name : item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = findIn(child, name, named))
                return found;
        return nullptr;
    }
    QQuickItem *find(const QString &name) const { return findIn(m_w->window()->contentItem(), name, false); }
    QQuickItem *named(const QString &name) const { return findIn(m_w->window()->contentItem(), name, true); }
    // The card of a video, once the grid has dealt it.
    QQuickItem *card(const QString &id) const
    {
        std::function<QQuickItem *(QQuickItem *)> search = [&](QQuickItem *item) -> QQuickItem * {
            if (item->isVisible() && item->property("videoId").toString() == id && item->width() > 0)
                return item;
            for (QQuickItem *child : item->childItems())
                if (QQuickItem *found = search(child))
                    return found;
            return nullptr;
        };
        return search(m_w->window()->contentItem());
    }
    void click(QQuickItem *item, Qt::MouseButton button = Qt::LeftButton)
    {
        QVERIFY(item && item->isVisible());
        m_w->click(item, button);
    }
    QString firstId() const { return m_w->library()->videos().front()->id; }
    QStringList ids() const
    {
        QStringList out;
        for (const auto &video : m_w->library()->videos())
            out << video->id;
        return out;
    }

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void initTestCase()
    {
        m_w = std::make_unique<WindowFixture>(WindowFixture::Options{
            .library = QStringLiteral("screenshots/kavrel-library.json"), .language = {}, .handOvers = true});
        QVERIFY(m_w->open(QSize(1280, 800)));
        QTRY_VERIFY(find(QStringLiteral("shell")));
        QTRY_VERIFY(card(firstId()));
        QTest::qWait(600);
    }

    // A right click on a card opens its menu with the focus on "Открыть"; the favourite row
    // chosen from the keyboard marks the video.
    void rightClickOpensTheMenu()
    {
        const QString id = firstId();
        const bool favorite = m_w->library()->byId(id)->isFavorite;
        click(card(id), Qt::RightButton);
        QTRY_COMPARE(WindowFixture::nameOf(focused()), ::tr(QStringLiteral("Открыть")));
        QTest::keyClick(m_w->window(), Qt::Key_Down);
        QTest::keyClick(m_w->window(), Qt::Key_Down);
        QCOMPARE(WindowFixture::nameOf(focused()),
            ::tr(favorite ? QStringLiteral("Убрать из избранного") : QStringLiteral("В избранное")));
        QTest::keyClick(m_w->window(), Qt::Key_Return);
        QTRY_COMPARE(m_w->library()->byId(id)->isFavorite, !favorite);
        QTRY_VERIFY(!named(::tr(QStringLiteral("Открыть"))));
    }

    // The menu key on the current card opens the same menu; Escape closes it and the focus goes
    // back to the card.
    void menuKeyOnTheCard()
    {
        QQuickItem *target = card(firstId());
        target->forceActiveFocus(Qt::TabFocusReason);
        QTRY_COMPARE(focused(), target);
        QTest::keyClick(m_w->window(), Qt::Key_Menu);
        QTRY_COMPARE(WindowFixture::nameOf(focused()), ::tr(QStringLiteral("Открыть")));
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QTRY_COMPARE(focused(), target);
    }

    // "Удалить" (the menu's last row, End from the keyboard) asks first; the notice's "Вернуть"
    // brings the video back to its row.
    void deleteAndBringBack()
    {
        const QStringList before = ids();
        const QString id = before.value(1);
        QTRY_VERIFY(card(id));
        click(card(id), Qt::RightButton);
        QTRY_COMPARE(WindowFixture::nameOf(focused()), ::tr(QStringLiteral("Открыть")));
        QTest::keyClick(m_w->window(), Qt::Key_End);
        QCOMPARE(WindowFixture::nameOf(focused()), ::tr(QStringLiteral("Удалить")));
        QTest::keyClick(m_w->window(), Qt::Key_Return);
        QTRY_VERIFY(named(::tr(QStringLiteral("Удалить видео?"))));
        QTRY_VERIFY(find(QStringLiteral("confirmAction")));
        QTest::qWait(400);
        click(find(QStringLiteral("confirmAction")));
        QTRY_VERIFY(!m_w->library()->byId(id));
        QTRY_VERIFY(find(QStringLiteral("noticeAction")));
        QCOMPARE(WindowFixture::nameOf(find(QStringLiteral("noticeAction"))), ::tr(QStringLiteral("Вернуть")));
        QTest::qWait(600);
        click(find(QStringLiteral("noticeAction")));
        QTRY_COMPARE(ids(), before);
        QTRY_VERIFY(card(id));
    }

    // The delete's notice stays while the pointer rests on it, however long, and leaves in its
    // time once the pointer goes.
    void noticeStaysWhileThePointerRests()
    {
        const QStringList before = ids();
        auto *actions = m_w->engine()->singletonInstance<QObject *>(qmlTypeId("Kavrel", 1, 0, "VideoActions"));
        QVERIFY(QMetaObject::invokeMethod(actions, "remove", Q_ARG(QQuickItem *, find(QStringLiteral("shell"))),
            Q_ARG(QStringList, before.mid(0, 1))));
        QTRY_VERIFY(find(QStringLiteral("confirmAction")));
        QTest::qWait(400);
        click(find(QStringLiteral("confirmAction")));
        QTRY_VERIFY(find(QStringLiteral("noticeAction")));
        const QPointer<QQuickItem> banner = Notice::current();
        QVERIFY(banner);
        QTest::qWait(600);
        const QPointF over = banner->mapToScene(QPointF(12, banner->height() / 2));
        QTest::mouseMove(m_w->window(), over.toPoint());
        QTest::qWait(Notice::actionDurationMs + 1000);
        QVERIFY(banner);
        QCOMPARE(Notice::current(), banner.data());
        QVERIFY(!banner->property("leaving").toBool());
        QTest::mouseMove(m_w->window(), QPoint(m_w->window()->width() / 2, m_w->window()->height() - 20));
        QTRY_VERIFY_WITH_TIMEOUT(!Notice::current(), Notice::actionDurationMs + 3000);
        QVERIFY(QMetaObject::invokeMethod(actions, "undoDelete", Q_ARG(QQuickItem *, find(QStringLiteral("shell")))));
        QTRY_COMPARE(ids(), before);
    }

    // Delete on a focused card asks first, the keyboard on "Отмена" (Enter keeps the video); once
    // confirmed the focus goes to the next card, and Ctrl+Z brings it to the video back again.
    void deleteKeyOnACard()
    {
        const QStringList before = ids();
        const QString id = before.value(2);
        QTRY_VERIFY(card(id));
        card(id)->forceActiveFocus(Qt::TabFocusReason);
        QTRY_COMPARE(focused(), card(id));
        QTest::keyClick(m_w->window(), Qt::Key_Delete);
        QTRY_VERIFY(find(QStringLiteral("confirmAction")));
        QTRY_COMPARE(focused() ? focused()->objectName() : QString(), QStringLiteral("confirmCancel"));
        // The sheet is a dialog named by its question.
        QQuickItem *dialog = focused();
        const auto role = [](QQuickItem *item) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
            return iface ? iface->role() : QAccessible::NoRole;
        };
        while (dialog && role(dialog) != QAccessible::Dialog)
            dialog = dialog->parentItem();
        QVERIFY(dialog);
        QCOMPARE(WindowFixture::nameOf(dialog), ::tr(QStringLiteral("Удалить видео?")));
        QTest::qWait(400);
        QTest::keyClick(m_w->window(), Qt::Key_Return);
        QTRY_VERIFY(!find(QStringLiteral("confirmAction")));
        QCOMPARE(ids(), before);
        QTRY_COMPARE(focused(), card(id));

        QTest::keyClick(m_w->window(), Qt::Key_Delete);
        QTRY_VERIFY(find(QStringLiteral("confirmAction")));
        QTest::qWait(400);
        click(find(QStringLiteral("confirmAction")));
        QTRY_VERIFY(!m_w->library()->byId(id));
        QTRY_VERIFY(focused() && focused()->property("videoId").isValid());
        QTRY_COMPARE(focused()->property("videoId").toString(), before.value(3));
        QVERIFY(focused()->isVisible());

        QTest::keyClick(m_w->window(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(ids(), before);
        QTRY_COMPARE(focused() ? focused()->property("videoId").toString() : QString(), id);
    }

    // Ctrl+Z in the window takes back every delete of the run, the latest first.
    void shortcutBringsBack()
    {
        const QStringList before = ids();
        auto *actions = m_w->engine()->singletonInstance<QObject *>(qmlTypeId("Kavrel", 1, 0, "VideoActions"));
        QVERIFY(actions);
        // Two deletes in a row, the second of two videos at once.
        const QList<QStringList> deletes{before.mid(1, 1), before.mid(2, 2)};
        for (const QStringList &doomed : deletes) {
            QVERIFY(QMetaObject::invokeMethod(actions, "remove",
                Q_ARG(QQuickItem *, find(QStringLiteral("shell"))), Q_ARG(QStringList, doomed)));
            QTRY_VERIFY(find(QStringLiteral("confirmAction")));
            QTest::qWait(400);
            click(find(QStringLiteral("confirmAction")));
            QTRY_VERIFY(!m_w->library()->byId(doomed.first()));
            QTRY_VERIFY(!find(QStringLiteral("confirmAction")));
        }
        QCOMPARE(int(m_w->library()->videos().size()), before.size() - 3);
        find(QStringLiteral("shell"))->forceActiveFocus();
        QTest::keyClick(m_w->window(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(int(m_w->library()->videos().size()), before.size() - 1);
        QVERIFY(!m_w->library()->byId(before[1]));
        QTest::keyClick(m_w->window(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(ids(), before);
        QTest::keyClick(m_w->window(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ids(), before);
    }
};

QTEST_MAIN(TestVideoActionsWindow)
#include "tst_videoactionswindow.moc"
