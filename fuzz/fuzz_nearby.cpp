// Feeds arbitrary bytes, cut into a few pieces, to one or two connections of the nearby server and
// aborts when a property peers rely on breaks: every answer is a whole HTTP/1.1 response with its
// Content-Type and exact Content-Length, nothing follows an answer that said the connection
// closes, a connection whose peer left is released, and no file ever appears outside the receive
// folder (an accepted session is registered up front, and offers can be accepted, so uploads reach
// the disk).
//
// An input is a 16-byte header and then the bytes the peers send:
//   0      bits 0-1: the user's answer to an offer (accept, decline, none ever); bit 2: answered
//          only once the piece that brought it has been handled; bit 3: the peers hang up at the
//          end (else the server stops); bit 4: a second connection; bit 5: the user cancels the
//          receiving after piece `dropAt`; bits 6-7: offers allowed to wait at once, minus one
//   1      request head limit: 0 the real one, else 32 + 8 × the byte
//   2      bit i: piece i goes to the second connection
//   3      dropAt (low three bits)
//   4-15   six cut points, 16-bit little-endian, modulo the length of the bytes

#include "services/nearby/IncomingTransfer.h"
#include "services/nearby/NearbyMemoryChannel.h"
#include "services/nearby/NearbyServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <rapidjson/document.h>

using namespace std::chrono_literals;

namespace {

constexpr size_t kHeader = 16;
constexpr int kPieces = 7;
const QString kSessionId = QStringLiteral("0123456789abcdef");

struct Sandbox
{
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/kavrel-fuzz-nearby-XXXXXX")};
    QString base; // holds only "a"
    QString middle; // base/a, holds only "recv"
    QString receive; // base/a/recv: the receive folder, with a link and a folder in it
};

Sandbox *g_box = nullptr;

void fail(const char *what, const QByteArray &detail = {})
{
    std::fprintf(stderr, "property broken: %s\n%s\n", what, detail.left(2000).constData());
    std::abort();
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The peer's view of what the server wrote: whole responses one after the other.
void checkResponses(const QByteArray &out, qsizetype endedAt)
{
    if (endedAt >= 0 && endedAt != out.size())
        fail("nothing is written once the connection ended", out);
    qsizetype pos = 0;
    bool closing = false;
    while (pos < out.size()) {
        if (closing)
            fail("no response after one that closes the connection", out);
        const qsizetype headEnd = out.indexOf("\r\n\r\n", pos);
        if (headEnd < 0)
            fail("a response head ends with an empty line", out.mid(pos));
        const QByteArray head = out.mid(pos, headEnd - pos);
        pos = headEnd + 4;
        if (head.contains('\0'))
            fail("a response head holds no NUL", head);
        const QList<QByteArray> lines = head.split('\n');
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            if (!lines[i].endsWith('\r'))
                fail("lines of a response head end with CRLF", head);
        }
        const auto line = [&](qsizetype i) { return i + 1 < lines.size() ? lines[i].chopped(1) : lines[i]; };
        const QByteArray status = line(0);
        if (!status.startsWith("HTTP/1.1 ") || status.size() < 13 || status[12] != ' ')
            fail("a status line is HTTP/1.1, a code and a reason", status);
        bool numeric = false;
        const int code = status.mid(9, 3).toInt(&numeric);
        if (code == 100) {
            if (status != "HTTP/1.1 100 Continue" || lines.size() != 1)
                fail("an interim answer is the bare 100 Continue", status);
            continue;
        }
        if (!numeric || !QList<int>{200, 202, 400, 404, 410, 413}.contains(code))
            fail("a status is one the protocol uses", status);
        qint64 length = -1;
        bool typed = false;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray header = line(i);
            if (header.startsWith("Content-Length: ")) {
                if (length >= 0)
                    fail("one Content-Length", head);
                length = header.mid(16).toLongLong(&numeric);
                if (!numeric || length < 0)
                    fail("Content-Length is a number", header);
            } else if (header == "Content-Type: application/json; charset=utf-8")
                typed = true;
            else if (header == "Connection: close")
                closing = true;
            else
                fail("only the known headers", header);
        }
        if (!typed || length < 0)
            fail("every response has a Content-Type and a Content-Length", out);
        if (out.size() - pos < length)
            fail("the body is as long as Content-Length says", out);
        if (length > 0) {
            rapidjson::Document body;
            body.Parse(out.constData() + pos, size_t(length));
            if (body.HasParseError() || !body.IsObject())
                fail("a body is a JSON object", out.mid(pos, length));
        }
        pos += length;
    }
    if (closing && endedAt < 0)
        fail("a connection that said it closes is closed", out);
}

struct Peer;

// A connection deletes its channel with itself; what was written is kept for the checks.
class WatchedChannel : public NearbyMemoryChannel
{
public:
    explicit WatchedChannel(Peer *peer) : m_peer(peer) { }
    ~WatchedChannel() override;

private:
    Peer *m_peer;
};

struct Peer
{
    QPointer<WatchedChannel> channel;
    QByteArray written;
    qsizetype endedAt = -1;
};

WatchedChannel::~WatchedChannel()
{
    m_peer->written = written();
    m_peer->endedAt = endedAt();
}

void settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Removes what the run wrote and fails when anything appeared where it must not.
void checkDisk()
{
    if (entries(g_box->base) != QStringList{QStringLiteral("a")})
        fail("nothing is written beside the receive folder", entries(g_box->base).join(' ').toUtf8());
    if (entries(g_box->middle) != QStringList{QStringLiteral("recv")})
        fail("nothing is written beside the receive folder", entries(g_box->middle).join(' ').toUtf8());
    if (!entries(g_box->receive + QStringLiteral("/folder")).isEmpty())
        fail("nothing is written below the receive folder");
    QDir receive(g_box->receive);
    const QFileInfoList found
        = receive.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : found) {
        if (info.fileName() == QLatin1String("link") || info.fileName() == QLatin1String("folder"))
            continue;
        if (info.isSymLink() || !info.isFile())
            fail("received files are plain files", info.fileName().toUtf8());
        receive.remove(info.fileName());
    }
    if (!QFileInfo(g_box->receive + QStringLiteral("/link")).isSymLink())
        fail("the link in the receive folder stays");
}

struct Run
{
    int answer = 0; // 0 accept, 1 decline, 2 never
    bool later = false;
    int transfers = 0;
    QStringList sessions;
    QList<RawTransfer> waiting;
    NearbyServer *server = nullptr;

    void accept(const RawTransfer &transfer)
    {
        const QList<TransferFile> files
            = IncomingTransfer{transfer.fromName, transfer.fromOs, transfer.body, {}}.files();
        if (files.isEmpty()) {
            transfer.answer(QStringLiteral("none"));
            return;
        }
        const QString id = QStringLiteral("%1").arg(++transfers, 16, 16, QLatin1Char('0'));
        expect(id, files);
        transfer.answer(id);
    }

    void expect(const QString &id, const QList<TransferFile> &files)
    {
        sessions.append(id);
        server->expect(
            id, files, g_box->receive, [] {},
            [](std::optional<QString> path) {
                if (path && QFileInfo(*path).absolutePath() != g_box->receive)
                    fail("a received file is in the receive folder", path->toUtf8());
            },
            [](qint64 bytes) {
                if (bytes < 0)
                    fail("progress counts bytes");
            });
    }

    void answerWaiting()
    {
        for (const RawTransfer &transfer : std::exchange(waiting, {})) {
            if (answer == 0)
                accept(transfer);
            else if (answer == 1)
                transfer.answer(std::nullopt);
            else
                waiting.append(transfer);
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static int argc = 1;
    static char name[] = "fuzz_nearby";
    static char *argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtFatalMsg)
            fail("Qt gave up", text.toUtf8());
    });
    g_box = new Sandbox;
    if (!g_box->dir.isValid())
        fail("a temporary folder");
    g_box->base = g_box->dir.path();
    g_box->middle = g_box->base + QStringLiteral("/a");
    g_box->receive = g_box->middle + QStringLiteral("/recv");
    QDir().mkpath(g_box->receive + QStringLiteral("/folder"));
    // A link pointing out of the folder to where nothing is yet.
    QFile::link(g_box->base + QStringLiteral("/target"), g_box->receive + QStringLiteral("/link"));
    std::atexit([] { delete g_box; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < kHeader)
        return 0;
    const uint8_t mode = data[0];
    const QByteArray stream(reinterpret_cast<const char *>(data + kHeader), qsizetype(size - kHeader));

    Run run;
    run.answer = std::min(mode & 3, 2);
    run.later = mode & 4;
    const bool hangUp = mode & 8;
    const bool second = mode & 16;
    const int dropAt = (mode & 32) ? data[3] & 7 : -1;

    auto *server = new NearbyServer;
    run.server = server;
    NearbyServer::Limits limits;
    if (data[1] != 0)
        limits.headBytes = 32 + 8 * qint64(data[1]);
    limits.idle = 1h; // no timer may fire while bytes are being handed over
    limits.answerWait = 1h;
    limits.waitingOffers = 1 + (mode >> 6);
    server->setLimits(limits);
    server->prepare(QStringLiteral("ME"), [&run](RawTransfer transfer) {
        if (!transfer.answer)
            return;
        if (run.later || run.answer == 2)
            run.waiting.append(transfer);
        else if (run.answer == 0)
            run.accept(transfer);
        else
            transfer.answer(std::nullopt);
    });
    run.expect(kSessionId,
        {{QStringLiteral("1741168800000000-0"), QStringLiteral("clip.mp4"), 5},
            {QStringLiteral("1741168800000000-1"), QStringLiteral("../../outside"), 5},
            {QStringLiteral("1741168800000000-2"), QStringLiteral("link"), 5},
            {QStringLiteral("1741168800000000-3"), QStringLiteral("folder"), 5},
            {QStringLiteral("1741168800000000-4"), QStringLiteral(".."), 5}});

    std::vector<Peer> peers(second ? 2 : 1);
    for (Peer &peer : peers) {
        peer.channel = new WatchedChannel(&peer);
        server->serve(peer.channel);
    }

    std::vector<qsizetype> cuts{0, stream.size()};
    for (int i = 0; i < kPieces - 1; ++i)
        cuts.push_back(qsizetype(data[4 + 2 * i] | (data[5 + 2 * i] << 8)) % (stream.size() + 1));
    std::sort(cuts.begin(), cuts.end());

    for (size_t piece = 0; piece + 1 < cuts.size(); ++piece) {
        Peer &peer = peers[second && (data[2] >> piece & 1) ? 1 : 0];
        if (cuts[piece + 1] > cuts[piece] && peer.channel)
            peer.channel->feed(stream.mid(cuts[piece], cuts[piece + 1] - cuts[piece]));
        settle();
        if (run.later)
            run.answerWaiting();
        if (int(piece) == dropAt) {
            for (const QString &id : std::as_const(run.sessions))
                server->drop(id);
        }
        settle();
    }

    if (hangUp) {
        for (Peer &peer : peers) {
            if (peer.channel)
                peer.channel->hangUp();
        }
        settle();
        for (const Peer &peer : peers) {
            if (peer.channel)
                fail("a connection whose peer left is released");
        }
    } else {
        server->stop();
        settle();
    }
    // An answer that comes after the connection went goes nowhere.
    if (run.answer == 2)
        run.answer = 0;
    run.answerWaiting();
    delete server;
    settle();

    // Set KAVREL_FUZZ_SHOW to see the answers while looking at one input.
    static const bool show = qEnvironmentVariableIsSet("KAVREL_FUZZ_SHOW");
    for (const Peer &peer : peers) {
        if (show)
            std::fprintf(stderr, "--- answers (%s):\n%s\n", peer.endedAt >= 0 ? "closed here" : "not closed here",
                peer.written.constData());
        checkResponses(peer.written, peer.endedAt);
    }
    checkDisk();
    return 0;
}
