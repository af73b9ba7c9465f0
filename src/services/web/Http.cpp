#include "services/web/Http.h"

#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <qcoronetworkreply.h>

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
    if (capped)
        guard.reply->setReadBufferSize(64 * 1024); // so a huge body is not pulled in behind our back

    Response response;
    bool cut = false;
    while (true) {
        if (!guard.reply)
            throw Error("the request was dropped");
        if (capped && guard.reply->bytesAvailable() > 0) {
            response.body += guard.reply->read(options.maxBytes - response.body.size());
            if (response.body.size() >= options.maxBytes) {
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
