#include "core/Link.h"
#include "shell/ShellController.h"
#include "support/WindowFixture.h"

#include <QAccessible>
#include <QTest>

// The settings screen in the whole window, opened as the shell opens it: a sheet in a wide window,
// a page in a narrow one. Its rows are there under the names a screen reader hears, a theme option
// changes the stored theme, and it closes again. Any QML warning fails the run.
class TestSettingsWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_w;

    // The screen on view: the one inside the sheet or on the page.
    QQuickItem *screen() const
    {
        for (QQuickItem *item : m_w->window()->findChildren<QQuickItem *>(u"settingsScreen"_qs))
            if (item->isVisible())
                return item;
        return nullptr;
    }

    static QAccessibleInterface *accessible(QQuickItem *item) { return QAccessible::queryAccessibleInterface(item); }

    // The visible items under `root` that a screen reader hears under `name`.
    static QList<QQuickItem *> named(QQuickItem *root, const QString &name)
    {
        QList<QQuickItem *> found;
        if (!root->isVisible())
            return found;
        QAccessibleInterface *iface = accessible(root);
        if (iface && iface->text(QAccessible::Name) == name)
            found.append(root);
        for (QQuickItem *child : root->childItems())
            found += named(child, name);
        return found;
    }

    static QQuickItem *one(QQuickItem *root, const QString &name, QAccessible::Role role)
    {
        for (QQuickItem *item : named(root, name))
            if (accessible(item)->role() == role)
                return item;
        return nullptr;
    }

    void typeText(const char *text)
    {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(m_w->window(), *c);
    }

    void openAt(int width)
    {
        // The closed page waits off the edge whatever the window's width: it does not cross the
        // window (taking its clicks) when the width changes.
        QTRY_VERIFY(!m_w->find("settingsPage")->isVisible());
        m_w->window()->resize(width, 860);
        QTRY_COMPARE(m_w->find("shell")->width(), double(width));
        QVERIFY(!m_w->find("settingsPage")->isVisible());
        m_w->window()->findChild<ShellController *>()->openSettings();
        QTRY_VERIFY(screen());
        // Opened: the keyboard is in the screen (a sheet hands it over once it has risen).
        QTRY_VERIFY(screen()->isAncestorOf(m_w->window()->activeFocusItem()) || screen()->hasActiveFocus());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_w = std::make_unique<WindowFixture>();
        m_w->prefs()->setNearby(false);
        for (const char *url : {"https://vimeo.com/2001", "https://vimeo.com/2002", "https://vimeo.com/2003"})
            m_w->library()->add(*Link::parse(QString::fromLatin1(url)));
        QVERIFY(m_w->open());
        QTRY_VERIFY(m_w->find("shell"));
    }

    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void cleanup() { m_w->prefs()->setThemeMode(ThemeMode::light); }

    void rowsAndTheme_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("close");
        QTest::addRow("wide: a sheet") << 1280 << u"Закрыть"_qs;
        QTest::addRow("narrow: a page") << 420 << u"Назад"_qs;
    }
    void rowsAndTheme()
    {
        QFETCH(int, width);
        QFETCH(QString, close);
        openAt(width);
        QQuickItem *screen = this->screen();
        QCOMPARE(accessible(screen)->text(QAccessible::Name), u"Настройки"_qs);
        QCOMPARE(accessible(screen)->role(), QAccessible::Pane);

        const struct
        {
            QString name;
            QAccessible::Role role;
        } controls[] = {
            {close, QAccessible::Button},
            {u"Авто"_qs, QAccessible::RadioButton},
            {u"Светлая"_qs, QAccessible::RadioButton},
            {u"Тёмная"_qs, QAccessible::RadioButton},
            // Each language in its own words (on screen RU, EN, UK).
            {u"Русский"_qs, QAccessible::RadioButton},
            {u"English"_qs, QAccessible::RadioButton},
            {u"Українська"_qs, QAccessible::RadioButton},
            {u"Тема"_qs, QAccessible::Grouping},
            {u"Язык"_qs, QAccessible::Grouping},
            {u"Раскладывать само"_qs, QAccessible::CheckBox},
            {u"Принимать с других устройств"_qs, QAccessible::CheckBox},
            {u"Разложить заново"_qs, QAccessible::Button},
            {u"Отправить файлы на устройство"_qs, QAccessible::Button},
            {u"Сохранить копию"_qs, QAccessible::Button},
            {u"Загрузить из копии"_qs, QAccessible::Button},
            {u"Статистика"_qs, QAccessible::Button},
            {u"Имя этого устройства"_qs, QAccessible::EditableText},
        };
        for (const auto &control : controls)
            QVERIFY2(one(screen, control.name, control.role), qPrintable(control.name));
        // Without an update service the check answers at once.
        QTRY_VERIFY(one(screen, u"Установлена последняя версия"_qs, QAccessible::StaticText));
        QCOMPARE(accessible(one(screen, u"Сохранить копию"_qs, QAccessible::Button))->text(QAccessible::Description),
            u"3 материала"_qs);
        QVERIFY(!accessible(one(screen, u"Принимать с других устройств"_qs, QAccessible::CheckBox))->state().checked);

        WindowFixture::press(one(screen, u"Тёмная"_qs, QAccessible::RadioButton));
        QCOMPARE(m_w->prefs()->themeMode(), ThemeMode::dark);
        QTRY_VERIFY(accessible(one(screen, u"Тёмная"_qs, QAccessible::RadioButton))->state().checked);
        QVERIFY(!accessible(one(screen, u"Светлая"_qs, QAccessible::RadioButton))->state().checked);

        WindowFixture::press(one(screen, close, QAccessible::Button));
        QTRY_VERIFY(!this->screen());
    }

    // The page of a narrow window turns into the sheet when the window grows wide, with the keyboard
    // in it; closing the sheet leaves nothing behind.
    void pageBecomesSheet()
    {
        openAt(420);
        QQuickItem *page = m_w->find("settingsPage");
        QVERIFY(page->isAncestorOf(screen()));
        m_w->window()->resize(1280, 860);
        QTRY_VERIFY(!page->isVisible());
        QTRY_VERIFY(screen() && !page->isAncestorOf(screen()));
        QTRY_VERIFY(screen()->isAncestorOf(m_w->window()->activeFocusItem()));
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QTRY_VERIFY(!screen());
        QVERIFY(!page->isVisible());
    }

    // The keyboard: Tab reaches the options, the arrows move the choice, Escape closes.
    void keyboard()
    {
        openAt(1280);
        QQuickItem *screen = this->screen();
        QQuickItem *dark = one(screen, u"Тёмная"_qs, QAccessible::RadioButton);
        dark->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_w->window(), Qt::Key_Space);
        QCOMPARE(m_w->prefs()->themeMode(), ThemeMode::dark);
        QTest::keyClick(m_w->window(), Qt::Key_Left);
        QCOMPARE(m_w->prefs()->themeMode(), ThemeMode::light);
        QTest::keyClick(m_w->window(), Qt::Key_Left);
        QCOMPARE(m_w->prefs()->themeMode(), ThemeMode::system);
        // The first option has none before it.
        QTest::keyClick(m_w->window(), Qt::Key_Left);
        QCOMPARE(m_w->prefs()->themeMode(), ThemeMode::system);
        QTest::keyClick(m_w->window(), Qt::Key_Right);
        QCOMPARE(m_w->prefs()->themeMode(), ThemeMode::light);
        QVERIFY(one(screen, u"Светлая"_qs, QAccessible::RadioButton)->hasActiveFocus());

        QTest::keyClick(m_w->window(), Qt::Key_Tab);
        QTest::keyClick(m_w->window(), Qt::Key_Tab);
        QCOMPARE(accessible(m_w->window()->activeFocusItem())->text(QAccessible::Name), u"Авто"_qs);
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QTRY_VERIFY(!this->screen());
    }

    // The device name is stored when the user presses Enter in its field; tabbing through the
    // field, with or without typing, stores nothing, so the computer's later renames still show.
    void deviceNameStoredOnEnter()
    {
        m_w->prefs()->setNearbyName({});
        openAt(1280);
        QQuickItem *field = one(screen(), u"Имя этого устройства"_qs, QAccessible::EditableText);
        QVERIFY(field);
        field->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_w->window(), Qt::Key_Tab);
        QVERIFY(!field->hasActiveFocus());
        QCOMPARE(m_w->prefs()->nearbyName(), QString());

        field->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_w->window(), Qt::Key_A, Qt::ControlModifier);
        typeText("Kitchen");
        QTest::keyClick(m_w->window(), Qt::Key_Tab);
        QCOMPARE(m_w->prefs()->nearbyName(), QString());

        field->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_w->window(), Qt::Key_A, Qt::ControlModifier);
        typeText(" Kitchen ");
        QTest::keyClick(m_w->window(), Qt::Key_Return);
        QCOMPARE(m_w->prefs()->nearbyName(), u"Kitchen"_qs);

        m_w->prefs()->setNearbyName({});
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QTRY_VERIFY(!this->screen());
    }
};

QTEST_MAIN(TestSettingsWindow)
#include "tst_settingswindow.moc"
