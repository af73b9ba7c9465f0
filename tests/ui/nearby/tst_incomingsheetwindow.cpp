#include "core/L10n.h"
#include "core/Link.h"
#include "nearby/IncomingOffers.h"
#include "overlays/Notice.h"
#include "services/nearby/MemoryDnsSd.h"
#include "services/nearby/NearbyMemoryChannel.h"
#include "services/nearby/NearbyWire.h"
#include "support/WindowFixture.h"
#include "widgets/DiskImage.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace {

QByteArray J(const char *text)
{
    return QByteArray(text).replace('\'', '"');
}

QByteArray document(const QByteArray &videos)
{
    return J("{'app':'Kavrel','version':1,'exportedAt':'2025-03-05T10:00:00Z','folders':[],'videos':[") + videos + "]}";
}

QByteArray fileRecord(const QString &id, const QString &name, qint64 size)
{
    return J("{'url':'','title':'") + name.toUtf8() + J("','file':{'id':'") + id.toUtf8() + J("','name':'")
        + name.toUtf8() + J("','size':") + QByteArray::number(size) + "}}";
}

const QByteArray fiveLinks
    = J("{'url':'https://www.youtube.com/watch?v=dQw4w9WgXcQ','title':'Never Gonna Give You Up'},"
        "{'url':'https://vimeo.com/76979871','title':'The New Vimeo Player'},"
        "{'url':'https://example.com/talks/1','title':'Talk'},"
        "{'url':'https://vimeo.com/22439234','title':''},"
        "{'url':'https://example.org/five','title':'Five'}");
const QString youTubePicture = u"https://i.ytimg.com/vi/dQw4w9WgXcQ/hqdefault.jpg"_qs;

// The body of a finished HTTP answer, or nothing while none has been written.
std::optional<QByteArray> answerBody(const NearbyMemoryChannel *channel)
{
    if (!channel)
        return std::nullopt;
    const QByteArray &written = channel->written();
    const qsizetype end = written.indexOf("\r\n\r\n");
    if (end < 0)
        return std::nullopt;
    return written.mid(end + 4);
}

} // namespace

// The receiving side of nearby sharing in the window: every offer gets its sheet, one at a time,
// and an accepted transfer its banner, from the first progress to the end. Offers reach the real
// service through its server, from a peer inside the test or another service over 127.0.0.1. Any
// QML warning fails the run. With KAVREL_SHOT_DIR set the test saves what it sees there as PNGs
// (KAVREL_SHOT_THEME=dark and KAVREL_SHOT_SIZE=420x860 to vary them).
class TestIncomingSheet : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_w;
    ulong m_wheelTime = 1000;
    std::shared_ptr<MemoryDnsSd::Network> m_network;
    std::unique_ptr<Nearby> m_nearby;
    QList<QUrl> m_opened;

    // Another device on the same network, and what its send came to.
    std::unique_ptr<Nearby> m_sender;
    std::optional<SendResult> m_result;
    std::optional<QCoro::Task<>> m_sending;

    QCoro::Task<> send(NearbyDevice to, QByteArray body, QList<OutgoingFile> files)
    {
        m_result = co_await m_sender->send(std::move(to), std::move(body), {}, std::move(files), {}, {});
    }

    QString receiveFolder() const { return m_w->filePath(u"received"_qs); }

    std::unique_ptr<Nearby> makeNearby(const QString &id, const QString &name)
    {
        auto nearby = std::make_unique<Nearby>(std::make_unique<MemoryDnsSd>(m_network));
        nearby->setReceiveFolder(m_w->filePath(u"received-by-"_qs + id));
        nearby->server().start(id, {}, 0); // a free port, so tests never meet a running program
        nearby->start(id, name);
        return nearby;
    }

    void open()
    {
        QVERIFY(m_w->open({}, WindowFixture::Wait::active));
        QTRY_VERIFY(m_w->find("shell"));
    }

    QString text(const char *name) const
    {
        QQuickItem *item = m_w->find(name);
        return item ? item->property("text").toString() : QString();
    }
    // Shown on screen: visible, and not an item of a sheet that is leaving.
    bool shown(const char *name) const
    {
        QQuickItem *item = m_w->find(name);
        return item && item->isVisible() && item->opacity() > 0;
    }
    int sheets() const { return int(m_w->items(u"incomingSheet"_qs).size()); }
    QStringList rowTexts() const
    {
        QStringList texts;
        for (QQuickItem *row : m_w->items(u"incomingRowText"_qs))
            texts.append(row->property("text").toString());
        return texts;
    }

    void click(const char *name)
    {
        QQuickItem *item = m_w->find(name);
        QVERIFY2(item, name);
        m_w->click(item);
    }

    // Waits until the sheet has finished rising, so that clicks land where its controls are.
    void settle() { QTest::qWait(600); }

    // A peer inside the test: its request goes to the service's server as it would over the network.
    QPointer<NearbyMemoryChannel> request(const QByteArray &head, const QByteArray &body)
    {
        auto *channel = new NearbyMemoryChannel;
        m_nearby->server().serve(channel);
        channel->feed(head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QCoreApplication::processEvents();
        return channel;
    }
    QPointer<NearbyMemoryChannel> offer(const QString &name, const QByteArray &os, const QByteArray &body)
    {
        return request("POST /kavrel/v2/offer HTTP/1.1\r\nX-Kavrel-From-Name: " + NearbyWire::encodeName(name)
                + "\r\nX-Kavrel-From-Id: " + name.toUtf8().toHex() + "\r\nX-Kavrel-From-Os: " + os
                + "\r\nContent-Type: application/json; charset=utf-8\r\n",
            body);
    }
    QPointer<NearbyMemoryChannel> upload(const QByteArray &transfer, const QString &file, const QByteArray &bytes)
    {
        return request("POST /kavrel/v2/upload/" + transfer + '/' + file.toUtf8() + " HTTP/1.1\r\n", bytes);
    }
    // The transfer id the offer on `channel` was accepted with.
    static QByteArray acceptedAs(const NearbyMemoryChannel *channel)
    {
        const QByteArray body = answerBody(channel).value_or(QByteArray());
        const qsizetype at = body.indexOf(J("'transfer':'"));
        return at < 0 ? QByteArray() : body.mid(at + 12, body.indexOf('"', at + 12) - at - 12);
    }

public Q_SLOTS:
    // The system's handler of file links, so that "Показать" opens nothing on the test machine.
    void openUrl(const QUrl &url) { m_opened.append(url); }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QDesktopServices::setUrlHandler(u"file"_qs, this, "openUrl");
        // The one picture the offers show is already in the cache: nothing is fetched.
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor(200, 90, 80));
        QVERIFY(picture.save(DiskImage::instance()->folder() + u'/' + DiskImage::name(youTubePicture), "PNG"));
    }

    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(u"file"_qs); }

    void init()
    {
        // Binding loops, missing properties and unknown types all print warnings.
        QTest::failOnWarning(QRegularExpression(u".*"_qs));
        m_w = std::make_unique<WindowFixture>(WindowFixture::Options{.shots = true});
        QVERIFY(m_w->ready());
        m_network = MemoryDnsSd::newNetwork();
        m_nearby = makeNearby(u"BBBB"_qs, u"Boris"_qs);
        m_nearby->setReceiveFolder(receiveFolder());
        m_w->services()->setNearby(m_nearby.get());
        m_opened.clear();
    }

    void cleanup()
    {
        m_w->close();
        // A send still under way ends once the receiver is gone.
        m_nearby.reset();
        if (m_sending)
            QTRY_VERIFY(m_result.has_value());
        m_sending.reset();
        m_result.reset();
        m_sender.reset();
        // The folder goes last: both devices received into it.
        m_w.reset();
    }

    // An offer that came before the window is shown once the shell is there; "Не нужно" declines.
    void offerBeforeTheShell()
    {
        const auto waiting = offer(u"Anna"_qs, "ios", document(J("{'url':'https://vimeo.com/76979871'}")));
        QVERIFY(!answerBody(waiting));
        open();
        QTRY_VERIFY(shown("incomingTitle"));
        QCOMPARE(text("incomingTitle"), u"«Anna» хочет передать 1 материал"_qs);
        settle();
        click("incomingDecline");
        QTRY_COMPARE(answerBody(waiting), std::optional(J("{'accepted':false}")));
        QTRY_COMPARE(sheets(), 0);
        QCOMPARE(m_w->library()->videos().size(), size_t(0));
    }

    // Five links: four rows and "и ещё 1", no size line. Accepting imports them, tells it as a
    // notice and answers that nothing is to be uploaded; no banner comes.
    void linksAccepted()
    {
        open();
        const auto channel = offer(u"Anna’s iPhone"_qs, "ios", document(fiveLinks));
        QTRY_VERIFY(shown("incomingTitle"));
        QCOMPARE(text("incomingTitle"), u"«Anna’s iPhone» хочет передать 5 материалов"_qs);
        QVERIFY(!shown("incomingSize"));
        QCOMPARE(rowTexts(),
            (QStringList{u"Never Gonna Give You Up"_qs, u"The New Vimeo Player"_qs, u"Talk"_qs, u"Видео из Vimeo"_qs}));
        QVERIFY(shown("incomingMore"));
        QCOMPARE(text("incomingMore"), u"и ещё 1"_qs);
        settle();
        m_w->snap(u"incoming-links"_qs);
        click("incomingAccept");
        QTRY_COMPARE(answerBody(channel), std::optional(J("{'accepted':true,'transfer':'none'}")));
        QTRY_COMPARE(m_w->library()->videos().size(), size_t(5));
        QTRY_VERIFY(Notice::current());
        QCOMPARE(Notice::current()->property("text").toString(), u"Добавлено 5 видео"_qs);
        QTRY_COMPARE(sheets(), 0);
        QVERIFY(!m_nearby->receiveState());
        QVERIFY(!shown("receiveBanner"));
    }

    // Files only, from another device over 127.0.0.1: Enter on "Принять" (Tab moves there) accepts,
    // nothing is imported, and the banner follows the transfer to its end; "Показать" opens the
    // folder, "Готово" puts it away.
    void filesAccepted()
    {
        open();
        m_sender = makeNearby(u"AAAA"_qs, u"Anna"_qs);
        QTRY_COMPARE(m_sender->devices().size(), 1);
        NearbyDevice boris = m_sender->devices().first();
        boris.addresses = {u"127.0.0.1"_qs};
        QList<OutgoingFile> files;
        QByteArray records;
        for (int i = 0; i < 2; ++i) {
            OutgoingFile file;
            file.path = m_w->filePath(u"out-%1.bin"_qs.arg(i));
            QFile out(file.path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QByteArray(300000 * (i + 1), char('a' + i)));
            file.file = {u"1741168800000000-%1"_qs.arg(i), u"clip %1.mp4"_qs.arg(i), out.size()};
            files.append(file);
            records += (i ? "," : "") + fileRecord(file.file.id, file.file.name, file.file.size);
        }
        m_sending = send(boris, document(records), files);
        QTRY_VERIFY(shown("incomingTitle"));
        QCOMPARE(text("incomingTitle"), u"«Anna» хочет передать 2 материала"_qs);
        QCOMPARE(text("incomingSize"), u"900 КБ"_qs);
        QCOMPARE(rowTexts(), (QStringList{u"clip 0.mp4 · 300 КБ"_qs, u"clip 1.mp4 · 600 КБ"_qs}));
        QVERIFY(!shown("incomingMore"));
        settle();
        m_w->snap(u"incoming-files"_qs);
        QTest::keyClick(m_w->window(), Qt::Key_Tab);
        QCOMPARE(m_w->window()->activeFocusItem(), m_w->find("incomingAccept"));
        QTest::keyClick(m_w->window(), Qt::Key_Return);
        QTRY_VERIFY(shown("receiveBanner"));
        QTRY_COMPARE(m_result, std::optional(SendResult::Done));
        QTRY_COMPARE(text("receiveText"), u"Файлы в папке «Загрузки/Kavrel»"_qs);
        QCOMPARE(m_w->library()->videos().size(), size_t(0));
        QVERIFY(!Notice::current());
        QVERIFY(QFile::exists(QDir(receiveFolder()).filePath(u"clip 1.mp4"_qs)));
        QVERIFY(shown("receiveShow"));
        QVERIFY(!shown("receiveCancel"));
        QTest::qWait(600);
        m_w->snap(u"banner-done"_qs);
        click("receiveShow");
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(receiveFolder())});
        click("receiveDone");
        QVERIFY(!m_nearby->receiveState());
        QTRY_VERIFY(!m_w->find("receiveBanner")->isVisible());
    }

    // Links and files: the links are imported at once and told as a notice, the files follow.
    // While they come the banner shows the sender and the bytes so far; "Отменить" stops the
    // receive and later uploads of it are refused.
    void receivingCancelled()
    {
        open();
        const auto channel = offer(u"Anna’s iPhone"_qs, "ios",
            document(J("{'url':'https://vimeo.com/76979871','title':'Link'},")
                + fileRecord(u"f1"_qs, u"holiday.mov"_qs, 1200000) + ','
                + fileRecord(u"f2"_qs, u"notes.txt"_qs, 800000)));
        QTRY_VERIFY(shown("incomingAccept"));
        QCOMPARE(text("incomingSize"), u"2 МБ"_qs);
        settle();
        click("incomingAccept");
        QTRY_VERIFY(!acceptedAs(channel).isEmpty());
        const QByteArray transfer = acceptedAs(channel);
        QTRY_COMPARE(m_w->library()->videos().size(), size_t(1));
        QTRY_VERIFY(Notice::current());
        QCOMPARE(Notice::current()->property("text").toString(), u"Добавлено 1 видео"_qs);
        QTest::qWait(600);
        m_w->snap(u"banner-with-notice"_qs);
        QTRY_VERIFY(shown("receiveBanner"));
        QCOMPARE(text("receiveText"), u"Принимаю от «Anna’s iPhone»"_qs);
        QCOMPARE(text("receiveBytes"), u"0 Б"_qs);
        const auto first = upload(transfer, u"f1"_qs, QByteArray(1200000, 'x'));
        QTRY_COMPARE(text("receiveBytes"), u"1,2 МБ"_qs);
        QVERIFY(!shown("receiveShow"));
        QTest::qWait(600);
        m_w->snap(u"banner-receiving"_qs);
        click("receiveCancel");
        QVERIFY(!m_nearby->receiveState());
        QTRY_VERIFY(!m_w->find("receiveBanner")->isVisible());
        const auto late = upload(transfer, u"f2"_qs, QByteArray(800000, 'y'));
        QTRY_VERIFY(late && late->written().startsWith("HTTP/1.1 410"));
    }

    // A transfer the sender broke off ends as failed: no "Показать", only "Готово".
    void failedTransfer()
    {
        open();
        const auto channel = offer(u"Anna"_qs, "android",
            document(fileRecord(u"f1"_qs, u"a.bin"_qs, 10) + ',' + fileRecord(u"f2"_qs, u"b.bin"_qs, 20)));
        QTRY_VERIFY(shown("incomingAccept"));
        settle();
        click("incomingAccept");
        QTRY_VERIFY(!acceptedAs(channel).isEmpty());
        const QByteArray transfer = acceptedAs(channel);
        upload(transfer, u"f1"_qs, QByteArray(10, 'x'));
        request("POST /kavrel/v2/cancel/" + transfer + " HTTP/1.1\r\n", {});
        QTRY_COMPARE(text("receiveText"), u"Часть файлов не дошла"_qs);
        QVERIFY(shown("receiveBanner"));
        QVERIFY(!shown("receiveShow"));
        QVERIFY(!shown("receiveCancel"));
        QVERIFY(shown("receiveDone"));
        QTest::qWait(600);
        m_w->snap(u"banner-failed"_qs);
        click("receiveDone");
        QVERIFY(!m_nearby->receiveState());
        QTRY_VERIFY(!m_w->find("receiveBanner")->isVisible());
    }

    // An offer comes unasked, so no stray key takes it: Enter does nothing until the user moves the
    // keyboard to "Принять". Over another sheet the offer is announced as an alert and leaves the
    // keyboard in that sheet's field, where Enter answers that sheet; then the offer has the keyboard.
    void enterNeverAcceptsUnasked_data()
    {
        QTest::addColumn<bool>("overAnotherSheet");
        QTest::addRow("alone") << false;
        QTest::addRow("over another sheet") << true;
    }
    void enterNeverAcceptsUnasked()
    {
        QFETCH(bool, overAnotherSheet);
        open();
        QQuickItem *field = nullptr;
        if (overAnotherSheet) {
            const QString id = m_w->library()->add(*Link::parse(u"https://vimeo.com/5"_qs)).video->id;
            auto *actions = m_w->engine()->singletonInstance<QObject *>(qmlTypeId("Kavrel", 1, 0, "VideoActions"));
            QVERIFY(QMetaObject::invokeMethod(
                actions, "rename", Q_ARG(QQuickItem *, m_w->find("shell")), Q_ARG(QString, id)));
            QTRY_VERIFY(field = m_w->items(u"askTextField"_qs).value(0));
            settle();
            QTRY_COMPARE(m_w->window()->activeFocusItem(), field);
            QTest::keyClick(m_w->window(), Qt::Key_A, Qt::ControlModifier);
            for (const char c : std::string_view("hills"))
                QTest::keyClick(m_w->window(), c);
        }
        const auto channel = offer(u"Anna"_qs, "ios", document(J("{'url':'https://vimeo.com/76979871'}")));
        QTRY_VERIFY(shown("incomingTitle"));
        settle();
        QQuickItem *sheet = m_w->items(u"incomingSheet"_qs).value(0);
        QAccessibleInterface *announced = QAccessible::queryAccessibleInterface(sheet);
        QVERIFY(announced);
        QCOMPARE(announced->role(), QAccessible::AlertMessage);
        QCOMPARE(announced->text(QAccessible::Name), u"«Anna» хочет передать 1 материал"_qs);
        if (overAnotherSheet) {
            QCOMPARE(m_w->window()->activeFocusItem(), field);
            QTest::keyClick(m_w->window(), Qt::Key_Return);
            QTRY_COMPARE(m_w->library()->videos().front()->title, u"hills"_qs);
            QTRY_VERIFY(m_w->items(u"askTextField"_qs).isEmpty());
        }
        QTRY_VERIFY(sheet->hasActiveFocus());
        QTest::keyClick(m_w->window(), Qt::Key_Return);
        QTest::keyClick(m_w->window(), Qt::Key_Enter);
        QTest::qWait(300);
        QVERIFY(!answerBody(channel));
        QCOMPARE(sheets(), 1);
        QTest::keyClick(m_w->window(), Qt::Key_Tab);
        QCOMPARE(m_w->window()->activeFocusItem(), m_w->find("incomingAccept"));
        QTest::keyClick(m_w->window(), Qt::Key_Return);
        QTRY_COMPARE(answerBody(channel), std::optional(J("{'accepted':true,'transfer':'none'}")));
        QTRY_COMPARE(sheets(), 0);
    }

    // A language change reaches the open sheet: its title, and its buttons.
    void languageReachesTheOpenSheet()
    {
        open();
        offer(u"Anna"_qs, "ios", document(J("{'url':'https://vimeo.com/76979871'}")));
        QTRY_VERIFY(shown("incomingTitle"));
        QCOMPARE(text("incomingTitle"), u"«Anna» хочет передать 1 материал"_qs);
        L10n::resolve(u"en"_qs);
        const QString english = text("incomingTitle");
        L10n::resolve(u"ru"_qs);
        QVERIFY2(english.contains(u"Anna"_qs) && !english.contains(u"хочет"_qs), qPrintable(english));
        QCOMPARE(text("incomingTitle"), u"«Anna» хочет передать 1 материал"_qs);
        settle();
        click("incomingDecline");
        QTRY_COMPARE(sheets(), 0);
    }

    // However small the window, the buttons stay in view and the offer's records scroll above
    // them: the last line is reached with the wheel.
    void recordsScrollAboveTheButtons_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addRow("360x480") << QSize(360, 480);
        QTest::addRow("1280x800") << QSize(1280, 800);
    }
    void recordsScrollAboveTheButtons()
    {
        QFETCH(QSize, size);
        open();
        m_w->window()->resize(size);
        QTRY_COMPARE(m_w->find("shell")->size(), QSizeF(size));
        offer(u"Anna"_qs, "ios", document(fiveLinks));
        QTRY_VERIFY(shown("incomingAccept"));
        settle();
        const QRectF window(QPointF(0, 0), QSizeF(size));
        const auto scene = [](QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        for (const char *button : {"incomingAccept", "incomingDecline"})
            QVERIFY2(window.contains(scene(m_w->find(button))), button);
        QQuickItem *body = m_w->find("incomingBody");
        QVERIFY(body);
        QQuickItem *more = m_w->find("incomingMore");
        const QPointF over = scene(body).center();
        for (int i = 0; i < 40 && !scene(body).contains(scene(more)); ++i) {
            QWheelEvent wheel(over, m_w->window()->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            // Each turn of the wheel at its own time, as a real wheel gives them.
            wheel.setTimestamp(m_wheelTime += 100);
            QCoreApplication::sendEvent(m_w->window(), &wheel);
            QTest::qWait(50);
        }
        QVERIFY2(scene(body).contains(scene(more)), qPrintable(u"%1 below %2 (%3 %4 %5 top %6 more top %7)"_qs.arg(scene(more).bottom()).arg(scene(body).bottom()).arg(body->property("contentY").toDouble()).arg(body->property("interactive").toBool()).arg(body->property("contentHeight").toDouble()).arg(scene(body).top()).arg(scene(more).top())));
        QVERIFY(window.contains(scene(more)));
        m_w->snap(u"incoming-scrolled"_qs);
        click("incomingDecline");
        QTRY_COMPARE(sheets(), 0);
    }

    // In a narrow window the sheet rises from the bottom edge and comes to rest on it, whole, even
    // though its rows settle their height only after it has begun to rise.
    void narrowWindow()
    {
        open();
        m_w->window()->resize(420, 860);
        QTRY_COMPARE(m_w->find("shell")->width(), 420.0);
        offer(u"Anna"_qs, "ios", document(fiveLinks));
        QTRY_VERIFY(shown("incomingAccept"));
        settle();
        QQuickItem *sheet = m_w->items(u"incomingSheet"_qs).value(0);
        QVERIFY(sheet);
        const QRectF content = sheet->mapRectToScene(QRectF(0, 0, sheet->width(), sheet->height()));
        QVERIFY2(content.top() > 0 && content.bottom() < 860 && content.bottom() > 860 - 60,
            qPrintable(u"%1 … %2"_qs.arg(content.top()).arg(content.bottom())));
        click("incomingDecline");
        QTRY_COMPARE(sheets(), 0);
    }

    // Offers that come while a sheet is open wait their turn. Escape closes a sheet without an
    // answer; the next offer's sheet follows.
    void offersWaitTheirTurn()
    {
        open();
        const auto first = offer(u"Anna"_qs, "macos", document(J("{'url':'https://vimeo.com/1'}")));
        const auto second = offer(u"Oleg"_qs, "windows", document(J("{'url':'https://vimeo.com/2'}")));
        QTRY_VERIFY(shown("incomingTitle"));
        QCOMPARE(text("incomingTitle"), u"«Anna» хочет передать 1 материал"_qs);
        settle();
        QCOMPARE(sheets(), 1);
        QTest::keyClick(m_w->window(), Qt::Key_Escape);
        QTRY_COMPARE(text("incomingTitle"), u"«Oleg» хочет передать 1 материал"_qs);
        QTRY_COMPARE(sheets(), 1);
        settle();
        click("incomingDecline");
        QTRY_COMPARE(answerBody(second), std::optional(J("{'accepted':false}")));
        QTRY_COMPARE(sheets(), 0);
        QVERIFY(!answerBody(first));
        QCOMPARE(m_w->library()->videos().size(), size_t(0));
    }
};

QTEST_MAIN(TestIncomingSheet)
#include "tst_incomingsheetwindow.moc"
