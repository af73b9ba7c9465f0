#pragma once

#include "core/Link.h"
#include "services/metadata/LinkVerdicts.h"

#include <QByteArray>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <memory>
#include <qcorotask.h>

class QNetworkAccessManager;

// Whether the video behind a saved link is still there, asked the way the metadata fetch asks each
// platform (its oEmbed answer or API, else the page itself). Only an answer that says so is a
// verdict: a time-out, a network failure, a refusal that names no reason or a way to a login page
// leaves the link unknown, never gone.
class LinkCheck
{
public:
    using Verdict = LinkVerdict;

    struct Limits
    {
        std::chrono::milliseconds request{12000};
        int redirects = 6;
    };

    // Requests go through the given manager (tests hand one that sends them to a local server);
    // without one the check makes its own.
    explicit LinkCheck(QNetworkAccessManager *network = nullptr);
    LinkCheck(QNetworkAccessManager *network, Limits limits);
    ~LinkCheck();

    [[nodiscard]] QCoro::Task<Verdict> check(Link link) const;

private:
    struct Context
    {
        QPointer<QNetworkAccessManager> network;
        Limits limits;
    };
    static QCoro::Task<Verdict> youTube(Context ctx, Link link);
    static QCoro::Task<Verdict> page(Context ctx, Link link);
    static QCoro::Task<Verdict> answer(Context ctx, QUrl url, Verdict (*fromBody)(const QByteArray &));

    std::unique_ptr<QNetworkAccessManager> m_own;
    QPointer<QNetworkAccessManager> m_network;
    Limits m_limits;
};
