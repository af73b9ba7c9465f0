/*
 * Implements the sending side over HTTP/1.1 through NearbyHttpLink. deliver tries the device's
 * hosts in turn until one answers the offer with a JSON object. If the answer accepts, it uploads
 * each file as its own POST under the transfer id the receiver returned, reporting progress after
 * each chunk. When the send is cancelled it posts a cancel request on a fresh connection. send is
 * the version-1 path: the document alone is posted to each host in turn within a per-host time
 * budget, and a 200 or 202 ends it with success.
 */
#include "services/nearby/NearbyClient.h"

#include "core/Log.h"
#include "data/JsonParse.h"
#include "services/nearby/NearbyHttpLink.h"
#include "services/nearby/NearbyWire.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <rapidjson/document.h>

namespace {

// Files are read and written 512 KiB at a time, so cancellation is checked and progress reported
// at that granularity.
constexpr qint64 kChunk = 512 * 1024;

QByteArray requestHead(const QByteArray &path, const NearbyHttpLink &link, const QByteArray &identity)
{
    // Only the request line, Host and the identity headers are written here; each caller appends
    // its own headers, the blank line and any body.
    return "POST " + path + " HTTP/1.1\r\nHost: " + link.hostHeader() + "\r\n" + identity;
}

QByteArray segment(const QString &text)
{
    // Percent-encoding keeps an id containing '/' inside one path segment, because the receiver
    // splits the path on '/' before decoding each segment.
    return QUrl::toPercentEncoding(text);
}

} // namespace

qint64 NearbyClient::sizeOf(const QString &path)
{
    return QFileInfo(path).size();
}

QStringList NearbyClient::hosts(const NearbyDevice &device)
{
    QStringList result = device.addresses;
    if (device.hostname && !device.hostname->isEmpty()) {
        QString host = *device.hostname;
        // The trailing dot of a fully qualified name is dropped, so "desk.local." becomes
        // "desk.local".
        if (host.endsWith(QLatin1Char('.')))
            host.chop(1);
        result.append(host);
    }
    return result;
}

QCoro::Task<SendResult> NearbyClient::deliver(NearbyDevice device, QByteArray document, QList<OutgoingFile> files,
    std::shared_ptr<NearbyCancel> cancel, QString myId, QString myName, std::function<void()> onAccepted,
    std::function<void(qint64, qint64)> onProgress, Limits limits)
{
    const QByteArray identity = NearbyWire::identityHeaders(myId, myName);
    const quint16 port = quint16(device.port);

    std::unique_ptr<NearbyHttpLink> link;
    rapidjson::Document answer;
    // The first host whose offer exchange succeeds is kept for the uploads. Each failure is logged
    // at debug level and the next host is tried. The answer may take up to answerWait, since the
    // receiving user decides meanwhile.
    for (const QString &host : hosts(device)) {
        auto candidate = std::make_unique<NearbyHttpLink>(host, port, limits.connect);
        QString failure;
        try {
            co_await candidate->open();
            co_await candidate->write(requestHead("/kavrel/v2/offer", *candidate, identity)
                    + "Content-Type: application/json; charset=utf-8\r\nContent-Length: "
                    + QByteArray::number(document.size()) + "\r\n\r\n" + document,
                limits.stall);
            const NearbyHttpLink::Reply reply = co_await candidate->reply(limits.answerWait);
            // A reply whose body is not a JSON object counts as a failure of this host.
            if (JsonParse::parse(answer, reply.body.constData(), size_t(reply.body.size())).IsError()
                || !answer.IsObject())
                failure = QStringLiteral("the answer to the offer is not a JSON object");
        } catch (const NearbyHttpLink::Failure &e) {
            failure = QString::fromStdString(e.what());
        }
        if (failure.isEmpty()) {
            link = std::move(candidate);
            break;
        }
        qCDebug(lcNearby).noquote() << "Kavrel nearby:" << host << failure;
    }
    // No host gave a usable answer.
    if (!link)
        co_return SendResult::Failed;
    const auto accepted = answer.FindMember("accepted");
    // Anything but an explicit "accepted": true, including a missing member, is taken as declined.
    if (accepted == answer.MemberEnd() || !accepted->value.IsTrue())
        co_return SendResult::Declined;
    if (onAccepted)
        onAccepted();
    QString transfer;
    // The receiver's transfer id names its session in every upload and cancel path.
    if (const auto value = answer.FindMember("transfer"); value != answer.MemberEnd() && value->value.IsString())
        transfer = QString::fromUtf8(value->value.GetString(), qsizetype(value->value.GetStringLength()));

    // The total is summed from the sizes announced with the files, not from the files on disk.
    qint64 total = 0;
    for (const OutgoingFile &file : std::as_const(files))
        total += file.file.size;
    qint64 sent = 0;
    for (const OutgoingFile &file : std::as_const(files)) {
        const qint64 size = file.file.size;
        int status = 0;
        bool failed = false;
        try {
            QFile source(file.path);
            if (!source.open(QIODevice::ReadOnly))
                throw NearbyHttpLink::Failure(source.errorString().toStdString());
            co_await link->open();
            co_await link->write(
                requestHead("/kavrel/v2/upload/" + segment(transfer) + '/' + segment(file.file.id), *link, identity)
                    + "Content-Length: " + QByteArray::number(size) + "\r\n\r\n",
                limits.stall);
            qint64 count = 0;
            // Exactly the announced size is sent: a file that has grown since it was picked is cut
            // at that size, and a shorter one fails.
            while (count < size) {
                if (cancel && cancel->cancelled)
                    throw NearbyHttpLink::Failure("cancelled");
                const QByteArray chunk = source.read(std::min(kChunk, size - count));
                if (chunk.isEmpty())
                    throw NearbyHttpLink::Failure("the file is shorter than when it was picked");
                co_await link->write(chunk, limits.stall);
                count += chunk.size();
                if (onProgress)
                    onProgress(sent + count, total);
            }
            // The receiver answers only once the file is complete; any status other than 200 fails
            // the whole send at the check below.
            const NearbyHttpLink::Reply reply = co_await link->reply(limits.stall);
            status = reply.status;
        } catch (const NearbyHttpLink::Failure &e) {
            qCDebug(lcNearby).noquote() << "Kavrel nearby:" << file.path << e.what();
            failed = true;
        }
        if (failed) {
            // Without a cancel, any failure ends the send as Failed and no cancel request is
            // posted.
            if (!cancel || !cancel->cancelled)
                co_return SendResult::Failed;
            // The half-sent upload leaves the connection unusable; the cancel goes on a new one.
            link->close();
            try {
                co_await link->open();
                co_await link->write(requestHead("/kavrel/v2/cancel/" + segment(transfer), *link, identity)
                        + "Content-Length: 0\r\n\r\n",
                    limits.stall);
                co_await link->reply(limits.stall);
            } catch (const NearbyHttpLink::Failure &e) {
                // A cancel that does not arrive is only logged; the result is still Cancelled.
                qCDebug(lcNearby).noquote() << "Kavrel nearby: the cancel did not arrive:" << e.what();
            }
            co_return SendResult::Cancelled;
        }
        if (status != 200)
            co_return SendResult::Failed;
        // sent carries over between files. With two 1 MiB files, the first chunk of the second
        // reports 1.5 MiB of 2 MiB.
        sent += size;
    }
    co_return SendResult::Done;
}

QCoro::Task<bool> NearbyClient::send(
    NearbyDevice device, QByteArray document, QString myId, QString myName, Limits limits)
{
    const QByteArray identity = NearbyWire::identityHeaders(myId, myName);
    for (const QString &host : hosts(device)) {
        // Each host gets its own versionOne window, and left() returns what remains of it.
        const auto started = std::chrono::steady_clock::now();
        const auto left = [&] {
            // A window that is already spent still yields a 1 ms timeout rather than zero or a
            // negative one.
            return std::max(std::chrono::milliseconds(1),
                limits.versionOne
                    - std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - started));
        };
        NearbyHttpLink link(host, quint16(device.port), limits.versionOne);
        int status = 0;
        try {
            co_await link.open();
            co_await link.write(requestHead("/kavrel/v1/send", link, "Content-Type: application/json\r\n" + identity)
                    + "Content-Length: " + QByteArray::number(document.size()) + "\r\n\r\n" + document,
                left());
            const NearbyHttpLink::Reply reply = co_await link.reply(left());
            status = reply.status;
        } catch (const NearbyHttpLink::Failure &e) {
            qCDebug(lcNearby).noquote() << "Kavrel nearby:" << host << e.what();
        }
        // A failed exchange leaves status at 0, so it moves on to the next host like any other
        // status.
        if (status == 200 || status == 202)
            co_return true;
    }
    co_return false;
}
