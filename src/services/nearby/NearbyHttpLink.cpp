/*
 * Drives one TCP connection to a peer's server as coroutines. open() connects within a limit,
 * write() queues bytes and waits while Qt's buffer holds more than 1 MiB, and reply() feeds
 * incoming bytes to an HTTP response parser until a whole answer is in. Every wait goes through
 * wait(), which parks the coroutine in m_waiting and arms a single-shot timer; any socket signal
 * or the timer calls wake(), which resumes it once through the event loop. m_waiting holds one
 * handle, so these calls must not overlap.
 */
#include "services/nearby/NearbyHttpLink.h"

#include <QDeadlineTimer>
#include <QNetworkProxy>
#include <http_parser.h>

namespace {

// Answers here are a few bytes of JSON; anything longer is not one of ours.
constexpr qsizetype kReplyLimit = 1024 * 1024;
// Bytes left in Qt's buffer before the next chunk is handed over.
constexpr qint64 kHighWater = 1024 * 1024;

// Collects one response's body for reply(); tooLong records that replyBody stopped the parser at
// the size limit.
struct ReplyParse
{
    QByteArray body;
    bool complete = false;
    bool tooLong = false;
};

int replyBody(http_parser *parser, const char *data, size_t length)
{
    auto *parse = static_cast<ReplyParse *>(parser->data);
    // Returning nonzero makes http_parser stop with an error, which reply() reports as "too long"
    // through tooLong.
    if (parse->body.size() + qsizetype(length) > kReplyLimit) {
        parse->tooLong = true;
        return 1;
    }
    parse->body.append(data, qsizetype(length));
    return 0;
}

int replyComplete(http_parser *parser)
{
    auto *parse = static_cast<ReplyParse *>(parser->data);
    // An interim "100 Continue" is not the answer.
    if (parser->status_code >= 100 && parser->status_code < 200) {
        parse->body.clear();
        return 0;
    }
    parse->complete = true;
    // Pausing makes http_parser_execute return at the end of this answer and sets its errno to
    // HPE_PAUSED, which is why reply() tests complete before the error.
    http_parser_pause(parser, 1);
    return 0;
}

// Never negative, so once the deadline passed wait() gets zero and returns false at once.
std::chrono::milliseconds left(const QDeadlineTimer &deadline)
{
    return std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0));
}

} // namespace

NearbyHttpLink::NearbyHttpLink(const QString &host, quint16 port, std::chrono::milliseconds connectLimit) :
    m_host(host), m_port(port), m_connectLimit(connectLimit)
{
    // A peer is on the same local network: a proxy the environment names for the web could not
    // reach it (and should never see what is sent to it).
    m_socket.setProxy(QNetworkProxy::NoProxy);
    m_timer.setSingleShot(true);
    // m_timedOut is set before waking so that wait() can tell a time-out from socket activity.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        wake();
    });
    connect(&m_socket, &QTcpSocket::readyRead, this, &NearbyHttpLink::wake);
    connect(&m_socket, &QTcpSocket::bytesWritten, this, &NearbyHttpLink::wake);
    connect(&m_socket, &QTcpSocket::stateChanged, this, &NearbyHttpLink::wake);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &NearbyHttpLink::wake);
}

NearbyHttpLink::~NearbyHttpLink()
{
    m_socket.abort();
}

QByteArray NearbyHttpLink::hostHeader() const
{
    const QByteArray host = m_host.toUtf8();
    // A colon means an IPv6 literal, which needs brackets to keep its colons apart from the port:
    // host fe80::1 with port 8080 gives "[fe80::1]:8080".
    return (host.contains(':') ? '[' + host + ']' : host) + ':' + QByteArray::number(m_port);
}

// Several socket signals may fire before the waiting coroutine runs again; it is resumed once,
// from the event loop, never from inside the socket's own signal.
class NearbyHttpLink::Wake
{
public:
    explicit Wake(NearbyHttpLink *link) : m_link(link) { }
    bool await_ready() const noexcept { return false; }
    // Only stores the handle; the coroutine stays suspended until wake() queues its resume.
    void await_suspend(std::coroutine_handle<> handle) noexcept { m_link->m_waiting = handle; }
    void await_resume() const noexcept { }

private:
    NearbyHttpLink *m_link;
};

void NearbyHttpLink::wake()
{
    // Signals with no waiter are ignored; each loop in open(), write() and reply() rechecks the
    // socket after every resume, so a lost signal costs nothing.
    if (!m_waiting)
        return;
    m_timer.stop();
    // std::exchange clears m_waiting before the resume is queued, so further signals before it
    // runs do nothing and the coroutine is resumed once.
    QMetaObject::invokeMethod(
        this, [handle = std::exchange(m_waiting, {})] { handle.resume(); }, Qt::QueuedConnection);
}

QCoro::Task<bool> NearbyHttpLink::wait(std::chrono::milliseconds limit)
{
    if (limit <= std::chrono::milliseconds::zero())
        co_return false;
    m_timedOut = false;
    m_timer.start(limit);
    co_await Wake(this);
    co_return !m_timedOut;
}

void NearbyHttpLink::close()
{
    m_socket.abort();
}

QCoro::Task<void> NearbyHttpLink::open()
{
    // A live connection is reused; any other state, half-connected or closing, is aborted and
    // started afresh.
    if (m_socket.state() == QAbstractSocket::ConnectedState)
        co_return;
    m_socket.abort();
    const QDeadlineTimer deadline(m_connectLimit);
    m_socket.connectToHost(m_host, m_port);
    while (m_socket.state() != QAbstractSocket::ConnectedState) {
        // UnconnectedState after connectToHost means the attempt failed; errorString carries the
        // reason.
        if (m_socket.state() == QAbstractSocket::UnconnectedState)
            throw Failure(m_socket.errorString().toStdString());
        const bool woken = co_await wait(left(deadline));
        if (!woken) {
            m_socket.abort();
            throw Failure("no connection in time");
        }
    }
}

QCoro::Task<void> NearbyHttpLink::write(QByteArray bytes, std::chrono::milliseconds stall)
{
    // A write that takes fewer bytes than given counts as a closed connection.
    if (m_socket.state() != QAbstractSocket::ConnectedState || m_socket.write(bytes) != bytes.size())
        throw Failure("the connection is closed");
    // Waiting ends once the buffer is down to 1 MiB, not empty, so the caller can queue the next
    // chunk while earlier ones still go out. Each wake restarts the `stall` window, so only a full
    // `stall` with no socket activity fails.
    while (m_socket.bytesToWrite() > kHighWater) {
        if (m_socket.state() != QAbstractSocket::ConnectedState)
            throw Failure("the connection closed while sending");
        const bool woken = co_await wait(stall);
        if (!woken) {
            m_socket.abort();
            throw Failure("sending stalled");
        }
    }
}

QCoro::Task<NearbyHttpLink::Reply> NearbyHttpLink::reply(std::chrono::milliseconds limit)
{
    static const http_parser_settings settings = [] {
        http_parser_settings s;
        http_parser_settings_init(&s);
        s.on_body = &replyBody;
        s.on_message_complete = &replyComplete;
        return s;
    }();
    const QDeadlineTimer deadline(limit);
    ReplyParse parse;
    http_parser parser;
    http_parser_init(&parser, HTTP_RESPONSE);
    parser.data = &parse;
    while (!parse.complete) {
        if (m_socket.bytesAvailable() > 0) {
            // At most 64 KiB is parsed per pass; the loop continues without waiting while bytes
            // remain.
            const QByteArray data = m_socket.read(64 * 1024);
            http_parser_execute(&parser, &settings, data.constData(), size_t(data.size()));
            if (!parse.complete && HTTP_PARSER_ERRNO(&parser) != HPE_OK) {
                m_socket.abort();
                throw Failure(parse.tooLong ? "the answer is too long" : "the answer is not HTTP");
            }
            continue;
        }
        if (m_socket.state() != QAbstractSocket::ConnectedState) {
            // A zero length tells the parser the stream ended, which completes a response whose
            // body runs until close.
            http_parser_execute(&parser, &settings, nullptr, 0); // a body that ends with the connection
            if (parse.complete)
                break;
            throw Failure("the connection closed before the answer");
        }
        const bool woken = co_await wait(left(deadline));
        if (!woken) {
            m_socket.abort();
            throw Failure("no answer in time");
        }
    }
    // Bytes still buffered after a whole answer cannot belong to any request sent, so the
    // connection is dropped and the next open() reconnects.
    const bool keep = http_should_keep_alive(&parser) && m_socket.bytesAvailable() == 0;
    if (!keep)
        m_socket.abort();
    co_return Reply{int(parser.status_code), parse.body};
}
