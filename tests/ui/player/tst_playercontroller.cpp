/*
 * Unit tests for PlayerController that need no window or web page. Each case either calls the
 * controller's commands and checks the scripts it emits through the script signal, or feeds JSON
 * text to handle() and then checks time(), state() and the changed and ended signals. Commands
 * only produce scripts between setAttached(true) and setAttached(false). The data-driven reports
 * case runs one list of page messages per row against a fresh controller.
 */
#include "player/PlayerController.h"

#include <QSignalSpy>
#include <QTest>

// The controller between a screen and the page of the embedded player: which scripts the
// commands hand to the page, and which reports from the page change what the screen shows.
class TestPlayerController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The spy keeps counting through both phases. Nothing is emitted before attaching, and after
    // scripts.clear() only the toggle adds a script, so the final size of 1 shows that play()
    // after detaching sent nothing.
    void commandsRunOnlyWhileAttached()
    {
        PlayerController c;
        QSignalSpy scripts(&c, &PlayerController::script);
        c.play();
        c.seek(42);
        QCOMPARE(scripts.size(), 0);

        c.setAttached(true);
        c.play();
        c.pause();
        c.seek(42);
        c.toggle(); // not playing: plays
        const QStringList expected
            = {u"cmd(\"playVideo\")"_qs, u"cmd(\"pauseVideo\")"_qs, u"seek(42)"_qs, u"cmd(\"playVideo\")"_qs};
        QStringList sent;
        for (const auto &args : scripts)
            sent << args.at(0).toString();
        QCOMPARE(sent, expected);

        c.handle(u"{\"state\":3}"_qs); // buffering counts as playing
        scripts.clear();
        c.toggle();
        // Once the page has reported state 3, toggle() sends pauseVideo rather than playVideo.
        QCOMPARE(scripts.at(0).at(0).toString(), u"cmd(\"pauseVideo\")"_qs);

        c.setAttached(false);
        c.play();
        QCOMPARE(scripts.size(), 1);
    }

    void seekByStepsFromTheReportedSecond()
    {
        PlayerController c;
        c.setAttached(true);
        c.handle(u"{\"time\":3.9}"_qs);
        // The spy is made after the time report, so it holds only the two seek scripts.
        QSignalSpy scripts(&c, &PlayerController::script);
        c.seekBy(5);
        c.seekBy(-5);
        // From a report of 3.9, seekBy(5) gives seek(8) and seekBy(-5) gives seek(0). This matches
        // stepping from the whole second 3, so 3 + 5 = 8, with 3 - 5 held at zero.
        QCOMPARE(scripts.at(0).at(0).toString(), u"seek(8)"_qs);
        QCOMPARE(scripts.at(1).at(0).toString(), u"seek(0)"_qs);
    }

    // The time and state columns give the values expected after all of a row's messages. A state
    // of -1 means no state was ever taken. The notifications and ends columns count the changed
    // and ended signals.
    void reports_data()
    {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<double>("time");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("notifications");
        QTest::addColumn<int>("ends");

        // Neither 0.4 nor 0.3 is half a second from the starting 0, so time() stays 0.0 and
        // changed never fires.
        QTest::newRow("positions 0.4 s apart stay quiet")
            << QStringList{u"{\"time\":0.4}"_qs, u"{\"time\":0.3}"_qs} << 0.0 << -1 << 0 << 0;
        // 0.5 is 0.5 from 0 and notifies, 0.9 is only 0.4 past 0.5 and is dropped, and 1.0 is 0.5
        // past 0.5 and notifies, giving two notifications.
        QTest::newRow("half a second away notifies")
            << QStringList{u"{\"time\":0.5}"_qs, u"{\"time\":0.9}"_qs, u"{\"time\":1.0}"_qs} << 1.0 << -1 << 2 << 0;
        // The first message notifies because the state changes. The second repeats state 1 with a
        // 0.2 step, so the count stays at 1 and time() stays 0.0.
        QTest::newRow("same state, small step: nothing")
            << QStringList{u"{\"state\":1}"_qs, u"{\"state\":1,\"time\":0.2}"_qs} << 0.0 << 1 << 1 << 0;
        QTest::newRow("state and time in one message notify once")
            << QStringList{u"{\"state\":1,\"time\":12}"_qs} << 12.0 << 1 << 1 << 0;
        // State 1 notifies, state 0 notifies and ends, and the repeated 0 does neither, giving 2
        // changes and 1 end.
        QTest::newRow("ended is told") << QStringList{u"{\"state\":1}"_qs, u"{\"state\":0}"_qs, u"{\"state\":0}"_qs}
                                       << 0.0 << 0 << 2 << 1;
        QTest::newRow("fractional state reads as its integer")
            << QStringList{u"{\"state\":2.7}"_qs} << 0.0 << 2 << 1 << 0;
        // Non-objects, string values, an out-of-range number, truncated JSON and a null string all
        // leave state at -1 with no signals.
        QTest::newRow("garbage and other shapes are ignored") << QStringList{u"not json"_qs, u"[1,2]"_qs, u"7"_qs,
            u"{\"state\":\"1\",\"time\":\"5\"}"_qs, u"{\"state\":1e300}"_qs, u"{\"time\":"_qs, QString()}
                                                              << 0.0 << -1 << 0 << 0;
        // The padding alone is maxMessageBytes long, so the whole text is over the bound even
        // though it holds a valid state of 1.
        QTest::newRow("a message over the size bound is ignored")
            << QStringList{u"{\"state\":1,\"pad\":\""_qs + QString(PlayerController::maxMessageBytes, u'x') + u"\"}"_qs}
            << 0.0 << -1 << 0 << 0;
    }

    void reports()
    {
        QFETCH(QStringList, messages);
        QFETCH(double, time);
        QFETCH(int, state);
        QFETCH(int, notifications);
        QFETCH(int, ends);
        // The controller is never attached here, so handle() takes reports whether or not commands
        // are enabled.
        PlayerController c;
        QSignalSpy changed(&c, &PlayerController::changed);
        QSignalSpy ended(&c, &PlayerController::ended);
        for (const auto &m : messages)
            c.handle(m);
        QCOMPARE(c.time(), time);
        QCOMPARE(c.state(), state);
        QCOMPARE(changed.size(), notifications);
        QCOMPARE(ended.size(), ends);
    }

    void endedIsToldBeforeTheChange()
    {
        // Direct connections append to the list as each signal fires, so the list records the
        // emission order within a single handle() call.
        PlayerController c;
        QStringList order;
        connect(&c, &PlayerController::ended, this, [&] { order << u"ended"_qs; });
        connect(&c, &PlayerController::changed, this, [&] { order << u"changed"_qs; });
        c.handle(u"{\"state\":0}"_qs);
        QCOMPARE(order, (QStringList{u"ended"_qs, u"changed"_qs}));
    }
};

// A guiless main is enough here because the controller is tested without any window.
QTEST_GUILESS_MAIN(TestPlayerController)
#include "tst_playercontroller.moc"
