#include "app/AppServices.h"
#include "core/LinkParser.h"
#include "services/updates/Updates.h"
#include "services/web/RerouteNetwork.h"
#include "shell/AddBarModel.h"
#include "shell/AddRequests.h"
#include "support/FixtureServer.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// Receives the links QDesktopServices would hand to the browser.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

// The add bar's offers: the clipboard's link, an update, or adding; and what a tap asks for.
class TestAddBar : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<Library> m_library;
    Nav m_nav;
    std::unique_ptr<AppServices> m_services;

    static void setClipboard(const QString &text) { QGuiApplication::clipboard()->setText(text); }
    static QString form(const QString &text) { return LinkParser::firstUrl(text)->toString(); }

    QByteArray manifest() const
    {
        // The download for the platform the program was built for.
        return QByteArrayLiteral("{\"version\":\"1.1\",\"build\":11,\"downloads\":{\"") + kDownloadPlatform
            + QByteArrayLiteral("\":\"https://kavrel.app/Kavrel-1.1.msix\"}}");
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_prefs.reset(Prefs::load(m_dir.filePath(QStringLiteral("settings.ini"))));
        m_prefs->setHandledClipboard(QString());
        m_library = std::make_unique<Library>(m_dir.filePath(QStringLiteral("lib.json")));
        m_library->setSaveDelay(std::chrono::hours(1));
        m_library->add(*Link::parse(QStringLiteral("https://vimeo.com/555000")));
        m_services = std::make_unique<AppServices>(m_prefs.get(), m_library.get(), &m_nav);
    }

    void cleanup()
    {
        m_services.reset();
        m_library.reset();
        m_prefs.reset();
    }

    void clipboardOffer_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("handled");
        QTest::addColumn<bool>("offered");
        QTest::addRow("a link in a text") << u"смотри https://vimeo.com/123456 — круто"_qs << QString() << true;
        QTest::addRow("a bare link") << u"https://youtu.be/dQw4w9WgXcQ"_qs << QString() << true;
        QTest::addRow("saved already") << u"вот https://vimeo.com/555000"_qs << QString() << false;
        QTest::addRow("taken before") << u"https://vimeo.com/123456"_qs << u"https://vimeo.com/123456"_qs << false;
        QTest::addRow("another was taken") << u"https://vimeo.com/123456"_qs << u"https://vimeo.com/1"_qs << true;
        QTest::addRow("words") << u"просто слова"_qs << QString() << false;
        QTest::addRow("empty") << QString() << QString() << false;
    }
    void clipboardOffer()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, handled);
        QFETCH(bool, offered);
        m_prefs->setHandledClipboard(handled);
        AddBarModel model;
        model.setServices(m_services.get());
        setClipboard(clipboard);
        model.checkClipboard();
        QCOMPARE(model.offeredLink(), offered ? form(clipboard) : QString());

        // A clipboard without an offerable link withdraws the offer.
        setClipboard(u"ничего"_qs);
        model.checkClipboard();
        QCOMPARE(model.offeredLink(), QString());
    }

    // The offer taken: remembered, withdrawn, and handed to the add sheet; that clipboard never
    // offers it again, also after a restart.
    void addTakesTheOffer()
    {
        AddRequests requests;
        QSignalSpy requested(&requests, &AddRequests::requested);
        AddBarModel model;
        model.setServices(m_services.get());
        model.setRequests(&requests);
        setClipboard(u"https://vimeo.com/777111 интересное"_qs);
        model.checkClipboard();
        const QString link = model.offeredLink();
        QVERIFY(!link.isEmpty());

        model.add();
        QCOMPARE(model.offeredLink(), QString());
        QCOMPARE(requested.count(), 1);
        QCOMPARE(requests.takeAll(), QStringList{link});
        model.checkClipboard();
        QCOMPARE(model.offeredLink(), QString());

        // Nothing offered: an empty sheet is asked for.
        model.add();
        QCOMPARE(requests.takeAll(), QStringList{QString()});

        std::unique_ptr<Prefs> again(Prefs::load(m_dir.filePath(QStringLiteral("settings.ini"))));
        QCOMPARE(again->handledClipboard(), link);
    }

    // The offer goes as soon as the library holds its link, however it got there: the bar would
    // otherwise open the sheet as if the video were new. Other saves leave it.
    void savedLinkWithdrawsTheOffer_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("withdrawn");
        QTest::addRow("the offered link") << u"https://vimeo.com/777222"_qs << true;
        QTest::addRow("its other form") << u"https://www.vimeo.com/777222?share=copy"_qs << true;
        QTest::addRow("another link") << u"https://vimeo.com/777333"_qs << false;
    }
    void savedLinkWithdrawsTheOffer()
    {
        QFETCH(QString, saved);
        QFETCH(bool, withdrawn);
        AddBarModel model;
        model.setServices(m_services.get());
        setClipboard(u"глянь https://vimeo.com/777222"_qs);
        model.checkClipboard();
        QVERIFY(!model.offeredLink().isEmpty());
        QSignalSpy changed(&model, &AddBarModel::offeredLinkChanged);
        m_library->add(*Link::parse(saved));
        QCOMPARE(model.offeredLink().isEmpty(), withdrawn);
        QCOMPARE(changed.size(), withdrawn ? 1 : 0);
        // Not taken by the user: the clipboard's link is not remembered as handled.
        QCOMPARE(m_prefs->handledClipboard(), QString());
    }

    // A saved short link that turns out to lead to the offered link withdraws it too.
    void resolvedLinkWithdrawsTheOffer()
    {
        AddBarModel model;
        model.setServices(m_services.get());
        setClipboard(u"https://vimeo.com/777444"_qs);
        model.checkClipboard();
        QVERIFY(!model.offeredLink().isEmpty());
        const QString id = m_library->add(*Link::parse(u"https://vm.tiktok.com/ZMshort/"_qs)).video->id;
        QVERIFY(!model.offeredLink().isEmpty());
        const Link target = *Link::parse(u"https://vimeo.com/777444"_qs);
        m_library->edit(id, VideoField::link, [&target](Video &video) {
            video.url = target.toString();
            video.canonicalKey = LinkParser::canonicalKey(target);
        });
        QCOMPARE(model.offeredLink(), QString());
    }

    void requestsKeepTheirOrder()
    {
        AddRequests requests;
        for (const char *text : {"https://a.example/1", "", "https://b.example/2"})
            requests.push(QString::fromUtf8(text));
        QCOMPARE(requests.count(), 3);
        QCOMPARE(requests.takeAll(), (QStringList{u"https://a.example/1"_qs, QString(), u"https://b.example/2"_qs}));
        QCOMPARE(requests.count(), 0);
    }

    // After the window's first frame the clipboard is read and an update is asked for once; the
    // update is offered, and opening it hides it for the rest of the run.
    void firstFrameChecksAndTheUpdateOpens()
    {
        FixtureServer server;
        FixtureServer::Reply reply;
        reply.body = manifest();
        server.route("updates.test", "/version.json", reply);
        RerouteNetwork network(u"127.0.0.1"_qs, server.port());
        m_services->setUpdates(std::make_unique<Updates>(&network, Updates::Settings{u"updates.test"_qs, 9, 2000ms}));
        setClipboard(u"https://vimeo.com/424242"_qs);

        AddBarModel model;
        model.setServices(m_services.get());
        QQuickWindow window;
        window.resize(200, 100);
        model.setWindow(&window);
        QCOMPARE(model.offeredLink(), QString());
        window.show();
        QTRY_COMPARE(model.offeredLink(), form(u"https://vimeo.com/424242"_qs));
        QTRY_VERIFY(model.hasUpdate());
        QCOMPARE(model.updateVersion(), u"1.1"_qs);
        QCOMPARE(server.requests().size(), 1);

        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(u"https"_qs, &catcher, "open");
        model.openUpdate();
        QDesktopServices::unsetUrlHandler(u"https"_qs);
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(u"https://kavrel.app/Kavrel-1.1.msix"_qs)});
        QVERIFY(!model.hasUpdate());
        // More frames ask nothing more.
        window.update();
        QTest::qWait(100);
        QCOMPARE(server.requests().size(), 1);
    }

    // An answer that comes after the bar is gone changes nothing and harms nothing; no answer
    // and no newer build offer nothing.
    void lateOrMissingUpdates()
    {
        FixtureServer server;
        FixtureServer::Reply slow;
        slow.body = manifest();
        slow.delay = 300ms;
        server.route("slow.test", "/version.json", slow);
        FixtureServer::Reply missing;
        missing.status = 404;
        server.route("missing.test", "/version.json", missing);
        RerouteNetwork network(u"127.0.0.1"_qs, server.port());

        m_services->setUpdates(std::make_unique<Updates>(&network, Updates::Settings{u"slow.test"_qs, 9, 2000ms}));
        auto model = std::make_unique<AddBarModel>();
        model->setServices(m_services.get());
        auto late = model->checkForUpdate();
        model.reset();
        QCoro::waitFor(late);
        QCOMPARE(server.requestsTo("slow.test").size(), 1);

        m_services->setUpdates(std::make_unique<Updates>(&network, Updates::Settings{u"missing.test"_qs, 9, 2000ms}));
        AddBarModel quiet;
        quiet.setServices(m_services.get());
        QCoro::waitFor(quiet.checkForUpdate());
        QVERIFY(!quiet.hasUpdate());
    }
};

QTEST_MAIN(TestAddBar)
#include "tst_addbarmodel.moc"
