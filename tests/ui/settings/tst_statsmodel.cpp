#include "core/L10n.h"
#include "settings/StatsModel.h"
#include "support/WindowFixture.h"

#include <QAbstractItemModelTester>
#include <QQmlContext>
#include <QQmlExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

using Bars = QList<StatsBarList::Bar>;

QStringList labels(const Bars &bars)
{
    QStringList out;
    for (const auto &bar : bars)
        out.append(bar.label);
    return out;
}

QList<int> counts(const Bars &bars)
{
    QList<int> out;
    for (const auto &bar : bars)
        out.append(bar.count);
    return out;
}

} // namespace

// The statistics sheet: what it counts (totals, the week, the watched share, sources and the
// largest categories), how it follows the library while open, and the sheet in the window.
class TestStats : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_w;
    int m_serial = 0;
    DateTime m_now = nowUtc();

    struct Made
    {
        QString host = QStringLiteral("https://example.org/clip/");
        QString key;
        std::chrono::microseconds age{0};
        bool watched = false;
    };

    QString make(const Made &made)
    {
        const auto link = Link::parse(made.host + QString::number(++m_serial));
        auto prepared = Library::prepareAdd(*link, AddOptions{.category = made.key, .select = false});
        prepared.video->isWatched = made.watched;
        prepared.video->createdAt = m_now - made.age;
        return m_w->library()->insertByCreation(std::move(prepared.video))->id;
    }

    void makeMany(int n, const Made &made)
    {
        for (int i = 0; i < n; ++i)
            make(made);
    }

    [[nodiscard]] LibraryStats figures() const
    {
        return LibraryStats::count(*m_w->library(), *m_w->services()->counts(), m_now);
    }

private Q_SLOTS:
    void init()
    {
        m_w = std::make_unique<WindowFixture>();
        m_now = nowUtc();
    }

    void cleanup() { m_w.reset(); }

    void emptyLibrary()
    {
        StatsModel model;
        model.setServices(m_w->services());
        QCOMPARE(model.total(), 0);
        QCOMPARE(model.week(), 0);
        QCOMPARE(model.watchedShare(), QStringLiteral("0%"));
        QCOMPARE(model.sources()->count(), 0);
        QCOMPARE(model.categories()->count(), 0);
    }

    // The watched share is rounded to a whole percentage.
    void watchedShare_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("whole");
        QTest::addColumn<QString>("text");
        QTest::addRow("none of none") << 0 << 0 << "0%";
        QTest::addRow("one of three rounds down") << 1 << 3 << "33%";
        QTest::addRow("two of three rounds up") << 2 << 3 << "67%";
        QTest::addRow("a half-percent rounds up") << 1 << 200 << "1%";
        QTest::addRow("all") << 5 << 5 << "100%";
    }

    void watchedShare()
    {
        QFETCH(int, part);
        QFETCH(int, whole);
        QFETCH(QString, text);
        QCOMPARE(LibraryStats::percent(part, whole), text);
    }

    // Sources by the name shown, the most first; the totals and the watched count of one walk.
    void totalsAndSources()
    {
        makeMany(2, {.host = "https://vimeo.com/", .watched = true});
        makeMany(3, {.host = "https://www.youtube.com/watch?v=clip"});
        makeMany(1, {});
        makeMany(4, {.host = "https://vk.com/video-1_", .watched = true});
        const auto f = figures();
        QCOMPARE(f.total, 10);
        QCOMPARE(f.watched, 6);
        QCOMPARE(labels(f.sources), QStringList({"VK Видео", "YouTube", "Vimeo", "Сайт"}));
        QCOMPARE(counts(f.sources), QList<int>({4, 3, 2, 1}));
        for (const auto &bar : f.sources)
            QVERIFY(bar.icon.isEmpty());

        StatsModel model;
        model.setServices(m_w->services());
        QCOMPARE(model.watchedShare(), QStringLiteral("60%"));
        QCOMPARE(model.sources()->share(0), 1.0);
        QCOMPARE(model.sources()->share(3), 0.25);
    }

    // Added within the last seven whole days: six days and some hours still counts, seven whole
    // days does not; a date ahead of the clock counts as new.
    void weekBoundary_data()
    {
        using namespace std::chrono;
        QTest::addColumn<qint64>("ageMicroseconds");
        QTest::addColumn<bool>("counted");
        const auto age = [](auto d) { return qint64(duration_cast<microseconds>(d).count()); };
        QTest::addRow("just now") << age(0s) << true;
        QTest::addRow("a moment short of seven days") << age(days(7) - 1us) << true;
        QTest::addRow("seven whole days") << age(days(7)) << false;
        QTest::addRow("eight days") << age(days(8)) << false;
        QTest::addRow("an hour ahead of the clock") << age(-1h) << true;
    }

    void weekBoundary()
    {
        QFETCH(qint64, ageMicroseconds);
        QFETCH(bool, counted);
        make({.age = std::chrono::microseconds(ageMicroseconds)});
        QCOMPARE(figures().week, counted ? 1 : 0);
    }

    // The twelve largest categories, the most first; unclassified videos are in none.
    void categoryCap()
    {
        const QStringList builtIn{"sound", "travel", "editing", "color", "food", "sport", "tech", "humor", "people",
            "cinema", "style", "animals", "games"};
        for (int i = 0; i < builtIn.size(); ++i)
            makeMany(20 - i, {.key = builtIn[i]});
        makeMany(14, {.key = "custom:Свадьбы"});
        makeMany(30, {});
        const auto f = figures();
        QCOMPARE(counts(f.categories), QList<int>({20, 19, 18, 17, 16, 15, 14, 14, 13, 12, 11, 10}));
        QCOMPARE(f.categories[0].label, QStringLiteral("Музыка"));
        QVERIFY(labels(f.categories).contains(QStringLiteral("Свадьбы")));
    }

    // A built-in category with its title and glyph; a user's own with its name and no glyph; a
    // key that names no category as itself, with no glyph.
    void categoryRow_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("icon");
        QTest::addRow("built-in") << "sound"
                                  << "Музыка"
                                  << "waveform";
        QTest::addRow("user-made") << "custom:Свадьбы"
                                   << "Свадьбы"
                                   << "";
        QTest::addRow("unknown") << "nonsense"
                                 << "nonsense"
                                 << "";
    }

    void categoryRow()
    {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QFETCH(QString, icon);
        const QString id = make({});
        m_w->library()->edit(id, VideoField::category, [&](Video &v) {
            if (key.startsWith(u"custom:"))
                v.customCategory = key.mid(7);
            else
                v.categoryName = key;
        });
        const auto f = figures();
        QCOMPARE(f.categories.size(), 1);
        QCOMPARE(f.categories[0].label, label);
        QCOMPARE(f.categories[0].icon, icon);
        QCOMPARE(f.categories[0].count, 1);
    }

    // While open it follows the library: changes in one turn are counted once on the next; a
    // language change renames the rows.
    void followsTheLibrary()
    {
        QStringList ids;
        for (int i = 0; i < 6; ++i)
            ids.append(make({.host = "https://vimeo.com/", .key = "food"}));
        StatsModel model;
        model.setServices(m_w->services());
        QAbstractItemModelTester sourcesTester(model.sources());
        QAbstractItemModelTester categoriesTester(model.categories());
        QSignalSpy shares(&model, &StatsModel::watchedShareChanged);
        QSignalSpy totals(&model, &StatsModel::totalChanged);

        for (const QString &id : std::as_const(ids))
            m_w->library()->setWatched(id, true);
        make({.host = "https://www.youtube.com/watch?v=new", .key = "travel"});
        QCOMPARE(shares.count(), 0); // on the next turn
        QCoreApplication::processEvents();
        QCOMPARE(shares.count(), 1);
        QCOMPARE(totals.count(), 1);
        QCOMPARE(model.watchedShare(), QStringLiteral("86%"));
        QCOMPARE(labels(model.sources()->bars()), QStringList({"Vimeo", "YouTube"}));
        QCOMPARE(labels(model.categories()->bars()), QStringList({"Еда", "Путешествия и природа"}));

        m_w->library()->setCategory(ids[0], QStringLiteral("travel"));
        m_w->library()->setCategory(ids[1], QStringLiteral("travel"));
        QCoreApplication::processEvents();
        QCOMPARE(counts(model.categories()->bars()), QList<int>({4, 3}));

        m_w->library()->deleteVideos({ids.begin(), ids.end()});
        QCoreApplication::processEvents();
        QCOMPARE(model.total(), 1);
        QCOMPARE(model.watchedShare(), QStringLiteral("0%"));
        QCOMPARE(labels(model.sources()->bars()), QStringList{"YouTube"});

        L10n::resolve(QStringLiteral("en"));
        QCoreApplication::processEvents();
        QCOMPARE(labels(model.categories()->bars()), QStringList{"Travel & Nature"});
        L10n::resolve(QStringLiteral("ru"));
    }

    // The sheet in the window: the tiles and rows read as a screen reader gives them, "Готово"
    // closes it. Any QML warning fails.
    void sheetInTheWindow()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        makeMany(3, {.host = "https://www.youtube.com/watch?v=w", .key = "sound", .watched = true});
        makeMany(1, {.key = "custom:Свадьбы", .age = std::chrono::days(30)});

        QObject *answer = nullptr;
        openSheet(QSize(1280, 800), answer);
        QVERIFY(answer);
        QQuickItem *sheet = nullptr;
        QTRY_VERIFY((sheet = find("statsSheet")));
        QTest::qWait(600); // the sheet rises

        const auto accessible = [](QQuickItem *item) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
            return iface ? iface->text(QAccessible::Name) + u'/' + iface->text(QAccessible::Description) : QString();
        };
        QStringList tiles;
        for (QQuickItem *tile : find("statsTiles")->childItems())
            tiles.append(accessible(tile));
        QCOMPARE(tiles, QStringList({"4 всего/", "3 за неделю/", "75% просмотрено/"}));
        QStringList rows;
        for (QQuickItem *row : findAll("statsSource") + findAll("statsCategory"))
            rows.append(accessible(row));
        QCOMPARE(rows, QStringList({"YouTube/3", "Сайт/1", "Музыка/3", "Свадьбы/1"}));
        // The bars: the largest as long as its track, the others in proportion.
        const auto bars = findAll("statsSource");
        QVERIFY(bars[0]->width() > 0);

        QQuickItem *done = nullptr;
        for (QQuickItem *item : findAll(nullptr)) {
            if (item->property("label").toString() == u"Готово" && item->isVisible())
                done = item;
        }
        QVERIFY(done);
        m_w->click(done);
        QTRY_VERIFY(answer->property("done").toBool());
        QTRY_VERIFY(!find("statsSheet"));
    }

    // A sheet taller than the window scrolls from the keyboard: the arrows, the page keys, Home and
    // End, while the focus stays on "Готово".
    void sheetScrollsFromTheKeyboard()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        for (int c = 0; c < 12; ++c)
            make({.key = u"custom:Раздел "_qs + QString::number(c)});

        QObject *answer = nullptr;
        openSheet(QSize(1280, 420), answer);
        QVERIFY(answer);
        QQuickWindow *window = m_w->window();
        QQuickItem *body = nullptr;
        QTRY_VERIFY((body = find("statsBody")));
        QTRY_VERIFY(find("statsSheet")->isAncestorOf(window->activeFocusItem()));
        QQuickItem *focused = window->activeFocusItem();
        const qreal last = body->property("contentHeight").toReal() - body->height();
        QVERIFY(last > 100);
        const auto y = [body] { return body->property("contentY").toReal(); };

        QTest::keyClick(window, Qt::Key_Down);
        QCOMPARE(y(), 40.0);
        QTest::keyClick(window, Qt::Key_Up);
        QTest::keyClick(window, Qt::Key_Up);
        QCOMPARE(y(), 0.0);
        QTest::keyClick(window, Qt::Key_PageDown);
        QVERIFY(y() > 40);
        QTest::keyClick(window, Qt::Key_End);
        QCOMPARE(y(), last);
        QTest::keyClick(window, Qt::Key_Down);
        QCOMPARE(y(), last);
        QTest::keyClick(window, Qt::Key_Home);
        QCOMPARE(y(), 0.0);
        QCOMPARE(window->activeFocusItem(), focused);

        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(answer->property("done").toBool());
    }

private:
    // Opens the window at that size and the statistics sheet in it, as the settings screen does;
    // `answer` is the sheet's answer.
    void openSheet(QSize size, QObject *&answer)
    {
        QVERIFY(m_w->open(size, WindowFixture::Wait::active));
        QQuickItem *shell = nullptr;
        QTRY_VERIFY((shell = find("shell")));
        QQmlExpression expression(qmlContext(shell), shell,
            QStringLiteral("Overlays.sheet(children[0].parent, "
                           "Qt.createComponent(\"qrc:/qt-project.org/imports/Kavrel/settings/StatsSheet.qml\"), false,"
                           " { services: services })"));
        answer = expression.evaluate().value<QObject *>();
        QVERIFY2(!expression.hasError(), qPrintable(expression.error().toString()));
    }

    // By the item tree; every item when there is no name.
    QList<QQuickItem *> findAll(const char *name) const { return m_w->items(QLatin1String(name)); }
    QQuickItem *find(const char *name) const { return findAll(name).value(0); }
};

QTEST_MAIN(TestStats)
#include "tst_statsmodel.moc"
