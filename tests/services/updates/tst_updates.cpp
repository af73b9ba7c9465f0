/*
 * Tests the update checker against a local fixture server that stands in for the manifest host.
 * Requests are rerouted to the loopback address. Table-driven cases run check() end to end with
 * current build 9 and compare whether an update is offered and what it carries. Other cases call
 * fromManifest directly with a chosen platform, or check the time limit, the size limit and the
 * default settings. The last case uses a catching URL handler to check that launchUpdate opens the
 * link before it runs its follow-up.
 */
#include "services/web/RerouteNetwork.h"
#include "services/updates/Updates.h"
#include "services/web/Http.h"
#include "support/FixtureServer.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QTest>
#include <qcorotask.h>

using namespace std::chrono_literals;

namespace {

// JSON written with single quotes, so the table stays readable; "@" stands for this platform's
// member of "downloads".
QByteArray J(QByteArray text)
{
    // The quotes are swapped first and then every "@" becomes the platform key. For example
    // {'@':'x'} turns into {"<this platform>":"x"}. The argument is a copy, so the caller's text
    // is left unchanged.
    return text.replace('\'', '"').replace("@", kDownloadPlatform);
}

// A platform other than this one.
const char *otherPlatform()
{
    // Whichever of the two names differs from this build's key, so a manifest holding only that
    // key has no link usable here.
    return qstrcmp(kDownloadPlatform, "windows") == 0 ? "linux" : "windows";
}

} // namespace

// Receives the links QDesktopServices would hand to the browser.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Links are kept in the order they arrive, so a second unexpected open would show up as an
    // extra entry.
    QList<QUrl> opened;

public Q_SLOTS:
    // Found by name, so it must stay a slot spelled exactly as the "open" passed to setUrlHandler.
    void open(const QUrl &url) { opened.append(url); }
};

class TestUpdates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the HTTP status, the body, whether an update is expected and the version and
    // notes expected with it. manifest() always runs as build 9.
    void manifest_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("notes");
        // Every offered row carries a link ending in .pkg under this platform's key, which
        // manifest() asserts. The "other" member must be ignored.
        const char *full = "{'version':'1.1','build':11,'downloads':{'@':'https://kavrel.app/Kavrel-1.1.pkg',"
                           "'other':'https://kavrel.app/Kavrel-1.1.other'},'notes':'Faster sorting'}";
        QTest::addRow("newer build") << 200 << J(full) << true << u"1.1"_qs << u"Faster sorting"_qs;
        // Build 9 equals the current build, so only a strictly newer build is offered.
        QTest::addRow("this build") << 200 << J("{'build':9,'downloads':{'@':'https://kavrel.app/k.pkg'}}")
                                    << false << QString() << QString();
        // Build 10 is newer and version and notes are absent, so the offer carries empty strings
        // for both.
        QTest::addRow("bare newer build")
            << 200 << J("{'build':10,'downloads':{'@':'https://kavrel.app/k.pkg'}}") << true << QString()
            << QString();
        // 9.99 is not offered, as if the build were cut to the whole number 9, which is not above
        // 9.
        QTest::addRow("fraction cut") << 200 << J("{'build':9.99,'downloads':{'@':'https://kavrel.app/k.pkg'}}")
                                      << false << QString() << QString();
        // A newer build with no downloads member is no offer.
        QTest::addRow("no downloads") << 200 << J("{'build':12}") << false << QString() << QString();
        QTest::addRow("only another platform's link")
            << 200
            << J(QByteArray("{'build':12,'downloads':{'") + otherPlatform() + "':'https://kavrel.app/k.other'}}")
            << false << QString() << QString();
        // A build given as text rather than a number rejects the whole manifest.
        QTest::addRow("build as text") << 200 << J("{'build':'12','downloads':{'@':'https://kavrel.app/k.pkg'}}")
                                       << false << QString() << QString();
        // A member of the wrong type rejects the manifest even when build and link are fine.
        QTest::addRow("notes as number") << 200
                                         << J("{'build':12,'notes':5,'downloads':{'@':'https://kavrel.app/k'}}")
                                         << false << QString() << QString();
        // Only a top-level object is read; an array holding a valid entry is no offer.
        QTest::addRow("not an object") << 200 << J("[{'build':12}]") << false << QString() << QString();
        // Written with escaped double quotes so the raw bytes stay literal. Per its row name,
        // notes that are not valid UTF-8 make the whole manifest no offer.
        QTest::addRow("invalid UTF-8") << 200
                                       << J(
                                              "{\"build\":12,\"notes\":\"\xC3\x28\",\"downloads\":{\"@\":\"x\"}}")
                                       << false << QString() << QString();
        // A 404 carrying a valid newer manifest is still no offer, so the status is checked before
        // the body is read.
        QTest::addRow("not found") << 404 << J(full) << false << QString() << QString();
    }
    void manifest()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, offered);
        QFETCH(QString, version);
        QFETCH(QString, notes);
        FixtureServer server;
        FixtureServer::Reply reply;
        reply.status = status;
        reply.body = body;
        server.route("updates.test", "/version.json", reply);
        RerouteNetwork network(u"127.0.0.1"_qs, server.port());
        // The settings give the host that the reroute sends to the server, current build 9 and a 2
        // s limit for the answer.
        const Updates updates(&network, {u"updates.test"_qs, 9, 2000ms});

        // waitFor runs the event loop until the check's coroutine has finished.
        const auto update = QCoro::waitFor(updates.check());

        QCOMPARE(update.has_value(), offered);
        if (update) {
            QCOMPARE(update->version, version);
            QCOMPARE(update->notes, notes);
            // These checks prove the link came from this platform's member and not from "other".
            QVERIFY(update->download.startsWith(u"https://kavrel.app/"));
            QVERIFY(update->download.endsWith(u".pkg"));
        }
        // One request per check: failures are not retried.
        QCOMPARE(server.requests().size(), 1);
    }

    // Each platform reads its own member with the same rules; the build picks its own at compile time.
    void platformsOwnLink_data()
    {
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<QString>("download");
        QTest::addRow("linux") << QByteArray("linux") << u"https://kavrel.app/k.AppImage"_qs;
        QTest::addRow("windows") << QByteArray("windows") << u"https://kavrel.app/k.msix"_qs;
        QTest::addRow("mac, none offered") << QByteArray("mac") << QString();
    }
    void platformsOwnLink()
    {
        QFETCH(QByteArray, platform);
        QFETCH(QString, download);
        const QByteArray manifest = J("{'build':12,'downloads':{'windows':'https://kavrel.app/k.msix',"
                                      "'linux':'https://kavrel.app/k.AppImage'}}");
        // The platform is passed in, so every platform's rules are tested on any build.
        const auto update = Updates::fromManifest(manifest, 9, platform.constData());
        // "mac" has no member, so nothing is offered even though build 12 is newer than 9.
        QCOMPARE(update.has_value(), !download.isEmpty());
        if (update)
            QCOMPARE(update->download, download);
#if defined(Q_OS_LINUX)
        // The compile-time choice is confirmed only on Linux and Windows; on other systems neither
        // branch is compiled.
        QCOMPARE(QByteArray(kDownloadPlatform), QByteArray("linux"));
#elif defined(Q_OS_WIN)
        QCOMPARE(QByteArray(kDownloadPlatform), QByteArray("windows"));
#endif
    }

    void slowManifestIsNoUpdate()
    {
        FixtureServer server;
        FixtureServer::Reply reply;
        reply.body = J("{'build':12,'downloads':{'@':'https://kavrel.app/k.pkg'}}");
        // The reply comes after 1 s while the limit below is 200 ms, so the check gives up and
        // returns no update instead of failing.
        reply.delay = 1000ms;
        server.route("updates.test", "/version.json", reply);
        RerouteNetwork network(u"127.0.0.1"_qs, server.port());
        const Updates updates(&network, {u"updates.test"_qs, 9, 200ms});
        QVERIFY(!QCoro::waitFor(updates.check()));
    }

    // A manifest is a few hundred bytes: an answer past the JSON limit is dropped unread, even one
    // that starts as a valid offer.
    void oversizedManifestIsNoUpdate()
    {
        FixtureServer server;
        FixtureServer::Reply reply;
        reply.body = J("{'build':12,'downloads':{'@':'https://kavrel.app/k.pkg'}}");
        // Trailing spaces keep the JSON valid, so only the size pushes the body past the limit, by
        // exactly the manifest's length.
        reply.body += QByteArray(Http::jsonBytes, ' ');
        server.route("updates.test", "/version.json", reply);
        RerouteNetwork network(u"127.0.0.1"_qs, server.port());
        const Updates updates(&network, {u"updates.test"_qs, 9, 5000ms});
        // The dropped answer must log this warning, and the test fails if it does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Kavrel: the answer of .* is larger than .*"_qs));
        QVERIFY(!QCoro::waitFor(updates.check()));
    }

    void buildDefaults()
    {
        // A default-built checker must start as build 9 with a 10 s limit and some host.
        const Updates updates;
        QCOMPARE(updates.settings().currentBuild, 9);
        QCOMPARE(updates.settings().limit, 10000ms);
        QVERIFY(!updates.settings().host.isEmpty());
    }

    void launchOpensTheLinkThenFollowsUp()
    {
        UrlCatcher catcher;
        // Sends https links to the catcher's slot instead of the browser for the rest of the test.
        QDesktopServices::setUrlHandler(u"https"_qs, &catcher, "open");
        bool followed = false;
        // The update carries version and link with empty notes. The follow-up checks from inside
        // that the link was already opened.
        Updates::launchUpdate({u"1.1"_qs, u"https://kavrel.app/Kavrel-1.1.msix"_qs, {}}, [&] {
            QCOMPARE(catcher.opened.size(), 1); // the link is open before the follow-up runs
            followed = true;
        });
        // Unset before the checks, so a failing comparison, which returns early, does not leave
        // the handler installed.
        QDesktopServices::unsetUrlHandler(u"https"_qs);
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(u"https://kavrel.app/Kavrel-1.1.msix"_qs)});
        // No event loop ran after the call, so the follow-up must have run within launchUpdate
        // itself.
        QVERIFY(followed);
    }
};

// Runs under a core application without a GUI, which the network and URL handler tests need.
QTEST_GUILESS_MAIN(TestUpdates)
#include "tst_updates.moc"
