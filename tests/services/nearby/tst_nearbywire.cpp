/*
 * Runs a nearby-transfer HTTP server and its client against each other over loopback TCP and an
 * in-memory channel, checking exact wire bytes, status codes for malformed or oversized requests,
 * file delivery with progress and cancellation, and how received files are named. Before each test
 * slot init starts a fresh NearbyServer whose callback records every incoming transfer in m_rx
 * and, when the transfer can be answered, passes it to m_onOffer; cleanup deletes the server and
 * empties the temporary folder. Tests either speak raw HTTP through rawExchange, NearbyHttpLink or
 * a memory channel, or drive NearbyClient end to end. The default offer handler accepts under the
 * id "0123456789abcdef", which the session, cancel and upload checks all name.
 */
#include "services/nearby/NearbyClient.h"
#include "services/nearby/NearbyHttpLink.h"
#include "services/nearby/NearbyMemoryChannel.h"
#include "services/nearby/NearbyServer.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <rapidjson/document.h>

using namespace std::chrono_literals;

namespace {

// Turns every single quote into a double quote so JSON literals can be written without escaping;
// any apostrophe meant as text would be turned too.
QByteArray J(const char *text)
{
    return QByteArray(text).replace('\'', '"');
}

// A transfer document with one link and a file record per file, as the send sheet makes it.
QByteArray documentFor(const QList<OutgoingFile> &files)
{
    // The first record is a plain link with no file, so every document holds one link ahead of the
    // file records. For two files the list reads [link, file 0, file 1].
    QByteArray videos = J("{'url':'https://www.youtube.com/watch?v=dQw4w9WgXcQ','title':'A link'}");
    for (const OutgoingFile &file : files) {
        // Each file record has an empty url and a nested file object with id, name and size. The
        // name and id are spliced in as raw bytes, and the size as a bare number.
        videos += J(",{'url':'','title':'") + file.file.name.toUtf8() + J("','file':{'id':'") + file.file.id.toUtf8()
            + J("','name':'") + file.file.name.toUtf8() + J("','size':") + QByteArray::number(file.file.size) + "}}";
    }
    // The records are wrapped in a top-level object that also carries an empty folders list.
    return J("{'app':'Kavrel','version':1,'exportedAt':'2025-03-05T10:00:00Z','folders':[],'videos':[") + videos + "]}";
}

// Reads an offer body as the receiving side would and keeps, in document order, only the records
// TransferFile::fromRecord turns into a file. The result is the list handed to
// NearbyServer::expect.
QList<TransferFile> filesOf(const QString &body)
{
    rapidjson::Document document;
    const QByteArray utf8 = body.toUtf8();
    document.Parse(utf8.constData(), size_t(utf8.size()));
    QList<TransferFile> files;
    // Indexes "videos" directly, so the body must be an object holding that array. Every caller
    // passes a document built by documentFor.
    for (const rapidjson::Value &record : document["videos"].GetArray()) {
        if (auto file = TransferFile::fromRecord(record))
            files.append(*file);
    }
    return files;
}

// A raw exchange over one fresh connection, the server running meanwhile: the whole answer as
// bytes, once the server closed or `expectBytes` arrived. A request cut short is sent and then
// the connection is dropped.
QByteArray rawExchange(quint16 port, const QByteArray &request, qsizetype expectBytes = -1, bool dropAfter = false)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    // An empty answer here means the connection never came up within five seconds; callers treat
    // that the same as no reply.
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(request);
    // flush pushes the buffered request out before abort, because abort discards unsent data. The
    // server thus receives the bytes and then sees the connection end, with no read on this side.
    if (dropAfter) {
        socket.flush();
        socket.abort();
        return {};
    }
    QByteArray answer;
    // Polls every 5 ms with qWait so the server, living on the same thread, keeps running. The
    // loop stops on the five-second deadline, when the server closes, or once expectBytes bytes
    // have arrived; a negative expectBytes waits for the close.
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired() && socket.state() == QAbstractSocket::ConnectedState
        && (expectBytes < 0 || answer.size() < expectBytes)) {
        QTest::qWait(5);
        answer += socket.readAll();
    }
    // This last read picks up bytes that arrived between the final poll and the state change that
    // ended the loop.
    return answer + socket.readAll();
}

} // namespace

// Test fixture holding one server per test slot, the folder it receives into, and a record of
// everything the receiving side saw.
class TestNearbyWire : public QObject
{
    Q_OBJECT

    struct Receiver
    {
        // Every transfer the server reported, in arrival order, stored as copies so tests can
        // inspect them or answer them later.
        QList<RawTransfer> transfers;
        // One entry per finished file: the path written, or an empty optional when the file
        // failed.
        QList<std::optional<QString>> written;
        // Counts calls of the cancel callback given to expect.
        int cancels = 0;
        // Byte counts reported by the receive-progress callback, in call order.
        QList<qint64> progress;
    };

    // Receive folder for accepted files, which also holds the outgoing files under out/.
    QTemporaryDir m_dir;
    NearbyServer *m_server = nullptr;
    Receiver m_rx;
    // What the receiving user does with an offer; the default accepts into m_dir.
    std::function<void(RawTransfer &)> m_onOffer;
    // Client limits handed to every deliver and send; reset to defaults in init.
    NearbyClient::Limits m_limits;

    // Describes this fixture's own server as the peer. The port is read from m_server, so it may
    // only be called after init has started the server. v is 2, the same value the hello answer
    // reports.
    NearbyDevice device(QStringList addresses = {QStringLiteral("127.0.0.1")}) const
    {
        NearbyDevice d;
        d.id = QStringLiteral("PEER");
        d.name = QStringLiteral("Peer");
        d.addresses = addresses;
        d.port = m_server->port();
        d.v = 2;
        return d;
    }

    // Registers a session for the id with the server: the files named in the offer body, m_dir as
    // target, and callbacks that record cancels, finished paths and progress in m_rx. Only then is
    // the offer answered, so the session already exists when the sender acts on the acceptance.
    void acceptInto(RawTransfer &transfer, const QString &id)
    {
        m_server->expect(
            id, filesOf(transfer.body), m_dir.path(), [this] { ++m_rx.cancels; },
            [this](std::optional<QString> path) { m_rx.written.append(path); },
            [this](qint64 bytes) { m_rx.progress.append(bytes); });
        transfer.answer(id);
    }

    // Writes one file per size under out/ and describes each with id "…-i" and name "clip i.bin".
    // Returns an empty list if any file cannot be opened, which callers catch by checking the list
    // size.
    QList<OutgoingFile> makeFiles(const QList<qint64> &sizes)
    {
        QList<OutgoingFile> files;
        QDir().mkpath(m_dir.filePath(QStringLiteral("out")));
        for (int i = 0; i < sizes.size(); ++i) {
            OutgoingFile file;
            file.path = m_dir.filePath(QStringLiteral("out/f%1.bin").arg(i));
            QFile out(file.path);
            if (!out.open(QIODevice::WriteOnly))
                return {};
            QByteArray bytes(sizes[i], Qt::Uninitialized);
            for (qint64 k = 0; k < sizes[i]; ++k)
                bytes[k] = char((k * 31 + i * 7) & 0xff);
            out.write(bytes);
            file.file = {QStringLiteral("1741168800000000-%1").arg(i), QStringLiteral("clip %1.bin").arg(i), sizes[i]};
            files.append(file);
        }
        return files;
    }

    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        // A missing file reads as the marker "<missing>" rather than as empty bytes, so it never
        // matches an existing empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Clears what the previous slot recorded, because the fixture object lives across all
        // slots.
        m_rx = {};
        m_limits = {};
        // Default receiving user: accept every answerable offer into m_dir under the fixed id.
        m_onOffer = [this](RawTransfer &t) { acceptInto(t, QStringLiteral("0123456789abcdef")); };
        m_server = new NearbyServer(this);
        QVERIFY(m_server->start(
            QStringLiteral("ME"),
            [this](RawTransfer t) {
                // The transfer is stored first and the stored copy is passed by reference, so an
                // answer given by the handler or later by the test acts on the entry in
                // m_rx.transfers. Transfers without an answer callback, such as version-1 sends,
                // are recorded but never reach m_onOffer.
                m_rx.transfers.append(t);
                if (t.answer && m_onOffer)
                    m_onOffer(m_rx.transfers.last());
            },
            0));
    }

    void cleanup()
    {
        // Deleting the server ends its connections and sessions before the folder is wiped.
        delete m_server;
        m_server = nullptr;
        // The temporary folder is emptied and recreated rather than replaced, because m_dir is
        // created once for the whole fixture.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // Compares the whole answer byte for byte, so header order, header spelling and the JSON key
    // order are all fixed. The body here is 45 bytes, which the expected Content-Length is
    // computed from.
    void helloIsExact()
    {
        const QByteArray answer
            = rawExchange(m_server->port(), "GET /kavrel/v1/hello HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        const QByteArray body = "{\"app\":\"Kavrel\",\"v\":2,\"id\":\"ME\",\"os\":\"linux\"}";
        QCOMPARE(answer,
            "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    }

    // Each row is one raw request with the status and body expected back; an empty body means the
    // answer must carry none.
    void endpoints_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        const QByteArray id = "X-Kavrel-From-Id: PEER\r\n";
        // Unknown paths and wrong methods on known paths are both 404.
        QTest::addRow("other GET path") << QByteArray("GET /kavrel/v1/nothing HTTP/1.1\r\n\r\n") << 404 << QByteArray();
        QTest::addRow("POST to hello") << QByteArray("POST /kavrel/v1/hello HTTP/1.1\r\nContent-Length: 0\r\n\r\n")
                                       << 404 << QByteArray();
        QTest::addRow("GET offer") << QByteArray("GET /kavrel/v2/offer HTTP/1.1\r\n\r\n") << 404 << QByteArray();
        // An upload path with one segment too many is not routed as an upload.
        QTest::addRow("six segments upload")
            << QByteArray("POST /kavrel/v2/upload/a/b/c HTTP/1.1\r\nContent-Length: 1\r\n\r\nx") << 404 << QByteArray();
        // Uploads are matched by segment shape, not by prefix, and a transfer id the server does
        // not hold yields 410.
        QTest::addRow("upload, unknown transfer, other prefix")
            << QByteArray("POST /x/y/upload/0123456789abcdef/f HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc") << 410
            << QByteArray();
        // Cancelling a transfer that does not exist still succeeds.
        QTest::addRow("cancel of nothing")
            << QByteArray("POST /kavrel/v2/cancel/feed HTTP/1.1\r\n" + id + "Content-Length: 0\r\n\r\n") << 200
            << QByteArray("{\"ok\":true}");
        QTest::addRow("offer without videos")
            << QByteArray("POST /kavrel/v2/offer HTTP/1.1\r\nContent-Length: 16\r\n\r\n{\"app\":\"Kavrel\"}") << 400
            << QByteArray();
        QTest::addRow("offer not JSON") << QByteArray(
            "POST /kavrel/v2/offer HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello")
                                        << 400 << QByteArray();
        // The announced length is one byte past 20,000,000, the same limit the chunked test
        // crosses. It is refused from the head alone, before any body is sent.
        QTest::addRow("v1 send announced too large")
            << QByteArray("POST /kavrel/v1/send HTTP/1.1\r\nContent-Length: 20000001\r\n\r\n") << 413 << QByteArray();
        QTest::addRow("offer announced too large")
            << QByteArray("POST /kavrel/v2/offer HTTP/1.1\r\nContent-Length: 20000001\r\n\r\n") << 413 << QByteArray();
        // A length past the largest signed 64-bit number is still a length over the limit.
        QTest::addRow("offer announced past 2^63")
            << QByteArray("POST /kavrel/v2/offer HTTP/1.1\r\nContent-Length: 10000000000000000000\r\n\r\n") << 413
            << QByteArray();
        QTest::addRow("v1 send of a list")
            << QByteArray("POST /kavrel/v1/send HTTP/1.1\r\nContent-Length: 2\r\n\r\n[]") << 400 << QByteArray();
        // Content-Length 13 is exactly the length of {"videos":[]}.
        QTest::addRow("v1 send") << QByteArray(
            "POST /kavrel/v1/send HTTP/1.1\r\nContent-Length: 13\r\n\r\n{\"videos\":[]}")
                                 << 202 << QByteArray("{\"ok\":true}");
        // With Expect: 100-continue the final answer is still 202; the interim 100 is consumed by
        // the link and is checked in bytesInAnyPieces.
        QTest::addRow("v1 send expecting continue") << QByteArray(
            "POST /kavrel/v1/send HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 13\r\n\r\n"
            "{\"videos\":[]}") << 202 << QByteArray("{\"ok\":true}");
        // A first line that is not an HTTP request line is refused; so is a head padded with
        // 20,000 bytes of header value.
        QTest::addRow("not HTTP") << QByteArray("HELLO\r\n\r\n") << 400 << QByteArray();
        QTest::addRow("head too large") << QByteArray(
            "GET /kavrel/v1/hello HTTP/1.1\r\nX-Pad: " + QByteArray(20000, 'a') + "\r\n\r\n")
                                        << 400 << QByteArray();
    }

    void endpoints()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        NearbyHttpLink link(QStringLiteral("127.0.0.1"), m_server->port(), 5s);
        NearbyHttpLink::Reply reply;
        // Opens the connection, writes the raw request and reads one reply, each step with a
        // five-second limit. waitFor spins the event loop so the server is served meanwhile.
        auto exchange = [&]() -> QCoro::Task<void> {
            co_await link.open();
            co_await link.write(request, 5s);
            reply = co_await link.reply(5s);
        };
        QCoro::waitFor(exchange());
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.body, body);
        // Only the well-formed version-1 send reaches the user; refused ones never do.
        QCOMPARE(m_rx.transfers.size(), status == 202 ? 1 : 0);
        // No row, accepted or refused, may leave a file in the receive folder.
        QVERIFY(QDir(m_dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    }

    void chunkedBodyOverTheLimit_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addRow("offer") << QByteArray("/kavrel/v2/offer");
        QTest::addRow("version-1 send") << QByteArray("/kavrel/v1/send");
    }

    void chunkedBodyOverTheLimit()
    {
        QFETCH(QByteArray, path);
        // Without a Content-Length the body is read up to the limit and refused past it.
        const QByteArray chunk = QByteArray(1024 * 1024, ' ');
        QByteArray request = "POST " + path + " HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
        for (int i = 0; i < 19; ++i)
            request += "100000\r\n" + chunk + "\r\n";
        // The byte past the limit is the last one sent, so the server has read everything when it
        // closes and its answer is not lost to a reset.
        const int rest = 20'000'001 - 19 * 1024 * 1024;
        // rest is 20,000,001 − 19,922,944 = 77,057, written as hex 12d01. No terminating zero
        // chunk follows, because the server must refuse on the byte past the limit.
        request += QByteArray::number(rest, 16) + "\r\n" + chunk.left(rest);
        const QByteArray answer = rawExchange(m_server->port(), request);
        QVERIFY2(answer.startsWith("HTTP/1.1 413 Payload Too Large\r\n"), answer.left(100).constData());
        QVERIFY(answer.endsWith("Content-Length: 0\r\nConnection: close\r\n\r\n"));
        QVERIFY(m_rx.transfers.isEmpty());
    }

    void pipelinedRequestIsNotServed()
    {
        const QByteArray hello = "GET /kavrel/v1/hello HTTP/1.1\r\n\r\n";
        // Two hellos go out back to back on one connection, without Connection: close. Only the
        // first is answered, and that answer announces the close.
        const QByteArray answer = rawExchange(m_server->port(), hello + hello);
        QCOMPARE(answer.count("HTTP/1.1 200 OK"), 1);
        QVERIFY(answer.contains("\r\nConnection: close\r\n"));
    }

    void identityHeaders_data()
    {
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("os");
        // The name header is the percent-encoded UTF-8 of the expected name, and the lowercase id
        // header shows that header names match regardless of case.
        QTest::addRow("all") << QByteArray(
            "X-Kavrel-From-Name: "
            "%D0%9C%D0%BE%D0%B9%20Mac%20(2)!\r\nx-kavrel-from-id: ABC\r\nX-Kavrel-From-Os: "
            "macos\r\n") << u"Мой Mac (2)!"_qs
                             << u"ABC"_qs << u"macos"_qs;
        // Without identity headers the name falls back to a default and the id and os stay empty.
        QTest::addRow("none") << QByteArray() << u"Kavrel"_qs << QString() << QString();
    }

    void identityHeaders()
    {
        QFETCH(QByteArray, headers);
        QFETCH(QString, name);
        QFETCH(QString, id);
        QFETCH(QString, os);
        const QByteArray body = "{\"videos\":[]}";
        const QByteArray answer = rawExchange(m_server->port(),
            "POST /kavrel/v1/send HTTP/1.1\r\n" + headers + "Content-Length: 13\r\nConnection: close\r\n\r\n" + body);
        QVERIFY(answer.startsWith("HTTP/1.1 202 Accepted\r\n"));
        QCOMPARE(m_rx.transfers.size(), 1);
        QCOMPARE(m_rx.transfers[0].fromName, name);
        QCOMPARE(m_rx.transfers[0].fromId, id);
        QCOMPARE(m_rx.transfers[0].fromOs, os);
        QCOMPARE(m_rx.transfers[0].body, QString::fromUtf8(body));
        // Version-1 sends carry no answer callback: they are delivered to the user but cannot be
        // accepted or declined.
        QVERIFY(!m_rx.transfers[0].answer);
    }

    void encodedNameRoundTrip()
    {
        const QString name = u"Ноутбук «Кухня» a-b_c.d!~*'() 100% & co"_qs;
        QCOMPARE(NearbyWire::decodeName(NearbyWire::encodeName(name)), name);
        // Letters, digits and the marks !~*'()-_. pass through unchanged. A space becomes %20 and
        // é becomes its two UTF-8 bytes, %C3%A9.
        QCOMPARE(NearbyWire::encodeName(u"a b!~*'()-_.é"_qs), QByteArray("a%20b!~*'()-_.%C3%A9"));
    }

    void deliverAcceptedWithFiles()
    {
        // The second file spans several chunks; the third is empty.
        const QList<OutgoingFile> files = makeFiles({1000, 3 * 1024 * 1024 + 17, 0});
        QCOMPARE(files.size(), 3);
        bool accepted = false;
        QList<qint64> progress;
        // An address nobody can reach comes first: the next one is tried.
        const SendResult result = QCoro::waitFor(NearbyClient::deliver(
            device({u"256.0.0.1"_qs, u"127.0.0.1"_qs}), documentFor(files), files, std::make_shared<NearbyCancel>(),
            u"PEER"_qs, u"Peer's laptop"_qs, [&] { accepted = true; },
            [&](qint64 sent, qint64 total) {
                QCOMPARE(total, 1000 + 3 * 1024 * 1024 + 17);
                progress.append(sent);
            },
            m_limits));
        QCOMPARE(result, SendResult::Done);
        QVERIFY(accepted);
        QCOMPARE(m_rx.transfers.size(), 1);
        QCOMPARE(m_rx.transfers[0].fromName, u"Peer's laptop"_qs);
        QCOMPARE(m_rx.transfers[0].fromId, u"PEER"_qs);
        // Sender and receiver progress must both be monotonic, and the sender's last report must
        // equal the total.
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        QCOMPARE(progress.last(), 1000 + 3 * 1024 * 1024 + 17);
        QVERIFY(std::is_sorted(m_rx.progress.begin(), m_rx.progress.end()));
        QCOMPARE(m_rx.written.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(m_rx.written[i].has_value());
            QCOMPARE(*m_rx.written[i], m_dir.filePath(files[i].file.name));
            QCOMPARE(readAll(*m_rx.written[i]), readAll(files[i].path));
        }
        // The session outlives a completed transfer and reports the same total as received.
        QCOMPARE(m_server->session(u"0123456789abcdef"_qs)->received, 1000 + 3 * 1024 * 1024 + 17);
    }

    void deliverOutcomes_data()
    {
        QTest::addColumn<QString>("receiver");
        QTest::addColumn<int>("result");
        QTest::addRow("declined") << u"decline"_qs << int(SendResult::Declined);
        // "silent" leaves the offer unanswered, so the sender sees a decline once the server's 300
        // ms answerWait runs out.
        QTest::addRow("no answer in time") << u"silent"_qs << int(SendResult::Declined);
        // "closed" points the sender at a port that was just freed, so the connection is refused
        // and the send fails.
        QTest::addRow("nobody listens") << u"closed"_qs << int(SendResult::Failed);
        // Accepting with "none" and no files completes a links-only transfer.
        QTest::addRow("links only") << u"accept none"_qs << int(SendResult::Done);
    }

    void deliverOutcomes()
    {
        QFETCH(QString, receiver);
        QFETCH(int, result);
        auto limits = m_server->limits();
        limits.answerWait = 300ms;
        m_server->setLimits(limits);
        // Captures the local receiver by reference, which is sound because the handler only runs
        // inside the waitFor below.
        m_onOffer = [&](RawTransfer &t) {
            if (receiver == u"decline")
                t.answer(std::nullopt);
            else if (receiver == u"accept none")
                t.answer(u"none"_qs);
        };
        NearbyDevice target = device();
        if (receiver == u"closed") {
            // Listening and then closing yields a loopback port that nobody is listening on.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            target.port = closed.serverPort();
            closed.close();
        }
        const bool links = receiver == u"accept none";
        const QList<OutgoingFile> files = links ? QList<OutgoingFile>() : makeFiles({10});
        bool accepted = false;
        const SendResult got = QCoro::waitFor(NearbyClient::deliver(
            target, documentFor(files), files, {}, u"PEER"_qs, u"Peer"_qs, [&] { accepted = true; }, {}, m_limits));
        QCOMPARE(int(got), result);
        // The accepted callback fires only when the outcome is Done.
        QCOMPARE(accepted, result == int(SendResult::Done));
        QVERIFY(m_rx.written.isEmpty());
    }

    void senderCancelsAfterSecondFile()
    {
        const QList<OutgoingFile> files = makeFiles({5000, 7000, 2 * 1024 * 1024});
        auto cancel = std::make_shared<NearbyCancel>();
        const SendResult result = QCoro::waitFor(NearbyClient::deliver(
            device(), documentFor(files), files, cancel, u"PEER"_qs, u"Peer"_qs, {},
            [&](qint64 sent, qint64) { cancel->cancelled = sent >= 12000; }, m_limits));
        QCOMPARE(result, SendResult::Cancelled);
        // The sender's cancel reaches the server once, the session is removed, and the partial
        // third file is deleted, while both finished files stay intact.
        QTRY_COMPARE(m_rx.cancels, 1);
        QVERIFY(!m_server->session(u"0123456789abcdef"_qs));
        QTRY_VERIFY(!QFile::exists(m_dir.filePath(files[2].file.name)));
        QCOMPARE(readAll(m_dir.filePath(files[0].file.name)), readAll(files[0].path));
        QCOMPARE(readAll(m_dir.filePath(files[1].file.name)), readAll(files[1].path));
    }

    void receiverDrops()
    {
        const QList<OutgoingFile> files = makeFiles({100, 200});
        const SendResult result = QCoro::waitFor(NearbyClient::deliver(
            device(), documentFor(files), files, {}, u"PEER"_qs, u"Peer"_qs, {},
            [&](qint64 sent, qint64) {
                // Drops the session on the server once the first 100-byte file has been reported
                // as sent.
                if (sent == 100)
                    m_server->drop(u"0123456789abcdef"_qs);
            },
            m_limits));
        QCOMPARE(result, SendResult::Failed);
        // The upload under way when the receiver gave up is thrown away; nothing more arrives.
        QTRY_VERIFY(!QFile::exists(m_dir.filePath(files[0].file.name)));
        QVERIFY(!QFile::exists(m_dir.filePath(files[1].file.name)));
        QVERIFY(m_rx.written.isEmpty());
    }

    void uploadsOfWrongLength_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("answer");
        const QByteArray head = "POST /kavrel/v2/upload/0123456789abcdef/1741168800000000-0 HTTP/1.1\r\n";
        // A chunked upload is stored but reported with ok:false, because the file's length cannot
        // be checked against a Content-Length.
        QTest::addRow("no Content-Length")
            << QByteArray(head + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n")
            << QByteArray("hello world") << QByteArray("{\"ok\":false}");
        // An empty answer marks this row as cut short: the request is sent, then the connection is
        // dropped.
        QTest::addRow("shorter than announced")
            << QByteArray(head + "Content-Length: 10\r\n\r\nhello") << QByteArray("hello") << QByteArray();
        QTest::addRow("exact") << QByteArray(head + "Content-Length: 5\r\n\r\nhello") << QByteArray("hello")
                               << QByteArray("{\"ok\":true}");
    }

    void uploadsOfWrongLength()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, answer);
        const QList<OutgoingFile> files = makeFiles({5});
        // Builds the offer by hand, with no sender identity and an answer callback that ignores
        // its argument, only so that acceptInto can register the session.
        RawTransfer offer{{}, {}, {}, QString::fromUtf8(documentFor(files)), [](std::optional<QString>) {}};
        acceptInto(offer, u"0123456789abcdef"_qs);
        // A request cut short is noticed when the connection ends; the others are answered.
        const QByteArray reply = rawExchange(m_server->port(), request, answer.isEmpty() ? -1 : 100, answer.isEmpty());
        if (answer.isEmpty())
            QVERIFY(reply.isEmpty());
        else
            QVERIFY2(reply.endsWith("\r\n\r\n" + answer), reply.constData());
        QTRY_COMPARE(m_rx.written.size(), 1);
        // Only the exact upload counts as a finished file; the other two report failure but keep
        // the bytes already written.
        QCOMPARE(m_rx.written[0].has_value(), answer.contains("true"));
        // A failed file's content stays; only a cancel by the sender removes it.
        QCOMPARE(readAll(m_dir.filePath(files[0].file.name)), written);
    }

    void versionOneSend()
    {
        const QByteArray document = documentFor({});
        QVERIFY(QCoro::waitFor(NearbyClient::send(device(), document, u"PEER"_qs, u"Peer"_qs, m_limits)));
        QCOMPARE(m_rx.transfers.size(), 1);
        // The document arrives byte for byte, and as a version-1 send it has no answer callback.
        QCOMPARE(m_rx.transfers[0].body.toUtf8(), document);
        QVERIFY(!m_rx.transfers[0].answer);
        // A JSON list is refused by the server, as in the "v1 send of a list" row, and send
        // reports false.
        QVERIFY(!QCoro::waitFor(NearbyClient::send(device(), "[1]", u"PEER"_qs, u"Peer"_qs, m_limits)));
    }

    void tooManyWaitingOffers()
    {
        auto limits = m_server->limits();
        // Allows one unanswered offer at a time.
        limits.waitingOffers = 1;
        m_server->setLimits(limits);
        // With no handler the first offer stays pending, which keeps its connection open, waiting
        // for the answer.
        m_onOffer = {}; // the user looks at the first offer and does not answer yet
        QTcpSocket first;
        first.connectToHost(QStringLiteral("127.0.0.1"), m_server->port());
        QVERIFY(first.waitForConnected(5000));
        first.write("POST /kavrel/v2/offer HTTP/1.1\r\nContent-Length: 13\r\n\r\n{\"videos\":[]}");
        QTRY_COMPARE(m_rx.transfers.size(), 1);
        const QByteArray second = rawExchange(m_server->port(),
            "POST /kavrel/v2/offer HTTP/1.1\r\nContent-Length: 13\r\nConnection: close\r\n\r\n{\"videos\":[]}");
        // The second offer is turned away at once while the first is still unanswered.
        QVERIFY(second.endsWith("\r\n\r\n{\"accepted\":false}"));
        QCOMPARE(m_rx.transfers.size(), 1);
        // Answering the stored first offer lets its still-open connection receive the acceptance.
        m_rx.transfers[0].answer(u"none"_qs);
        // Reads until something has arrived, because the answer is written only after this call
        // and travels through the event loop.
        QTRY_VERIFY(first.bytesAvailable() > 0 || first.waitForReadyRead(100));
        QVERIFY(first.readAll().endsWith("\r\n\r\n{\"accepted\":true,\"transfer\":\"none\"}"));
    }

    void idleConnectionClosed()
    {
        auto limits = m_server->limits();
        // A connection that sends nothing must be closed by the server after 200 ms.
        limits.idle = 200ms;
        m_server->setLimits(limits);
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), m_server->port());
        QVERIFY(socket.waitForConnected(5000));
        QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    }

    void freeName_data()
    {
        // A suffix of "/" makes a folder and "@" makes a dangling symbolic link; any other entry
        // is an empty file.
        QTest::addColumn<QStringList>("existing"); // files ("name") and folders ("name/")
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::addRow("plain") << QStringList() << u"clip.mp4"_qs << u"clip.mp4"_qs;
        // Colons, question marks, slashes and backslashes each become a dash, so a path cannot
        // climb out of the folder.
        QTest::addRow("unsafe characters") << QStringList() << u"a:b?.txt"_qs << u"a-b-.txt"_qs;
        // A copy number goes before the extension; an entry that is taken, even by a folder or a
        // dangling link, pushes the name on to the next number.
        QTest::addRow("second copy") << QStringList{u"a-b-.txt"_qs} << u"a:b?.txt"_qs << u"a-b- (2).txt"_qs;
        QTest::addRow("third copy") << QStringList{u"x.txt"_qs, u"x (2).txt"_qs} << u"x.txt"_qs << u"x (3).txt"_qs;
        // A leading dot is kept and not treated as an extension, so a copy is ".profile (2)".
        QTest::addRow("dot file") << QStringList() << u".profile"_qs << u".profile"_qs;
        QTest::addRow("dot file copy") << QStringList{u".profile"_qs} << u".profile"_qs << u".profile (2)"_qs;
        QTest::addRow("slashes") << QStringList() << u"../../etc/passwd"_qs << u"..-..-etc-passwd"_qs;
        QTest::addRow("backslashes") << QStringList() << u"..\\..\\x"_qs << u"..-..-x"_qs;
        QTest::addRow("trimmed") << QStringList() << u"  name.txt "_qs << u"name.txt"_qs;
        // Empty, blank, "." and ".." all fall back to "file".
        QTest::addRow("empty") << QStringList() << QString() << u"file"_qs;
        QTest::addRow("blank") << QStringList() << u"   "_qs << u"file"_qs;
        QTest::addRow("dot") << QStringList() << u"."_qs << u"file"_qs;
        QTest::addRow("dot dot") << QStringList() << u".."_qs << u"file"_qs;
        QTest::addRow("existing folder") << QStringList{u"clips/"_qs} << u"clips"_qs << u"clips (2)"_qs;
        QTest::addRow("dangling link") << QStringList{u"ghost@"_qs} << u"ghost"_qs << u"ghost (2)"_qs;
        // In the first case the stem is cut to 119 characters and the extension is kept; in the
        // second the long extension itself is shortened to 241 characters.
        QTest::addRow("very long") << QStringList() << QString(300, u'я') + u".mp4"_qs
                                   << QString(119, u'я') + u".mp4"_qs;
        QTest::addRow("very long extension")
            << QStringList() << u"a."_qs + QString(300, u'b') << u"a."_qs + QString(241, u'b');
    }

    void freeName()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        for (const QString &entry : existing) {
            if (entry.endsWith(u'/'))
                QVERIFY(QDir(dir.path()).mkdir(entry.chopped(1)));
            else if (entry.endsWith(u'@'))
                QVERIFY(QFile::link(dir.filePath(u"elsewhere"_qs), dir.filePath(entry.chopped(1))));
            else {
                QFile file(dir.filePath(entry));
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
        }
        const QString path = NearbyServer::freeName(dir.path(), name);
        QCOMPARE(path, dir.path() + u'/' + expected);
        QFile file(path);
        // NewOnly fails if anything already sits at the path, proving the returned name is free.
        QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::NewOnly), qPrintable(file.errorString()));
        // Writing must not have followed a dangling link to create its target.
        QVERIFY(!QFile::exists(dir.filePath(u"elsewhere"_qs)));
    }

    void bytesInAnyPieces_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("answer"); // how the answer starts
        // Uploads in this data set go to the session that the test slot registers before feeding
        // the channel.
        const QByteArray upload = "POST /kavrel/v2/upload/0123456789abcdef/1741168800000000-0 HTTP/1.1\r\n";
        QTest::addRow("hello") << QByteArray("GET /kavrel/v1/hello HTTP/1.1\r\n\r\n")
                               << QByteArray("HTTP/1.1 200 OK\r\n");
        QTest::addRow("upload") << QByteArray(upload + "Content-Length: 5\r\n\r\nhello")
                                << QByteArray("HTTP/1.1 200 OK\r\n");
        // Through a memory channel the chunked upload is answered 400; the body it carries is the
        // ok:false seen in uploadsOfWrongLength.
        QTest::addRow("chunked upload") << QByteArray(
            upload + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n")
                                        << QByteArray("HTTP/1.1 400 Bad Request\r\n");
        // The interim 100 Continue is written before the final 202 answer.
        QTest::addRow("v1 send expecting continue") << QByteArray(
            "POST /kavrel/v1/send HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 13\r\n\r\n"
            "{\"videos\":[]}") << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 202 Accepted\r\n");
        QTest::addRow("head too large") << QByteArray(
            "GET /kavrel/v1/hello HTTP/1.1\r\nX-Pad: " + QByteArray(20000, 'a') + "\r\n\r\n")
                                        << QByteArray("HTTP/1.1 400 Bad Request\r\n");
    }

    // The server parses what arrives as it arrives: the answer is the same whether a request comes
    // whole, a byte at a time, or in pieces that cut through the head and the body anywhere.
    void bytesInAnyPieces()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, answer);
        const QList<OutgoingFile> files = makeFiles({5});
        RawTransfer offer{{}, {}, {}, QString::fromUtf8(documentFor(files)), [](std::optional<QString>) {}};
        acceptInto(offer, u"0123456789abcdef"_qs);
        QList<QByteArray> answers;
        // The request is fed whole, one byte at a time, in 7-byte pieces and in 1000-byte pieces,
        // with a fresh channel for each pass.
        for (const qsizetype piece : {request.size(), qsizetype(1), qsizetype(7), qsizetype(1000)}) {
            auto *channel = new NearbyMemoryChannel;
            m_server->serve(channel);
            for (qsizetype at = 0; at < request.size(); at += piece) {
                channel->feed(request.mid(at, piece));
                // Events are processed after each piece so the server parses every fragment before
                // the next one arrives.
                QCoreApplication::processEvents();
            }
            // An upload is answered once the file is synced, which a worker thread does.
            QTRY_VERIFY(channel->written().size() >= answer.size());
            // One more pass lets any bytes that followed the expected prefix be written before the
            // answer is captured.
            QCoreApplication::processEvents();
            answers.append(channel->written());
            // Hanging up ends this pass's connection before the next channel is served.
            channel->hangUp();
        }
        // The whole-request answer must start as expected, and every split must produce exactly
        // the same bytes.
        QVERIFY2(answers[0].startsWith(answer), answers[0].constData());
        for (const QByteArray &other : std::as_const(answers))
            QCOMPARE(other, answers[0]);
    }

    // However deep a body nests, it is answered without descending into it: past the depth that
    // any document reaches it is refused and never reaches the user.
    void nestedBodies_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("answer"); // how the answer starts
        // The document, its list and the record are three levels; the value nests below them.
        const auto record = [](int levels) {
            // The document, its list and the record make three levels, so record(61) nests 64
            // levels deep and record(62) nests 65.
            return "{\"videos\":[{\"url\":\"https://vimeo.com/1\",\"x\":" + QByteArray(levels, '[')
                + QByteArray(levels, ']') + "}]}";
        };
        const QByteArray refused = "HTTP/1.1 400 Bad Request\r\n";
        for (const char *path : {"/kavrel/v2/offer", "/kavrel/v1/send"}) {
            // Two million unclosed brackets must be refused without recursing into them.
            QTest::addRow("%s, two million levels", path) << QByteArray(path) << QByteArray(2'000'000, '[') << refused;
            QTest::addRow("%s, a record past 64 levels", path) << QByteArray(path) << record(62) << refused;
        }
        // 64 levels is the deepest accepted document.
        QTest::addRow("/kavrel/v1/send, a record at 64 levels")
            << QByteArray("/kavrel/v1/send") << record(61) << QByteArray("HTTP/1.1 202 Accepted\r\n");
    }

    void nestedBodies()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, answer);
        auto *channel = new NearbyMemoryChannel;
        m_server->serve(channel);
        channel->feed(
            "POST " + path + " HTTP/1.1\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Waits for any answer, then checks how it starts; only a 202 may reach the user.
        QTRY_VERIFY(!channel->written().isEmpty());
        QVERIFY2(channel->written().startsWith(answer), channel->written().left(200).constData());
        QCOMPARE(m_rx.transfers.size(), answer.contains("202") ? 1 : 0);
        channel->hangUp();
    }

    void receiveFolderIsCreated()
    {
        // Test mode redirects standard locations to test folders, so the user's real folders are
        // not touched.
        QStandardPaths::setTestModeEnabled(true);
        const QString folder = NearbyServer::receiveFolder();
        // The folder is created if missing and named after the app.
        QVERIFY(folder.endsWith(u"/Kavrel"_qs));
        QVERIFY(QFileInfo(folder).isDir());
    }
};

// Builds a main that runs the fixture on a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestNearbyWire)
#include "tst_nearbywire.moc"
