/*
 * Tests the now-playing queue model and its ordering helper without any window. A scripted surface
 * either answers each menu with a preset title or holds the answer open, and it records notices,
 * clipboard text and opened links, so every menu action can be checked by what it leaves behind.
 * Videos are added as letters a, b, c… mapped to library ids. A random source that always returns
 * zero makes every shuffle predictable. init builds fresh preferences, library, navigation and app
 * services for each test, and cleanup drops the services, navigation and library.
 */
#include "actions/ActionSurface.h"
#include "app/AppServices.h"
#include "core/L10n.h"
#include "files/FileDialogs.h"
#include "nowplaying/NowPlayingModel.h"
#include "nowplaying/PlayOrder.h"
#include "overlays/Answer.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Answers menus with the title the test set; remembers what was shown, copied and opened.
class ScriptedSurface : public ActionSurface, public FileDialogs
{
public:
    // The title the next menu resolves with. When empty, the answer resolves with a null variant.
    QString menuReply;
    // The entries of the last menu shown.
    QVariantList lastEntries;
    QStringList notices; // "text [icon]"
    QString clipboard;
    QList<QUrl> opened;
    // When set, menu returns an unresolved answer and keeps it in held, so a test can see what
    // closing does to it.
    bool hold = false;
    // A QPointer, so it reads null once the answer is deleted. reset does not clear it.
    QPointer<Answer> held;

    // Clears what the last test recorded and turns hold off; held is left as it is.
    void reset()
    {
        menuReply.clear();
        lastEntries.clear();
        notices.clear();
        clipboard.clear();
        opened.clear();
        hold = false;
    }

    Answer *menu(QQuickItem *, const QVariantList &entries, const QVariant &) override
    {
        lastEntries = entries;
        // Each answer is owned by m_owner, so it lives as long as the surface does, not as long as
        // the caller.
        auto *answer = new Answer(&m_owner);
        if (hold)
            held = answer;
        else
            answer->resolve(menuReply.isEmpty() ? QVariant() : QVariant(menuReply));
        return answer;
    }
    // Sheets, text prompts and confirmations all return null here.
    Answer *sheet(QQuickItem *, QQmlComponent *, const QVariantMap &) override { return nullptr; }
    Answer *askText(QQuickItem *, const QString &, const QString &) override { return nullptr; }
    Answer *confirm(QQuickItem *, const QString &, const QString &, const QString &) override { return nullptr; }
    // Records only the text and the icon; the last label and the callback are dropped.
    void notice(QQuickItem *, const QString &text, const QString &icon, const QString &, std::function<void()>) override
    {
        notices << QStringLiteral("%1 [%2]").arg(text, icon);
    }
    void openUrl(const QUrl &url) override { opened << url; }
    void setClipboardText(const QString &text) override { clipboard = text; }
    // The surface serves as its own file dialogs, and both choosers yield no choice.
    FileDialogs &dialogs() override { return *this; }
    QCoro::Task<std::optional<QString>> chooseOpen(FileRequest) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> chooseSave(FileRequest) override { co_return std::nullopt; }

private:
    QObject m_owner;
};

// Takes the title key of each entry's map; an entry without one adds an empty string.
QStringList titles(const QVariantList &entries)
{
    QStringList out;
    for (const QVariant &entry : entries)
        out << entry.toMap().value(QStringLiteral("title")).toString();
    return out;
}

// Ids are single letters in these tests; a line of them reads as a list.
QStringList line(const QString &text)
{
    // Splitting an empty text would give one empty id, so an empty list is returned instead.
    return text.isEmpty() ? QStringList() : text.split(u' ');
}

// A random source that always picks the lowest index: the shuffle then turns the list around by a
// known rule (each step swaps the last unshuffled id with the first).
qsizetype lowest(qsizetype)
{
    return 0;
}

} // namespace

// The now-playing screen's queue without a window: the order it plays in, shuffle, repeat,
// stepping, what the end of a video does, the sleep timer, moments written into the note, the menus,
// videos deleted while it plays, and what the desktop's media controls are told and may ask.
class TestNowPlaying : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<Library> m_library;
    std::unique_ptr<Nav> m_nav;
    std::unique_ptr<AppServices> m_services;
    // One surface serves the whole run; init clears its records.
    ScriptedSurface m_surface;
    // Letter to the video's id.
    QHash<QString, QString> m_ids;

    // Videos "a", "b", … (YouTube links, which play inline), the first `count` letters.
    QStringList addVideos(int count)
    {
        QStringList letters;
        for (int i = 0; i < count; ++i) {
            const QString letter(QChar(u'a' + i));
            // Video i gets a link whose id part is i padded to two digits, e.g. video00abcd for a
            // and video01abcd for b.
            const auto link = Link::parse(
                QStringLiteral("https://www.youtube.com/watch?v=video%1abcd").arg(i, 2, 10, QLatin1Char('0')));
            Video *video = m_library->add(*link).video;
            // The edit declares only title and author as changed.
            m_library->edit(video->id, VideoField::title | VideoField::author, [&](Video &v) {
                v.title = QStringLiteral("Song ") + letter;
                v.author = QStringLiteral("Band");
            });
            // Maps the letter to the id the library gave the video.
            m_ids.insert(letter, video->id);
            letters << letter;
        }
        return letters;
    }

    QStringList ids(const QStringList &letters) const
    {
        // A letter with no video gives an empty id.
        QStringList out;
        for (const QString &letter : letters)
            out << m_ids.value(letter);
        return out;
    }

    QStringList letters(const QStringList &ids) const
    {
        // QHash::key searches by value. An id it lacks gives an empty letter.
        QStringList out;
        for (const QString &id : ids)
            out << m_ids.key(id);
        return out;
    }

    std::unique_ptr<NowPlayingModel> model()
    {
        auto m = std::make_unique<NowPlayingModel>();
        m->setSurface(&m_surface);
        // Every model here shuffles with lowest, so its orders can be written out in advance.
        m->setRandom(lowest);
        m->setServices(m_services.get());
        // The tester is parented to the model and fails the test on any inconsistent model signal.
        new QAbstractItemModelTester(m.get(), QAbstractItemModelTester::FailureReportingMode::QtTest, m.get());
        return m;
    }

    const Video *byLetter(const QString &letter) const { return m_library->byId(m_ids.value(letter)); }

private Q_SLOTS:
    void initTestCase()
    {
        // Standard paths point at test locations for the whole run.
        QStandardPaths::setTestModeEnabled(true);
        L10n::resolve(QStringLiteral("ru"));
    }

    void init()
    {
        m_prefs.reset(Prefs::load(m_dir.filePath(QStringLiteral("settings.ini"))));
        // Loading the settings resolves the language; these tests read the Russian texts.
        L10n::resolve(QStringLiteral("ru"));
        m_library = std::make_unique<Library>(m_dir.filePath(QStringLiteral("kavrel-library.json")));
        // An hour's delay puts off the library's writes for the length of any test.
        m_library->setSaveDelay(std::chrono::hours(1));
        m_nav = std::make_unique<Nav>();
        m_services = std::make_unique<AppServices>(m_prefs.get(), m_library.get(), m_nav.get());
        m_surface.reset();
        m_ids.clear();
    }

    void cleanup()
    {
        // The services go first, then the navigation and library they were built from.
        m_services.reset();
        m_nav.reset();
        m_library.reset();
    }

    void arrange_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("shuffled");
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("index");

        // Unshuffled, the order is the queue itself and index is where first sits: c is at 2. A
        // first the queue lacks starts at 0.
        QTest::newRow("in order, from the middle") << "a b c d"
                                                   << "c" << false << "a b c d" << 2;
        QTest::newRow("in order, from one it lacks") << "a b c"
                                                     << "x" << false << "a b c" << 0;
        // The lowest pick moves each last id to the front in turn: b c d → d b c → c d b.
        QTest::newRow("shuffled, the first in front") << "a b c d"
                                                      << "a" << true << "a c d b" << 0;
        // d goes in front and the rest, a b c, turn as a b c → c a b → b c a, giving d b c a.
        QTest::newRow("shuffled from the last") << "a b c d"
                                                << "d" << true << "d b c a" << 0;
        QTest::newRow("shuffled, one alone") << "a"
                                             << "a" << true << "a" << 0;
        // An empty queue gives an empty order at index 0, even though a first is named.
        QTest::newRow("nothing") << ""
                                 << "a" << true << "" << 0;
    }

    void arrange()
    {
        QFETCH(QString, queue);
        QFETCH(QString, first);
        QFETCH(bool, shuffled);
        QFETCH(QString, order);
        QFETCH(int, index);
        // arrange is static and takes the random source as an argument, so no model is needed.
        const PlayOrder::Arranged arranged = PlayOrder::arrange(line(queue), first, shuffled, lowest);
        QCOMPARE(arranged.order, line(order));
        QCOMPARE(arranged.index, index);
    }

    void shuffleIsAPermutationWithTheOrdinarySource()
    {
        // The input is already sorted, so sorting each shuffle must give it back exactly: nothing
        // lost and nothing repeated.
        const QStringList queue = line(QStringLiteral("a b c d e f g h i j"));
        for (int round = 0; round < 20; ++round) {
            QStringList shuffled = queue;
            PlayOrder::shuffle(shuffled,
                [](qsizetype bound) { return qsizetype(QRandomGenerator::global()->bounded(quint32(bound))); });
            QStringList sorted = shuffled;
            sorted.sort();
            QCOMPARE(sorted, queue);
        }
    }

    // Switching shuffle keeps the video that plays: first of a fresh shuffle, then back at its own
    // place in the queue once shuffle is off.
    void shuffleKeepsThePlayingVideo()
    {
        addVideos(5);
        auto m = model();
        m->open(ids(line(QStringLiteral("a b c d e"))), m_ids.value(QStringLiteral("b")));
        // From b at index 1, two steps forward land on d at 3.
        m->go(2);
        QCOMPARE(m_ids.key(m->currentId()), QStringLiteral("d"));
        QSignalSpy playing(m.get(), &NowPlayingModel::currentIdChanged);

        m->toggleShuffle();
        QVERIFY(m->shuffled());
        // The fresh shuffle puts the playing d first, at index 0.
        QCOMPARE(m->index(), 0);
        QCOMPARE(letters(m->order()).first(), QStringLiteral("d"));
        QCOMPARE(m->order().size(), 5);

        m->toggleShuffle();
        QVERIFY(!m->shuffled());
        QCOMPARE(letters(m->order()), line(QStringLiteral("a b c d e")));
        // With shuffle off again, d is back at its queue place, index 3.
        QCOMPARE(m->index(), 3);
        // Neither switch changed the playing video, so currentIdChanged never fired.
        QCOMPARE(playing.size(), 0);
    }

    void openedShuffledStartsWithTheChosenVideo()
    {
        addVideos(4);
        auto m = model();
        m->open(ids(line(QStringLiteral("a b c d"))), m_ids.value(QStringLiteral("c")), true);
        QVERIFY(m->shuffled());
        // c goes in front and the rest, a b d, turn as d a b and then b d a, giving c b d a.
        QCOMPARE(letters(m->order()), line(QStringLiteral("c b d a")));
        QCOMPARE(m->index(), 0);
        // Opening marks only the playing video as watched.
        QVERIFY(byLetter(QStringLiteral("c"))->isWatched);
        QVERIFY(!byLetter(QStringLiteral("a"))->isWatched);
    }

    void go_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("index");

        // A step that would leave the range is ignored rather than clamped: from 0 by -1 stays 0,
        // from 2 by 1 stays 2, and from 1 by 7 stays 1, not 2.
        QTest::newRow("next") << 1 << 1 << 2;
        QTest::newRow("previous") << 1 << -1 << 0;
        QTest::newRow("a row further down") << 0 << 2 << 2;
        QTest::newRow("before the first") << 0 << -1 << 0;
        QTest::newRow("after the last") << 2 << 1 << 2;
        QTest::newRow("far beyond") << 1 << 7 << 1;
    }

    void go()
    {
        QFETCH(int, from);
        QFETCH(int, delta);
        QFETCH(int, index);
        addVideos(3);
        auto m = model();
        m->open(ids(line(QStringLiteral("a b c"))), ids(line(QStringLiteral("a b c"))).at(from));
        // A playing report at 42 s, to show whether the step resets the controller.
        m->controller()->handle(QStringLiteral(R"({"state":1,"time":42})"));
        const QString before = m->currentId();

        m->go(delta);
        QCOMPARE(m->index(), index);
        const bool moved = index != from;
        // The player of a new video starts from nothing; staying keeps what it reported.
        QCOMPARE(m->controller()->state(), moved ? -1 : 1);
        QCOMPARE(m->controller()->time(), moved ? 0.0 : 42.0);
        QCOMPARE(m->canGoPrevious(), index >= 1);
        QCOMPARE(m->canGoNext(), index < 2);
        // Counted from one: index 1 reads 2 из 3.
        QCOMPARE(m->positionText(), QStringLiteral("%1 из 3").arg(index + 1));
        const Video *now = m_library->byId(m->currentId());
        QVERIFY(now->isWatched);
        QVERIFY(now->lastOpenedAt.has_value());
        // The model's own index() hides the base overload, so the row index is taken through
        // QAbstractListModel.
        QCOMPARE(m->data(m->QAbstractListModel::index(index), NowPlayingModel::CurrentRole).toBool(), true);
        if (moved)
            QCOMPARE(m->data(m->QAbstractListModel::index(from), NowPlayingModel::CurrentRole).toBool(), false);
        QCOMPARE(m->currentId() == before, !moved);
    }

    // Where the user stops is kept for the video that plays; the end of one clears its own, not that
    // of the video the screen goes on to.
    void keepsWherePlayingStops()
    {
        addVideos(3);
        auto m = model();
        PlaybackPositions &positions = *m_services->positions();
        m->open(ids(line(QStringLiteral("a b c"))), m_ids.value(QStringLiteral("a")));
        PlayerController *c = m->controller();
        c->handle(QStringLiteral(R"({"state":1,"time":100})"));
        // A playing report at 100 s is stored for a at once.
        QCOMPARE(positions.position(m_ids.value(QStringLiteral("a"))), 100);
        m->go(1);
        c->handle(QStringLiteral(R"({"state":1,"time":50})"));
        // c gets a stored 80 s directly, as from an earlier play.
        positions.note(m_ids.value(QStringLiteral("c")), 80, std::nullopt);
        // b ends: only b's entry goes. The step to c keeps c's 80, and a keeps its 100.
        c->handle(QStringLiteral(R"({"state":0})"));
        QTRY_COMPARE(m->index(), 2);
        QVERIFY(!positions.contains(m_ids.value(QStringLiteral("b"))));
        QCOMPARE(positions.position(m_ids.value(QStringLiteral("c"))), 80);
        QCOMPARE(positions.position(m_ids.value(QStringLiteral("a"))), 100);
    }

    // The end of a video: again with repeat, else the next one; after the last, nothing.
    void ended()
    {
        addVideos(2);
        auto m = model();
        m->open(ids(line(QStringLiteral("a b"))), m_ids.value(QStringLiteral("a")));
        PlayerController *c = m->controller();
        c->setAttached(true);
        // Counts the commands the controller sends to the player.
        QSignalSpy scripts(c, &PlayerController::script);

        m->setRepeat(true);
        c->handle(QStringLiteral(R"({"state":1})"));
        c->handle(QStringLiteral(R"({"state":0})"));
        QTRY_COMPARE(scripts.size(), 1);
        // With repeat on, the end yields one seek(0) and the index stays at 0.
        QCOMPARE(scripts.at(0).at(0).toString(), QStringLiteral("seek(0)"));
        QCOMPARE(m->index(), 0);

        m->setRepeat(false);
        c->handle(QStringLiteral(R"({"state":1})"));
        c->handle(QStringLiteral(R"({"state":0})"));
        QTRY_COMPARE(m->index(), 1);
        // The new video's state is -1 until its player reports.
        QCOMPARE(c->state(), -1);

        // The last one ends: the screen stays on it.
        QSignalSpy closes(m.get(), &NowPlayingModel::closeRequested);
        c->handle(QStringLiteral(R"({"state":1})"));
        c->handle(QStringLiteral(R"({"state":0})"));
        // A short wait, so a late step or close would show.
        QTest::qWait(20);
        QCOMPARE(m->index(), 1);
        QCOMPARE(m_ids.key(m->currentId()), QStringLiteral("b"));
        QCOMPARE(closes.size(), 0);
        QCOMPARE(scripts.size(), 1);
    }

    void moment_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<double>("time");
        QTest::addColumn<QString>("written");

        // Times are floored to whole seconds, so 0.9 gives 0:00 and 75.9 gives 1:15, and past an
        // hour an hours field appears: 3661 gives 1:01:01. Trailing whitespace is cut before the
        // new line is added, and a blank note is replaced.
        QTest::newRow("before the first second") << "" << 0.9 << "0:00 — ";
        QTest::newRow("an empty note") << "" << 75.9 << "1:15 — ";
        QTest::newRow("only spaces") << "  \n\t" << 75.0 << "1:15 — ";
        QTest::newRow("trailing space trimmed") << "Chorus   \n\n" << 9.5 << "Chorus\n0:09 — ";
        QTest::newRow("leading space kept") << "  intro" << 3661.0 << "  intro\n1:01:01 — ";
    }

    void moment()
    {
        QFETCH(QString, note);
        QFETCH(double, time);
        QFETCH(QString, written);
        addVideos(1);
        m_library->setNote(m_ids.value(QStringLiteral("a")), note);
        auto m = model();
        m->open(ids({QStringLiteral("a")}), m_ids.value(QStringLiteral("a")));
        m->controller()->handle(QStringLiteral(R"({"time":%1})").arg(time));

        // A null item is fine, since the scripted surface ignores where a notice would show.
        m->markMoment(nullptr);
        QCOMPARE(byLetter(QStringLiteral("a"))->note, written);
        // The last line without its three-character dash tail, e.g. 1:15 — gives 1:15.
        const QString t = written.section(u'\n', -1).chopped(3);
        QCOMPARE(m_surface.notices, QStringList{QStringLiteral("Момент %1 добавлен в заметку [bookmark]").arg(t)});
    }

    void momentLink()
    {
        addVideos(1);
        auto m = model();
        m->open(ids({QStringLiteral("a")}), m_ids.value(QStringLiteral("a")));
        m->controller()->handle(QStringLiteral(R"({"time":83.7})"));
        m->momentLink(nullptr);
        // The time goes into the link floored to whole seconds: 83.7 gives t=83s.
        QCOMPARE(m_surface.clipboard, QStringLiteral("https://www.youtube.com/watch?v=video00abcd&t=83s"));
        QCOMPARE(m_surface.notices, QStringList{QStringLiteral("Ссылка на момент скопирована [link]")});
    }

    void moreMenu()
    {
        addVideos(1);
        auto m = model();
        m->open(ids({QStringLiteral("a")}), m_ids.value(QStringLiteral("a")));
        m->controller()->handle(QStringLiteral(R"({"time":12.2})"));
        QCOMPARE(titles(m->moreEntries()),
            (QStringList{QStringLiteral("Открыть в YouTube"), QStringLiteral("Скопировать ссылку")}));

        m_surface.menuReply = QStringLiteral("Открыть в YouTube");
        m->moreMenu(nullptr);
        // Opening the link carries the current time, 12.2 floored to 12s.
        QCOMPARE(
            m_surface.opened, QList<QUrl>{QUrl(QStringLiteral("https://www.youtube.com/watch?v=video00abcd&t=12s"))});

        m_surface.menuReply = QStringLiteral("Скопировать ссылку");
        m->moreMenu(nullptr);
        // Copying gives the plain url, with no time in it.
        QCOMPARE(m_surface.clipboard, byLetter(QStringLiteral("a"))->url);
        QCOMPARE(m_surface.notices, QStringList{QStringLiteral("Ссылка скопирована [link]")});
    }

    void sleepMenuAndPill()
    {
        addVideos(1);
        auto m = model();
        // A fixed clock at 8:50, so the end time reads 9:05 after 15 minutes.
        m->setClock([] { return QDateTime(QDate(2026, 3, 1), QTime(8, 50)); });
        m->open(ids({QStringLiteral("a")}), m_ids.value(QStringLiteral("a")));
        QCOMPARE(m->sleepText(), QStringLiteral("Таймер сна"));
        const QStringList offered{QStringLiteral("Через 15 мин"), QStringLiteral("Через 30 мин"),
            QStringLiteral("Через 45 мин"), QStringLiteral("Через 60 мин")};
        QCOMPARE(titles(m->sleepEntries()), offered);

        m_surface.menuReply = QStringLiteral("Через 15 мин");
        m->sleepMenu(nullptr);
        QVERIFY(m->sleeping());
        QCOMPARE(m->sleepText(), QStringLiteral("Выключится в 9:05"));
        // 15 minutes is 15 × 60 × 1000 = 900000 ms.
        QCOMPARE(m->sleepTimer().interval(), 15 * 60 * 1000);
        QCOMPARE(m_surface.notices, QStringList{QStringLiteral("Музыка выключится через 15 мин [timer]")});
        // While the timer runs, the menu gains the entry that switches it off.
        QCOMPARE(titles(m->sleepEntries()), offered + QStringList{QStringLiteral("Выключить таймер")});

        m_surface.menuReply = QStringLiteral("Выключить таймер");
        m->sleepMenu(nullptr);
        QVERIFY(!m->sleeping());
        QVERIFY(!m->sleepTimer().isActive());
        QCOMPARE(m->sleepText(), QStringLiteral("Таймер сна"));
        // Switching off adds no notice; the only one is still from setting the timer.
        QCOMPARE(m_surface.notices.size(), 1);
    }

    // A timer set for 15 and then for 30 minutes closes the screen once, after 30 (a minute lasts
    // a millisecond here; a precise timer never fires early).
    void sleepReplacedFiresOnceAfterTheLater()
    {
        addVideos(1);
        auto m = model();
        // With a 2 ms minute, 30 minutes last 60 ms, the lower bound checked below.
        m->setMinute(std::chrono::milliseconds(2));
        m->open(ids({QStringLiteral("a")}), m_ids.value(QStringLiteral("a")));
        QSignalSpy closes(m.get(), &NowPlayingModel::closeRequested);
        QElapsedTimer clock;
        clock.start();
        m->setSleep(15);
        m->setSleep(30);
        QTRY_COMPARE(closes.size(), 1);
        // Closing before 60 ms would mean the replaced 15-minute timer had fired.
        QVERIFY2(clock.elapsed() >= 60, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!m->sleeping());
        // A further 80 ms brings no second close from either timer.
        QTest::qWait(80);
        QCOMPARE(closes.size(), 1);
    }

    // Deleted videos leave the order; the one after the playing one takes over when it goes, and
    // the screen closes when nothing is left.
    void deletedVideosLeave()
    {
        addVideos(5);
        auto m = model();
        m->open(ids(line(QStringLiteral("a b c d e"))), m_ids.value(QStringLiteral("c")));
        QSignalSpy playing(m.get(), &NowPlayingModel::currentIdChanged);
        QSignalSpy closes(m.get(), &NowPlayingModel::closeRequested);

        m_library->deleteVideos({m_ids.value(QStringLiteral("a"))});
        QCOMPARE(letters(m->order()), line(QStringLiteral("b c d e")));
        // Removing a, which stood before the playing c, shifts c's index from 2 to 1 without
        // changing what plays.
        QCOMPARE(m->index(), 1);
        QCOMPARE(playing.size(), 0);

        m->controller()->handle(QStringLiteral(R"({"state":1,"time":30})"));
        m_library->deleteVideos({m_ids.value(QStringLiteral("c")), m_ids.value(QStringLiteral("b"))});
        // With the playing c gone, d, the one after it, takes over at index 0.
        QCOMPARE(letters(m->order()), line(QStringLiteral("d e")));
        QCOMPARE(m_ids.key(m->currentId()), QStringLiteral("d"));
        QCOMPARE(m->index(), 0);
        // The controller resets to -1 for the new video, dropping the 30 s report.
        QCOMPARE(m->controller()->state(), -1);
        // QTRY, because d may be marked watched only after the deletion returns.
        QTRY_VERIFY(byLetter(QStringLiteral("d"))->isWatched);

        // The last one goes: the one before it plays.
        m->go(1);
        m_library->deleteVideos({m_ids.value(QStringLiteral("e"))});
        QCOMPARE(m_ids.key(m->currentId()), QStringLiteral("d"));

        // Switching shuffle does not bring the deleted back.
        m->toggleShuffle();
        m->toggleShuffle();
        QCOMPARE(letters(m->order()), QStringList{QStringLiteral("d")});

        QCOMPARE(closes.size(), 0);
        m_library->deleteVideos({m_ids.value(QStringLiteral("d"))});
        // Deleting the only video left empties the model, and the close is requested once.
        QCOMPARE(m->count(), 0);
        QCOMPARE(closes.size(), 1);
    }

    void rowsFollowTheLibrary()
    {
        addVideos(2);
        auto m = model();
        m->open(ids(line(QStringLiteral("a b"))), m_ids.value(QStringLiteral("a")));
        QCOMPARE(
            m->data(m->QAbstractListModel::index(1), NowPlayingModel::TitleRole).toString(), QStringLiteral("Song b"));
        // The byline joins the author and the service name with a middle dot.
        QCOMPARE(m->current().value(QStringLiteral("byline")).toString(), QStringLiteral("Band · YouTube"));
        QVERIFY(m->canPlay());
        QSignalSpy rows(m.get(), &QAbstractItemModel::dataChanged);
        m_library->setTitle(m_ids.value(QStringLiteral("a")), QStringLiteral("Renamed"));
        // Renaming a sends exactly one dataChanged.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(m->current().value(QStringLiteral("title")).toString(), QStringLiteral("Renamed"));
    }

    // Opening again replaces the queue.
    void openAgainReplaces()
    {
        addVideos(4);
        auto m = model();
        m->open(ids(line(QStringLiteral("a b"))), m_ids.value(QStringLiteral("b")));
        m->open(ids(line(QStringLiteral("c d"))), m_ids.value(QStringLiteral("c")));
        QCOMPARE(letters(m->order()), line(QStringLiteral("c d")));
        QCOMPARE(m->index(), 0);
        // The position text counts the new queue: 1 of its 2.
        QCOMPARE(m->positionText(), QStringLiteral("1 из 2"));
    }

    // While the screen lives, the desktop's media controls show the playing video and command it.
    void mediaSession()
    {
        addVideos(3);
        // Only shape and thumbnail are declared changed; the duration becomes the session's
        // length.
        m_library->edit(m_ids.value(QStringLiteral("b")), VideoField::shape | VideoField::thumbnail, [](Video &v) {
            v.duration = 215;
            v.thumbnailUrl = QStringLiteral("https://i.ytimg.com/vi/b/hqdefault.jpg");
        });
        MediaSession *session = m_services->mediaSession();
        auto m = model();
        m->open(ids(line(QStringLiteral("a b c"))), m_ids.value(QStringLiteral("b")));
        QVERIFY(session->active());
        QCOMPARE(session->trackId(), m_ids.value(QStringLiteral("b")));
        QCOMPARE(session->title(), QStringLiteral("Song b"));
        QCOMPARE(session->artist(), QStringLiteral("Band"));
        QCOMPARE(session->artUrl(), QStringLiteral("https://i.ytimg.com/vi/b/hqdefault.jpg"));
        QCOMPARE(session->length(), 215.0);
        // b is in the middle, so both previous and next are possible.
        QVERIFY(session->canPlay() && session->canGoPrevious() && session->canGoNext());

        PlayerController *c = m->controller();
        c->setAttached(true);
        c->handle(QStringLiteral(R"({"state":1,"time":20})"));
        QVERIFY(session->playing());
        QCOMPARE(session->position(), 20.0);

        QSignalSpy scripts(c, &PlayerController::script);
        Q_EMIT session->toggleRequested();
        Q_EMIT session->seekRequested(-5.2);
        QCOMPARE(scripts.at(0).at(0).toString(), QStringLiteral("cmd(\"pauseVideo\")"));
        // The toggle while playing pauses, and a seek of -5.2 from 20 lands at 14.8, sent as
        // seek(15).
        QCOMPARE(scripts.at(1).at(0).toString(), QStringLiteral("seek(15)"));

        Q_EMIT session->nextRequested();
        QCOMPARE(session->trackId(), m_ids.value(QStringLiteral("c")));
        // c is the last, so there is no next, and it is not playing until its player reports.
        QVERIFY(!session->canGoNext());
        QVERIFY(!session->playing());
        Q_EMIT session->previousRequested();
        QCOMPARE(m->index(), 1);

        QSignalSpy closes(m.get(), &NowPlayingModel::closeRequested);
        Q_EMIT session->stopRequested();
        // Stop from the desktop asks the screen to close, once.
        QCOMPARE(closes.size(), 1);

        m->close();
        // Once closed, the session is inactive and its requests no longer move the model.
        QVERIFY(!session->active());
        Q_EMIT session->nextRequested();
        QCOMPARE(m->index(), 1);
    }

    // Closing the screen closes its menu left open: a choice there would act on nothing.
    void closingAnswersTheOpenMenu()
    {
        addVideos(1);
        auto m = model();
        m->open(ids({QStringLiteral("a")}), m_ids.value(QStringLiteral("a")));
        m_surface.hold = true;
        m->sleepMenu(nullptr);
        // The menu is open and unanswered.
        QVERIFY(m_surface.held && !m_surface.held->done());
        m->close();
        // Closing resolves the held answer, so no choice can arrive later.
        QVERIFY(m_surface.held->done());
        QVERIFY(!m->sleeping());
    }
};

QTEST_MAIN(TestNowPlaying)
#include "tst_nowplayingmodel.moc"
