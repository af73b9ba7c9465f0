#include "library/VideoListModel.h"
#include "search/SearchController.h"
#include "search/SearchQuery.h"
#include "search/SearchRequest.h"
#include "support/WindowFixture.h"

#include <QQmlContext>
#include <QQmlExpression>
#include <QTest>

// The search tab in the real window: Ctrl+F, typing, the results and the line above them, the
// keyboard in the field, a search another screen asks for, the suggestion chips, both layouts and
// both themes. Any QML warning fails the run.
class TestSearchScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_w;

    QQuickItem *focused() const { return m_w->window()->activeFocusItem(); }
    QQuickItem *field() const { return m_w->find("searchField"); }
    QQuickItem *screen() const
    {
        QQuickItem *loader = m_w->find("searchView");
        return loader ? loader->property("item").value<QQuickItem *>() : nullptr;
    }
    SearchController *controller() const
    {
        return screen() ? screen()->property("controller").value<SearchController *>() : nullptr;
    }
    VideoListModel *results() const
    {
        return screen() ? screen()->property("results").value<VideoListModel *>() : nullptr;
    }
    SearchRequest *request() const
    {
        return m_w->engine()->singletonInstance<SearchRequest *>(qmlTypeId("Kavrel", 1, 0, "SearchRequest"));
    }

    QStringList shownTexts() const { return WindowFixture::texts(screen()); }

    int expected(const QString &query) const
    {
        QList<const Video *> videos;
        for (const auto &video : m_w->library()->videos())
            videos.append(video.get());
        return int(searchLocal(videos, query).size());
    }

    // Types text as the keyboard would (one key event per character, with its text).
    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, m_w->window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    void enterSearch()
    {
        QTest::keyClick(m_w->window(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(screen());
        QTRY_VERIFY(field() && field()->hasActiveFocus());
    }

    void leaveSearch()
    {
        m_w->nav()->go(AppTab::library);
        QTRY_VERIFY(!screen());
    }

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void initTestCase()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_w = std::make_unique<WindowFixture>(
            WindowFixture::Options{.library = QStringLiteral("screenshots/kavrel-library.json"), .handOvers = true});
        QVERIFY(m_w->ready());
        const auto &videos = m_w->library()->videos();
        for (int i = 0; i < 5; ++i)
            m_w->library()->setTags(videos[size_t(i)]->id, {QStringLiteral("монтаж")});
        QVERIFY(m_w->open());
        QTRY_VERIFY(m_w->find("shell"));
        QVERIFY(!m_w->find("searchView") || !screen());
    }

    void typeAndFind()
    {
        enterSearch();
        QCOMPARE(WindowFixture::nameOf(field()), QStringLiteral("Название, автор, заметка, #тег"));
        QVERIFY(shownTexts().contains(QStringLiteral("Поиск")));
        // Suggestions first: categories and the tag set above.
        QVERIFY(shownTexts().contains(QStringLiteral("Категории")));
        QVERIFY(shownTexts().contains(QStringLiteral("#монтаж")));
        type(QStringLiteral("пере"));
        const int n = expected(QStringLiteral("пере"));
        QVERIFY(n > 0);
        QTRY_COMPARE(results()->count(), n);
        QVERIFY(shownTexts().contains(QStringLiteral("Найдено: %1").arg(n)));
        QVERIFY(!shownTexts().contains(QStringLiteral("Категории")));
        type(QStringLiteral("ходzz"));
        QTRY_COMPARE(results()->count(), 0);
        QVERIFY(shownTexts().contains(QStringLiteral("По словам ничего не нашлось")));
        leaveSearch();
    }

    // Escape empties the field, then moves on; Down goes to the first result; the clear button
    // has a name and empties the field.
    void keyboard()
    {
        enterSearch();
        type(QStringLiteral("color"));
        QTRY_VERIFY(results()->count() > 0);
        QTest::keyClick(m_w->window(), Qt::Key_Down);
        QTRY_VERIFY(focused() && focused() != field());
        QCOMPARE(focused()->property("index").toInt(), 0);
        field()->forceActiveFocus();
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QCOMPARE(field()->property("text").toString(), QString());
        QVERIFY(field()->hasActiveFocus());
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QTRY_VERIFY(!field()->hasActiveFocus());
        QVERIFY(focused());
        QVERIFY(!WindowFixture::nameOf(focused()).isEmpty());

        field()->forceActiveFocus();
        type(QStringLiteral("x"));
        // Tab from the field reaches the clear button, named.
        QTest::keyClick(m_w->window(), Qt::Key_Tab);
        QCOMPARE(WindowFixture::nameOf(focused()), QStringLiteral("Очистить"));
        QTest::keyClick(m_w->window(), Qt::Key_Space);
        QTRY_COMPARE(field()->property("text").toString(), QString());
        leaveSearch();
    }

    // Enter records the search at once; the next visit starts empty.
    void submitAndComeBack()
    {
        m_w->prefs()->clearRecentSearches();
        enterSearch();
        type(QStringLiteral("монтаж"));
        QTest::keyClick(m_w->window(), Qt::Key_Return);
        QCOMPARE(m_w->prefs()->recentSearches(), QStringList{QStringLiteral("монтаж")});
        leaveSearch();
        enterSearch();
        QCOMPARE(field()->property("text").toString(), QString());
        QVERIFY(shownTexts().contains(QStringLiteral("Недавние")));
        leaveSearch();
    }

    // A tag tapped elsewhere: the text waits for the view, which shows it with its results.
    void requestFromAnotherScreen()
    {
        request()->setText(QStringLiteral("#монтаж"));
        m_w->nav()->go(AppTab::search);
        QTRY_VERIFY(screen());
        QTRY_COMPARE(field()->property("text").toString(), QStringLiteral("#монтаж"));
        QVERIFY(!request()->pending());
        QTRY_COMPARE(results()->count(), 5);
        // While the view shows, a request replaces the text at once.
        request()->setText(QStringLiteral("color"));
        QCOMPARE(field()->property("text").toString(), QStringLiteral("color"));
        QCOMPARE(results()->count(), expected(QStringLiteral("color")));
        leaveSearch();
    }

    void layoutsAndThemes()
    {
        enterSearch();
        for (const QString &text : {QString(), QStringLiteral("пере")}) {
            field()->setProperty("text", text);
            for (const QSize size : {QSize(1280, 800), QSize(420, 860)}) {
                m_w->window()->resize(size);
                QTRY_COMPARE(screen()->width() > 0, true);
                for (ThemeMode mode : {ThemeMode::dark, ThemeMode::light}) {
                    m_w->prefs()->setThemeMode(mode);
                    QTest::qWait(50);
                }
            }
            m_w->prefs()->setView(LibraryView::list);
            QTest::qWait(50);
            m_w->prefs()->setView(LibraryView::grid);
        }
        m_w->window()->resize(1280, 800);
        leaveSearch();
    }

    void cleanupTestCase() { m_w->close(); }
};

QTEST_MAIN(TestSearchScreen)
#include "tst_searchscreenwindow.moc"
