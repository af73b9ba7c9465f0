#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <qcorotask.h>
#include <stdexcept>

class QNetworkAccessManager;

// One GET with a hard time limit and a byte limit, on the calling thread's event loop.
class Http
{
public:
    // No answer at all: time-out, network failure, a client that went away, an answer larger than
    // its limit. An answer with an error status is not an Error; the caller looks at the status.
    class Error : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    // The largest answers read: whatever a site or a host sends, the program never holds more of
    // it than this (a web page, a JSON answer, a picture).
    static constexpr qsizetype pageBytes = qsizetype(8) << 20;
    static constexpr qsizetype jsonBytes = qsizetype(1) << 20;
    static constexpr qsizetype pictureBytes = qsizetype(20) << 20;

    enum class Overflow : quint8 {
        fail, // a longer body is an Error (logged as one line)
        cut, // a longer body is cut to maxBytes and the rest never downloaded
    };

    struct Options
    {
        std::chrono::milliseconds limit{12000}; // for the whole exchange, body included
        bool followRedirects = true;
        // The most body bytes read: the announced length is checked up front, the bytes counted
        // as they arrive, and the connection dropped once they pass it.
        qsizetype maxBytes = jsonBytes;
        Overflow overflow = Overflow::fail;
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
