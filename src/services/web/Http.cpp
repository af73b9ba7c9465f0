#include "services/web/Http.h"

#include "core/Log.h"

#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <optional>
#include <qcoronetworkreply.h>
#include <string>

namespace {

// Replies belong to their manager; one left behind by a failed exchange is still dropped.
struct ReplyGuard
{
    QPointer<QNetworkReply> reply;
    ~ReplyGuard()
    {
        if (reply)
            reply->deleteLater();
    }
};

// The length the answer announces, once its head is in; none for a redirect on its way (its own
// body is never read) or an answer that announces none.
std::optional<qint64> announcedLength(QNetworkReply &reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || (status.toInt() >= 300 && status.toInt() < 400))
        return std::nullopt;
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    if (!length.isValid())
        return std::nullopt;
    return length.toLongLong();
}

[[noreturn]] void tooLarge(QNetworkReply &reply, qsizetype maxBytes)
{
    reply.abort();
    const QString where = reply.request().url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    qCWarning(lcApp).noquote() << "Kavrel: the answer of" << where << "is larger than" << maxBytes
                               << "bytes and was dropped";
    throw Http::Error("answer larger than " + std::to_string(maxBytes) + " bytes");
}

} // namespace

QCoro::Task<Http::Response> Http::get(QPointer<QNetworkAccessManager> network, QNetworkRequest request, Options options)
{
    if (!network)
        throw Error("no network access");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
        options.followRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy : QNetworkRequest::ManualRedirectPolicy);
    const QDeadlineTimer deadline(options.limit);
    ReplyGuard guard{network->get(request)};
    const bool capped = options.maxBytes >= 0;
    const bool failOver = capped && options.overflow == Overflow::fail;
    // Read as it arrives, so a huge body is not pulled in behind our back.
    if (capped)
        guard.reply->setReadBufferSize(64 * 1024);

    Response response;
    bool cut = false;
    bool lengthChecked = false;
    while (true) {
        if (!guard.reply)
            throw Error("the request was dropped");
        if (failOver && !lengthChecked) {
            if (const auto length = announcedLength(*guard.reply)) {
                lengthChecked = true;
                if (*length > options.maxBytes)
                    tooLarge(*guard.reply, options.maxBytes);
            }
        }
        if (capped && guard.reply->bytesAvailable() > 0) {
            // One byte past the limit tells a body that is too long from one that just fits.
            const qsizetype room = options.maxBytes - response.body.size() + (failOver ? 1 : 0);
            response.body += guard.reply->read(room);
            if (response.body.size() > options.maxBytes)
                tooLarge(*guard.reply, options.maxBytes);
            if (!failOver && response.body.size() >= options.maxBytes) {
                cut = true;
                break;
            }
            continue;
        }
        if (guard.reply->isFinished())
            break;
        const auto remaining = deadline.remainingTimeAsDuration();
        if (remaining <= std::chrono::nanoseconds::zero()) {
            guard.reply->abort();
            throw Error("timed out");
        }
        const auto wait
            = std::chrono::duration_cast<std::chrono::milliseconds>(remaining) + std::chrono::milliseconds(1);
        if (capped)
            co_await qCoro(guard.reply.data()).waitForReadyRead(wait);
        else
            co_await qCoro(guard.reply.data()).waitForFinished(wait);
    }

    QNetworkReply *reply = guard.reply.data();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Errors below 200 are the network's (refused, reset, time-out, TLS, proxy); the others stand
    // for the status of an answer that did arrive.
    const int error = reply->error();
    if (!cut && (!status.isValid() || (error != QNetworkReply::NoError && error < 200)))
        throw Error(reply->errorString().toStdString());
    response.status = status.toInt();
    response.location = reply->rawHeader("Location");
    if (cut)
        reply->abort(); // the rest of the body is never downloaded
    else if (!capped)
        response.body = reply->readAll();
    co_return response;
}
