#include "core/Link.h"
#include "nearby/NearbySendModel.h"
#include "overlays/Notice.h"
#include "support/MemoryAdvert.h"
#include "support/ScriptedFileDialogs.h"
#include "support/WindowFixture.h"

#include <QFile>
#include <QQmlContext>
#include <QQmlExpression>
#include <QTcpServer>
#include <QTest>
#include <QWheelEvent>

// The send sheet in the window, as the video commands open it: what it shows with no device and
// with devices in several states, and a send that arrives closing it with its notice. Devices are
// other services on 127.0.0.1 that the test advertises in memory. Any QML warning fails the run.
// With KAVREL_SHOT_DIR set the test saves what it sees there as PNGs (KAVREL_SHOT_THEME=dark and
// KAVREL_SHOT_SIZE=420x860 to vary them).
class TestNearbySendSheet : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_w;
    ulong m_wheelTime = 1000;
    std::shared_ptr<MemoryDnsSd::Network> m_network;
    std::unique_ptr<Nearby> m_nearby;
    std::unique_ptr<Nearby> m_peer;
    QList<IncomingTransfer> m_offers;
    QList<std::shared_ptr<MemoryDnsSd>> m_adverts;
    ScriptedFileDialogs m_dialogs;

    void advertise(const QString &id, const QString &name, const QString &os, int v, quint16 port)
    {
        auto dnsSd = advertiseInMemory(m_network, id, name, os, v, port);
        QVERIFY(dnsSd);
        m_adverts.append(dnsSd);
    }

    void open()
    {
        QVERIFY(m_w->open({}, WindowFixture::Wait::active));
        QTRY_VERIFY(find("shell"));
    }

    // As the video commands open it.
    void openSheet(const QStringList &videoIds)
    {
        QQuickItem *shell = find("shell");
        QStringList quoted;
        for (const QString &id : videoIds)
            quoted.append(u'"' + id + u'"');
        // In the context the shell was made in, with the shell as the scope: its first child's
        // parent is the shell.
        QQmlExpression expression(qmlContext(shell), shell,
            u"Overlays.sheet(children[0].parent, VideoActions.sendSheet, true, { services: services, videoIds: [%1] })"_qs
                .arg(quoted.join(u',')));
        const QVariant answer = expression.evaluate();
        QVERIFY2(!expression.hasError(), qPrintable(expression.error().toString()));
        auto *answerObject = answer.value<QObject *>();
        QVERIFY(answerObject);
        QVERIFY2(!answerObject->property("done").toBool(), "the sheet opened");
        QTRY_VERIFY(find("nearbySendSheet"));
        auto *model = find("nearbySendSheet")->findChild<NearbySendModel *>();
        QVERIFY(model);
        model->setDialogs(&m_dialogs);
        QTest::qWait(600); // the sheet rises
    }

    // Through the item tree: a sheet's content is no QObject child of the window.
    QQuickItem *find(const char *name) const { return m_w->items(QLatin1String(name)).value(0); }
    QString text(const char *name) const
    {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QString();
    }
    QQuickItem *row(const QString &device) const
    {
        for (QQuickItem *item : m_w->items(u"sendDevice"_qs)) {
            if (item->property("name").toString() == device)
                return item;
        }
        return nullptr;
    }
    QString status(const QString &device) const
    {
        return row(device) ? row(device)->property("status").toString() : QString();
    }
    int mark(const QString &device) const { return row(device) ? row(device)->property("mark").toInt() : -1; }

    QString addVideo(const QString &url, const QString &title)
    {
        const AddResult result = m_w->library()->add(*Link::parse(url));
        m_w->library()->setTitle(result.video->id, title);
        return result.video->id;
    }

private Q_SLOTS:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(u".*"_qs));
        m_w = std::make_unique<WindowFixture>(WindowFixture::Options{.shots = true});
        QVERIFY(m_w->ready());
        m_network = MemoryDnsSd::newNetwork();
        m_nearby = std::make_unique<Nearby>(std::make_unique<MemoryDnsSd>(m_network));
        m_nearby->server().start(u"AAAA"_qs, {}, 0);
        m_nearby->start(u"AAAA"_qs, u"Anna"_qs);
        m_peer = std::make_unique<Nearby>(std::make_unique<MemoryDnsSd>(MemoryDnsSd::newNetwork()));
        m_peer->setReceiveFolder(m_w->filePath(u"received"_qs));
        m_peer->server().start(u"BBBB"_qs, {}, 0);
        m_peer->start(u"BBBB"_qs, u"Boris"_qs);
        connect(m_peer.get(), &Nearby::incoming, this, [this](const IncomingTransfer &t) { m_offers.append(t); });
        m_w->services()->setNearby(m_nearby.get());
    }

    void cleanup()
    {
        m_w->close();
        m_adverts.clear();
        m_offers.clear();
        m_nearby.reset();
        m_peer.reset();
        // The folder goes last: both devices received into it.
        m_w.reset();
    }

    // Nothing around yet: the radar searches, the summary asks for files and a device, and the
    // hint says how a device shows up.
    void noDevices()
    {
        open();
        openSheet({});
        QVERIFY(find("sendRadar"));
        QCOMPARE(text("sendSummary"), u"Выберите файлы и устройство"_qs);
        QVERIFY(text("sendHint").startsWith(u"Откройте Kavrel на другом устройстве"_qs));
        QVERIFY(m_w->items(u"sendDevice"_qs).isEmpty());
        m_w->snap(u"send-empty"_qs);
        m_nearby->stop();
        QTRY_COMPARE(text("sendHint"), u"Передача выключена — включите её в Настройках Kavrel."_qs);
    }

    // Twelve devices around: however small the window, the header stays in view with its whole
    // title, and every device row is reached with the wheel inside the sheet.
    void everyDeviceReached_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addRow("360x480") << QSize(360, 480);
        QTest::addRow("420x860") << QSize(420, 860);
        QTest::addRow("1280x800") << QSize(1280, 800);
    }
    void everyDeviceReached()
    {
        QFETCH(QSize, size);
        for (int i = 0; i < 12; ++i)
            advertise(u"D%1"_qs.arg(i, 3, 10, QLatin1Char('0')), u"Device %1"_qs.arg(i + 1), u"linux"_qs, 2,
                m_peer->server().port());
        open();
        m_w->window()->resize(size);
        QTRY_COMPARE(find("shell")->size(), QSizeF(size));
        openSheet({});
        QTRY_COMPARE(m_w->items(u"sendDevice"_qs).size(), 12);
        QTest::qWait(300);
        const QRectF window(QPointF(0, 0), QSizeF(size));
        const auto scene = [](QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        QQuickItem *title = nullptr;
        for (QQuickItem *item : m_w->items(u"sheetTitle"_qs))
            if (item->property("text").toString() == u"Отправить на устройство")
                title = item;
        QVERIFY(title);
        QVERIFY(window.contains(scene(title)));
        QVERIFY(!title->property("truncated").toBool());
        QQuickItem *body = find("sendBody");
        QVERIFY(body);
        QVERIFY(window.contains(scene(body)));
        QVERIFY(scene(body).top() >= scene(title).bottom());
        const QPointF over = scene(body).center();
        for (QQuickItem *device : m_w->items(u"sendDevice"_qs)) {
            for (int i = 0; i < 40 && !scene(body).contains(scene(device)); ++i) {
                QWheelEvent wheel(over, m_w->window()->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
                // Each turn of the wheel at its own time, as a real wheel gives them.
                wheel.setTimestamp(m_wheelTime += 100);
                QCoreApplication::sendEvent(m_w->window(), &wheel);
                QTest::qWait(30);
            }
            QVERIFY2(scene(body).contains(scene(device)), qPrintable(device->property("name").toString()));
            // The header did not move away.
            QVERIFY(window.contains(scene(title)));
        }
        m_w->snap(u"send-many"_qs);
    }

    // Devices in several states side by side: one waits for its answer, one refused, one could
    // not be reached, and an old one that will get only the links.
    void devicesInSeveralStates()
    {
        const QString id = addVideo(u"https://vimeo.com/76979871"_qs, u"The New Vimeo Player"_qs);
        QTcpServer closed; // a port where nobody answers once it is closed
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 deadPort = closed.serverPort();
        closed.close();
        advertise(u"BBBB"_qs, u"Boris"_qs, u"macos"_qs, 2, m_peer->server().port());
        advertise(u"VVVV"_qs, u"Vera’s iPhone"_qs, u"ios"_qs, 2, m_peer->server().port());
        advertise(u"DDDD"_qs, u"Desk"_qs, u"windows"_qs, 2, deadPort);
        advertise(u"OOOO"_qs, u"Old tablet"_qs, u"ipados"_qs, 1, deadPort);
        open();
        openSheet({id});
        QTRY_COMPARE(m_w->items(u"sendDevice"_qs).size(), 4);
        QCOMPARE(text("sendSummary"), u"1 видео"_qs);
        QVERIFY(!find("sendHint")->isVisible());
        QCOMPARE(status(u"Boris"_qs), u"Mac"_qs);
        QCOMPARE(mark(u"Boris"_qs), int(NearbySendModel::Mark::Plane));

        const QString path = m_w->filePath(u"clip.mp4"_qs);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2500, 'x'));
        file.close();
        m_dialogs.files = {QUrl::fromLocalFile(path)};
        m_w->click(find("sendAddFiles"));
        QTRY_COMPARE(text("sendSummary"), u"1 видео · Файлов: 1 · 3 КБ"_qs);
        QCOMPARE(status(u"Old tablet"_qs), u"Там старая версия Kavrel: уйдут только ссылки"_qs);

        m_w->click(row(u"Vera’s iPhone"_qs));
        QTRY_COMPARE(m_offers.size(), 1);
        m_peer->decline(m_offers.takeFirst());
        QTRY_COMPARE(status(u"Vera’s iPhone"_qs), u"Там отказались"_qs);
        m_w->click(row(u"Desk"_qs));
        QTRY_COMPARE(status(u"Desk"_qs), u"Не получилось — Kavrel там открыт?"_qs);
        QCOMPARE(mark(u"Desk"_qs), int(NearbySendModel::Mark::Exclamation));
        m_w->click(row(u"Boris"_qs));
        QTRY_COMPARE(status(u"Boris"_qs), u"Ждём ответа там…"_qs);
        QCOMPARE(mark(u"Boris"_qs), int(NearbySendModel::Mark::Spinner));
        QTest::qWait(400); // the marks have cross-faded
        m_w->snap(u"send-devices"_qs);
        // Cancelling while it waits: it keeps waiting, and the answer ends it.
        m_w->click(row(u"Boris"_qs));
        QTRY_COMPARE(m_offers.size(), 1);
        QCOMPARE(status(u"Boris"_qs), u"Ждём ответа там…"_qs);
        m_peer->accept(m_offers.takeFirst());
        QTRY_COMPARE(status(u"Boris"_qs), u"Отменено"_qs);
        QCOMPARE(mark(u"Boris"_qs), int(NearbySendModel::Mark::Plane));
    }

    // A send that arrives: the check mark, then the sheet goes and the notice names the device.
    void deliveredClosesWithNotice()
    {
        const QString id = addVideo(u"https://vimeo.com/76979871"_qs, u"The New Vimeo Player"_qs);
        advertise(u"BBBB"_qs, u"Boris"_qs, u"linux"_qs, 2, m_peer->server().port());
        open();
        openSheet({id});
        QTRY_VERIFY(row(u"Boris"_qs));
        m_w->click(row(u"Boris"_qs));
        QTRY_COMPARE(m_offers.size(), 1);
        m_peer->accept(m_offers.first());
        QTRY_COMPARE(status(u"Boris"_qs), u"Доставлено"_qs);
        QCOMPARE(mark(u"Boris"_qs), int(NearbySendModel::Mark::Check));
        QTest::qWait(300);
        m_w->snap(u"send-delivered"_qs);
        QTRY_VERIFY(!find("nearbySendSheet"));
        QTRY_VERIFY(Notice::current());
        QCOMPARE(Notice::current()->property("text").toString(), u"Отправлено на «Boris»"_qs);
    }
};

QTEST_MAIN(TestNearbySendSheet)
#include "tst_nearbysendwindow.moc"
