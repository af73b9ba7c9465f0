#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <qcorotask.h>
#include <stdexcept>

class QNetworkAccessManager;

// One GET with a hard time limit, on the calling thread's event loop.
class Http
{
public:
    // No answer at all: time-out, network failure, a client that went away. An answer with an
    // error status is not an Error; the caller looks at the status.
    class Error : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    struct Options
    {
        std::chrono::milliseconds limit{12000}; // for the whole exchange, body included
        bool followRedirects = true;
        // Stop reading after this many bytes and drop the connection; negative reads everything.
        qsizetype maxBytes = -1;
    };

    struct Response
    {
        int status = 0;
        QByteArray body;
        QByteArray location; // the Location header, as sent
    };

    [[nodiscard]] static QCoro::Task<Response> get(
        QPointer<QNetworkAccessManager> network, QNetworkRequest request, Options options);
};
