/*
 * Serves one peer's HTTP/1.1 requests on a NearbyChannel through http_parser, one request at a
 * time. readChannel feeds bytes to the parser. Its callbacks collect the URL and the Kavrel
 * headers within a head-size limit; headersComplete picks a route, and the body is either buffered
 * (JSON) or streamed into a new file. The end of a message pauses the parser, dispatch answers
 * through respond, and on keep-alive respond resumes parsing. Offers wait for the user through a
 * shared OfferSlot and an answer timer, while the server counts how many are waiting. Uploads are
 * flushed in 8 MiB stretches, synced on a worker thread and reported to the session. teardown runs
 * once, releases everything held and deletes the object later.
 */
#include "services/nearby/NearbyConnection.h"

#include "core/Log.h"
#include "data/JsonWriter.h"
#include "services/nearby/NearbyChannel.h"
#include "services/nearby/NearbyServer.h"
#include "services/nearby/NearbyWire.h"

#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <fcntl.h>
#include <limits>
#include <qcorofuture.h>
#include <unistd.h>

namespace {

// Each parser pass reads at most 256 KiB from the channel.
constexpr qint64 kReadChunk = 256 * 1024;
// Received bytes are handed to the disk in stretches of this size as they come, so that the sync
// at the end of a large file waits only for the last stretch rather than for all of it.
constexpr qint64 kWriteBehind = 8 * 1024 * 1024;

// Reason phrases for the statuses this file answers with; any other status gets "Error".
const char *reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 202: return "Accepted";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 410: return "Gone";
    case 413: return "Payload Too Large";
    default: return "Error";
    }
}

QByteArray okBody(bool ok)
{
    return ok ? QByteArrayLiteral("{\"ok\":true}") : QByteArrayLiteral("{\"ok\":false}");
}

NearbyConnection *self(http_parser *parser)
{
    return static_cast<NearbyConnection *>(parser->data);
}

} // namespace

// The answer a waiting offer gets from the user: the first answer wins, and one that comes after
// the connection is gone or the wait ran out goes nowhere.
struct NearbyConnection::OfferSlot
{
    // Set by the first answer from the user or by the answer timer, whichever comes first.
    bool answered = false;
    // Becomes null once the connection is deleted, so a late answer reaches nothing.
    QPointer<NearbyConnection> connection;
};

NearbyConnection::NearbyConnection(NearbyChannel *channel, NearbyServer *server) :
    QObject(server), m_channel(channel), m_server(server)
{
    // The connection owns the channel, and the server owns the connection.
    channel->setParent(this);
    http_parser_init(&m_parser, HTTP_REQUEST);
    // The static parser callbacks recover this object from data through self().
    m_parser.data = this;
    m_idle.setSingleShot(true);
    m_answerTimer.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, &NearbyConnection::closeNow);
    connect(&m_answerTimer, &QTimer::timeout, this, [this] {
        if (m_offer)
            m_offer->answered = true;
        answerOffer(std::nullopt);
    });
    connect(channel, &NearbyChannel::readyRead, this, &NearbyConnection::readChannel);
    connect(channel, &NearbyChannel::closed, this, &NearbyConnection::teardown);
    // The idle timer aborts a connection that stays quiet for limits().idle. It is restarted on
    // each read and after each response, and stopped while a request is being served.
    m_idle.start(m_server->limits().idle);
    // Bytes that were buffered before this connection existed trigger no readyRead, so a read is
    // queued.
    if (channel->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &NearbyConnection::readChannel, Qt::QueuedConnection);
}

NearbyConnection::~NearbyConnection()
{
    teardown();
}

// Unlike close, abort drops any output not yet sent.
void NearbyConnection::closeNow()
{
    if (m_channel)
        m_channel->abort();
    teardown();
}

// Runs once, whichever way the connection ends.
void NearbyConnection::teardown()
{
    if (m_gone)
        return;
    m_gone = true;
    m_idle.stop();
    // An offer still waiting gives its place back to the server's count. The slot loses its
    // connection, so the user's later answer goes nowhere.
    if (m_offer) {
        m_offer.reset();
        m_answerTimer.stop();
        m_server->releaseWaitingOffer();
    }
    // An upload cut off mid-body is finished as incomplete, with no reply.
    if (m_session)
        finishUpload(false, false);
    if (m_channel)
        m_channel->abort();
    // Deletion is deferred because teardown can run from inside a channel signal or a parser
    // callback of this object.
    deleteLater();
}

const http_parser_settings &NearbyConnection::settings()
{
    // Built once and shared by all connections.
    static const http_parser_settings settings = [] {
        http_parser_settings s;
        http_parser_settings_init(&s);
        s.on_message_begin = &NearbyConnection::onMessageBegin;
        s.on_url = &NearbyConnection::onUrl;
        s.on_header_field = &NearbyConnection::onHeaderField;
        s.on_header_value = &NearbyConnection::onHeaderValue;
        s.on_headers_complete = &NearbyConnection::onHeadersComplete;
        s.on_body = &NearbyConnection::onBody;
        s.on_message_complete = &NearbyConnection::onMessageComplete;
        return s;
    }();
    return settings;
}

void NearbyConnection::readChannel()
{
    if (m_gone || !m_channel)
        return;
    if (m_busy) {
        // The peer did not wait for the answer: it is served, and then the connection closes.
        if (m_channel->bytesAvailable() > 0)
            m_closeAfter = true;
        return;
    }
    m_idle.start(m_server->limits().idle);
    // The loop stops once a request is complete (m_busy) or the connection is gone.
    while (!m_busy && !m_gone && m_channel && m_channel->bytesAvailable() > 0) {
        const QByteArray data = m_channel->read(kReadChunk);
        // The parser pauses at the end of a message, so parsed can be less than the bytes read.
        // For example, 300 bytes holding a 200-byte request plus part of the next one parse only
        // 200.
        const size_t parsed = http_parser_execute(&m_parser, &settings(), data.constData(), size_t(data.size()));
        const auto error = HTTP_PARSER_ERRNO(&m_parser);
        // A callback reached through the parser, such as a progress report, may have torn the
        // connection down.
        if (m_gone)
            return;
        if (m_complete) {
            m_complete = false;
            m_busy = true;
            m_idle.stop();
            // Bytes after the finished request would be lost, so the connection closes after this
            // answer instead.
            if (parsed < size_t(data.size()) || m_channel->bytesAvailable() > 0)
                m_closeAfter = true;
            try {
                // dispatch is not expected to throw; if it does, the exception is logged and the
                // peer gets 400.
                dispatch();
            } catch (const std::exception &e) {
                qCDebug(lcNearby).noquote() << "Kavrel nearby:" << e.what();
                respond(400);
            }
            return;
        }
        // Reaching the pause at the end of a message sets an error code, but that case is caught
        // by m_complete above. What remains here are malformed requests and callbacks that
        // refused.
        if (error != HPE_OK) {
            m_busy = true;
            m_closeAfter = true;
            // A half-received upload is finished without its own reply; the error response below
            // is the only answer.
            if (m_session)
                finishUpload(false, false);
            // A refusing callback set m_refuse to 413 or 400; any other parse error gets 400.
            respond(m_refuse ? m_refuse : 400);
            return;
        }
    }
}

// On a kept-alive connection, everything from the previous request is cleared here.
int NearbyConnection::onMessageBegin(http_parser *parser)
{
    NearbyConnection *c = self(parser);
    c->m_url.clear();
    c->m_field.clear();
    c->m_value.clear();
    c->m_inValue = false;
    c->m_headBytes = 0;
    c->m_fromName.reset();
    c->m_fromId.clear();
    c->m_fromOs.clear();
    c->m_expectContinue = false;
    c->m_contentLength.reset();
    c->m_route = Route::NotFound;
    c->m_body.clear();
    c->m_refuse = 0;
    c->m_transferId.clear();
    return 0;
}

// URL, field and value bytes are counted together against headBytes; going over refuses the
// request with 400 and stops the parser.
bool NearbyConnection::countHead(size_t length)
{
    m_headBytes += qint64(length);
    if (m_headBytes <= m_server->limits().headBytes)
        return true;
    m_refuse = 400;
    return false;
}

int NearbyConnection::onUrl(http_parser *parser, const char *data, size_t length)
{
    NearbyConnection *c = self(parser);
    if (!c->countHead(length))
        return 1;
    c->m_url.append(data, qsizetype(length));
    return 0;
}

int NearbyConnection::onHeaderField(http_parser *parser, const char *data, size_t length)
{
    NearbyConnection *c = self(parser);
    if (!c->countHead(length))
        return 1;
    // The parser may hand over a field or a value in pieces. A field callback that follows a value
    // means the previous header is complete, so it is taken then.
    if (c->m_inValue) {
        c->takeHeader();
        c->m_field.clear();
        c->m_value.clear();
        c->m_inValue = false;
    }
    c->m_field.append(data, qsizetype(length));
    return 0;
}

int NearbyConnection::onHeaderValue(http_parser *parser, const char *data, size_t length)
{
    NearbyConnection *c = self(parser);
    if (!c->countHead(length))
        return 1;
    c->m_inValue = true;
    c->m_value.append(data, qsizetype(length));
    return 0;
}

void NearbyConnection::takeHeader()
{
    // Header names are matched case-insensitively; when a header repeats, its last value wins.
    const QByteArray field = m_field.toLower();
    if (field == "x-kavrel-from-name")
        m_fromName = m_value;
    else if (field == "x-kavrel-from-id")
        m_fromId = m_value;
    else if (field == "x-kavrel-from-os")
        m_fromOs = m_value;
    else if (field == "expect")
        m_expectContinue = m_value.trimmed().toLower() == "100-continue";
}

int NearbyConnection::onHeadersComplete(http_parser *parser)
{
    return self(parser)->headersComplete();
}

int NearbyConnection::headersComplete()
{
    if (m_inValue)
        takeHeader();
    // The parser takes lengths up to nearly 2^64; past 2^63 one is held as the largest qint64, which
    // is just as far over any limit and never equals what arrives.
    if (m_parser.flags & F_CONTENTLENGTH)
        m_contentLength
            = qint64(std::min<quint64>(m_parser.content_length, quint64(std::numeric_limits<qint64>::max())));

    QByteArray path = m_url;
    const qsizetype query = path.indexOf('?');
    if (query >= 0)
        path.truncate(query);
    QStringList segments;
    // Each segment is decoded on its own. "/kavrel/v2/upload/ab12/f%2F1" gives "kavrel", "v2",
    // "upload", "ab12" and "f/1" once the empty first segment is removed, which is five segments.
    for (const QByteArray &part : path.split('/'))
        segments.append(QUrl::fromPercentEncoding(part));
    if (!segments.isEmpty() && segments.first().isEmpty())
        segments.removeFirst();
    const bool post = m_parser.method == HTTP_POST;

    // The fixed routes are compared on the raw path; the hello route answers only GET.
    if (path == "/kavrel/v1/hello")
        m_route = m_parser.method == HTTP_GET ? Route::Hello : Route::NotFound;
    else if (post && path == "/kavrel/v2/offer")
        m_route = Route::Offer;
    else if (post && path == "/kavrel/v1/send")
        m_route = Route::SendV1;
    else if (post && segments.size() == 5 && segments[2] == QLatin1String("upload"))
        openUpload(segments);
    else if (post && segments.size() == 4 && segments[2] == QLatin1String("cancel")) {
        m_route = Route::Cancel;
        m_transferId = segments[3];
    } else
        m_route = Route::NotFound;

    // An announced length over the limit is refused before any body is read. A body without an
    // announced length is caught by the same limit in body().
    if ((m_route == Route::Offer || m_route == Route::SendV1) && m_contentLength
        && *m_contentLength > NearbyWire::kBodyLimit) {
        m_refuse = 413;
        return -1;
    }
    // 100 Continue goes out only once the head has been accepted, so a refused offer hears 413
    // instead.
    if (m_expectContinue && m_channel)
        m_channel->write("HTTP/1.1 100 Continue\r\n\r\n");
    return 0;
}

// Only a transfer the user accepted, and only a file it announced, may reach the disk.
void NearbyConnection::openUpload(const QStringList &segments)
{
    m_transferId = segments[3];
    std::shared_ptr<NearbySession> session = m_server->session(m_transferId);
    // An unknown session or an unannounced file id is routed to Gone: its body is read and thrown
    // away (the default case in body), and it is answered with 410.
    if (!session || !session->files.contains(segments[4])) {
        m_route = Route::Gone;
        return;
    }
    m_route = Route::Upload;
    m_count = 0;
    m_writeBackFrom = 0;
    m_writeFailed = false;
    m_created = false;
    m_target = NearbyServer::freeName(session->folder, session->files.value(segments[4]).name);
    // Raised once per upload; finishUpload lowers it exactly once, because it clears m_session.
    ++session->uploading;
    m_server->touch(session);
    m_session = std::move(session);
    m_file = std::make_unique<QFile>(m_target);
    // NewOnly also refuses a symbolic link that appeared since the name was chosen.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        qCDebug(lcNearby).noquote() << "Kavrel nearby:" << m_target << m_file->errorString();
        // After a failed open the body is still read and counted, but nothing is written;
        // finishUpload then reports the file as failed.
        m_writeFailed = true;
        m_file.reset();
        return;
    }
    m_created = true;
}

int NearbyConnection::onBody(http_parser *parser, const char *data, size_t length)
{
    return self(parser)->body(data, length);
}

int NearbyConnection::body(const char *data, size_t length)
{
    switch (m_route) {
    case Route::Offer:
    case Route::SendV1:
        if (m_body.size() + qint64(length) > NearbyWire::kBodyLimit) {
            m_refuse = 413;
            return 1;
        }
        m_body.append(data, qsizetype(length));
        return 0;
    case Route::Upload: {
        // Counted even after a write failure, so the comparison with Content-Length still reflects
        // what arrived.
        m_count += qint64(length);
        if (m_file && m_file->write(data, qint64(length)) != qint64(length)) {
            qCDebug(lcNearby).noquote() << "Kavrel nearby:" << m_target << m_file->errorString();
            m_writeFailed = true;
            m_file.reset();
        }
        // With 8 MiB stretches, write-back starts once 8 MiB have arrived, again at 16 MiB, and so
        // on.
        if (m_file && m_count - m_writeBackFrom >= kWriteBehind)
            startWriteBack();
        const std::shared_ptr<NearbySession> session = m_session;
        if (session)
            m_server->touch(session);
        if (session && session->onProgress)
            session->onProgress(session->received + m_count);
        return 0;
    }
    default: return 0; // a body nobody asked for is read and forgotten
    }
}

int NearbyConnection::onMessageComplete(http_parser *parser)
{
    NearbyConnection *c = self(parser);
    c->m_complete = true;
    // Pausing keeps the parser from reading into a following request until respond resumes it.
    http_parser_pause(parser, 1);
    return 0;
}

void NearbyConnection::dispatch()
{
    switch (m_route) {
    case Route::Hello: {
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        writer.StartObject();
        writer.Key("app");
        writer.PlainText("Kavrel", 6);
        writer.Key("v");
        writer.Int(2);
        writer.Key("id");
        writer.Text(m_server->ownId());
        writer.Key("os");
        const QByteArray os = NearbyWire::osWord();
        writer.PlainText(os.constData(), size_t(os.size()));
        writer.EndObject();
        respond(200, QByteArray(buffer.GetString(), qsizetype(buffer.GetSize())));
        return;
    }
    case Route::Offer: handleOffer(); return;
    case Route::Upload: finishDurably(); return; // not awaited: it answers the peer itself
    case Route::Gone: respond(410); return;
    case Route::Cancel: {
        // Dropping removes the session from the server. Any upload of it still in progress then
        // finds its session gone in finishUpload and removes its own file.
        const std::shared_ptr<NearbySession> session = m_server->drop(m_transferId);
        if (session) {
            // Pieces of uploads the sender broke off are of no use to anyone.
            for (const QString &path : std::as_const(session->partial))
                QFile::remove(path);
        }
        // onCancel may end up destroying this connection; the guard keeps respond from running on
        // a deleted object.
        QPointer<NearbyConnection> guard(this);
        if (session && session->onCancel)
            session->onCancel();
        if (guard)
            respond(200, okBody(true));
        return;
    }
    case Route::SendV1: {
        if (!NearbyWire::isTransferDocument(m_body)) {
            respond(400);
            return;
        }
        // A version-1 transfer carries no answer function; without a name header the sender is
        // called "Kavrel".
        RawTransfer transfer{QString::fromUtf8(m_fromId),
            m_fromName ? NearbyWire::decodeName(*m_fromName) : QStringLiteral("Kavrel"), QString::fromUtf8(m_fromOs),
            QString::fromUtf8(m_body), {}};
        m_body.clear();
        QPointer<NearbyConnection> guard(this);
        m_server->deliver(std::move(transfer));
        // A version-1 send is answered 202 at once, while the user decides later.
        if (guard)
            respond(202, okBody(true));
        return;
    }
    case Route::NotFound: respond(404); return;
    }
}

void NearbyConnection::handleOffer()
{
    if (!NearbyWire::isTransferDocument(m_body)) {
        respond(400);
        return;
    }
    // Beyond the server's limit of waiting offers, the offer is declined with a normal answer, so
    // the sender reads it as Declined rather than as a failure.
    if (!m_server->reserveWaitingOffer()) {
        qCDebug(lcNearby).noquote() << "Kavrel nearby: too many offers wait already; one more is declined";
        respond(200, QByteArrayLiteral("{\"accepted\":false}"));
        return;
    }
    auto slot = std::make_shared<OfferSlot>();
    slot->connection = this;
    m_offer = slot;
    // If the user does not answer within answerWait, the timer marks the slot answered and
    // declines the offer.
    m_answerTimer.start(m_server->limits().answerWait);
    RawTransfer transfer{QString::fromUtf8(m_fromId),
        m_fromName ? NearbyWire::decodeName(*m_fromName) : QStringLiteral("Kavrel"), QString::fromUtf8(m_fromOs),
        QString::fromUtf8(m_body), [slot](std::optional<QString> transferId) {
            // The closure holds the slot, not the connection. The m_offer check below also ignores
            // an answer meant for an earlier offer on the same connection.
            if (slot->answered)
                return;
            slot->answered = true;
            if (slot->connection && slot->connection->m_offer == slot)
                slot->connection->answerOffer(transferId);
        }};
    m_body.clear();
    m_server->deliver(std::move(transfer));
}

void NearbyConnection::answerOffer(const std::optional<QString> &transferId)
{
    // Both the timer and the user's answer lead here; whichever comes second finds m_offer empty.
    if (!m_offer)
        return;
    m_offer.reset();
    m_answerTimer.stop();
    m_server->releaseWaitingOffer();
    if (!transferId) {
        respond(200, QByteArrayLiteral("{\"accepted\":false}"));
        return;
    }
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("accepted");
    writer.Bool(true);
    writer.Key("transfer");
    writer.Text(*transferId);
    writer.EndObject();
    respond(200, QByteArray(buffer.GetString(), qsizetype(buffer.GetSize())));
}

// Starts writing what arrived so far without waiting for it.
void NearbyConnection::startWriteBack()
{
    if (!m_file->flush())
        return; // finishUpload finds the failure again and tells it
#ifdef __linux__
    ::sync_file_range(m_file->handle(), m_writeBackFrom, m_count - m_writeBackFrom, SYNC_FILE_RANGE_WRITE);
#endif
    // The next stretch begins where this one ended.
    m_writeBackFrom = m_count;
}

// A peer that hears "ok" forgets the file may be gone from its side (a phone's share sheet, a
// deleted original): the file must be on the disk by then, not only in memory that a power cut
// or a crash takes. The sync runs on a worker thread so the interface never waits for the disk;
// the connection answers nothing else meanwhile.
QCoro::Task<> NearbyConnection::finishDurably()
{
    // Only a file that was written without failure and has exactly the announced length is synced.
    const bool whole = m_file && !m_writeFailed && m_contentLength && *m_contentLength == m_count;
    if (whole && !m_file->flush()) {
        qCDebug(lcNearby).noquote() << "Kavrel nearby:" << m_target << m_file->errorString();
        m_writeFailed = true;
    } else if (whole) {
        // A descriptor of its own: the connection may close the file while the sync still runs.
        const int fd = ::fcntl(m_file->handle(), F_DUPFD_CLOEXEC, 0);
        const NearbyServer::Sync sync = m_server->sync();
        QPointer<NearbyConnection> guard(this);
        // Awaiting the QFuture resumes this coroutine on the connection's thread once the worker
        // is done.
        const bool synced = co_await QtConcurrent::run([fd, sync] {
            const bool ok = fd >= 0 && sync(fd);
            if (fd >= 0)
                ::close(fd);
            return ok;
        });
        // Torn down meanwhile: the upload was counted as broken off, and nobody waits for the answer.
        if (!guard || m_gone)
            co_return;
        if (!synced) {
            qCDebug(lcNearby).noquote() << "Kavrel nearby:" << m_target << "could not be synced to the disk";
            m_writeFailed = true;
        }
    }
    // Runs for every upload, including ones that were not synced; finishUpload works out success
    // for itself.
    finishUpload(true, true);
}

// `complete`: the whole request body arrived (it may still differ from what was announced).
void NearbyConnection::finishUpload(bool complete, bool reply)
{
    // Taking the session makes a second call, for example from teardown after this one, return at
    // once.
    const std::shared_ptr<NearbySession> session = std::exchange(m_session, nullptr);
    if (!session)
        return;
    if (m_file && !m_file->flush()) {
        qCDebug(lcNearby).noquote() << "Kavrel nearby:" << m_target << m_file->errorString();
        m_writeFailed = true;
    }
    m_file.reset();
    if (!complete)
        qCDebug(lcNearby).noquote() << "Kavrel nearby: the upload of" << m_target << "broke off";
    const bool ok = complete && !m_writeFailed && m_contentLength && *m_contentLength == m_count;
    session->received += m_count;
    --session->uploading;
    // The session was cancelled or replaced while the file came in; the file is removed and the
    // sender still gets a 200.
    if (m_server->session(m_transferId) != session) {
        // Cancelled by either side while the file came in. A file someone else put at that name
        // between choosing it and opening it is not ours to remove.
        if (m_created)
            QFile::remove(m_target);
        if (reply)
            respond(200);
        return;
    }
    // An incomplete file is listed as partial, so that a later cancel request removes it.
    if (!complete && m_created)
        session->partial.append(m_target);
    // Each reported upload, successful or not, counts one expected file as done, and the count
    // never goes below zero.
    session->pending = std::max(0, session->pending - 1);
    m_server->touch(session);
    // Once no files are pending, the session's expiry timer is stopped.
    if (session->pending == 0 && session->expiry)
        session->expiry->stop();
    // onFile may destroy this connection, so the reply below checks the guard first.
    QPointer<NearbyConnection> guard(this);
    if (session->onFile)
        session->onFile(ok ? std::optional<QString>(m_target) : std::nullopt);
    // A body announced as 100 bytes that arrived whole and synced gets 200 {"ok":true}; anything
    // else gets 400 {"ok":false}.
    if (guard && reply)
        respond(ok ? 200 : 400, okBody(ok));
}

void NearbyConnection::respond(int status, const QByteArray &body)
{
    // With the channel gone there is nobody to answer, so the connection is torn down.
    if (m_gone || !m_channel || !m_channel->isOpen()) {
        teardown();
        return;
    }
    // The connection is kept open only if no extra bytes or refusal asked for a close and the
    // request allows keep-alive.
    const bool keep = !m_closeAfter && http_should_keep_alive(&m_parser);
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status)
        + "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\n";
    if (!keep)
        head += "Connection: close\r\n";
    head += "\r\n";
    m_channel->write(head + body);
    if (!keep) {
        // close lets the answer go out before the stream ends.
        m_channel->close();
        return;
    }
    m_busy = false;
    // Resumes the parser that was paused at the end of the message, so the next request can be
    // parsed.
    http_parser_pause(&m_parser, 0);
    m_idle.start(m_server->limits().idle);
    // Bytes already buffered trigger no new readyRead, so a read is queued for them.
    if (m_channel->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &NearbyConnection::readChannel, Qt::QueuedConnection);
}
