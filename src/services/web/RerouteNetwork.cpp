/*
 * Rewrites every outgoing request to plain HTTP at one fixed address and port, keeping the
 * original host in the Host header, and holds followed redirects until they are checked against
 * that server. testServer reads that target from the environment and accepts only a loopback
 * address with a valid port.
 */
#include "services/web/RerouteNetwork.h"

#include <QHostAddress>
#include <QNetworkReply>

RerouteNetwork::RerouteNetwork(QString address, quint16 port, QObject *parent) :
    QNetworkAccessManager(parent), m_address(std::move(address)), m_port(port)
{
}

std::optional<std::pair<QString, quint16>> RerouteNetwork::testServer(bool *refused)
{
    if (refused)
        *refused = false;
    const QString value = qEnvironmentVariable("KAVREL_TEST_NETWORK");
    if (value.isEmpty())
        return std::nullopt;
    const qsizetype colon = value.lastIndexOf(u':');
    const QHostAddress address(value.left(colon));
    bool portOk = false;
    const uint port = colon > 0 ? value.mid(colon + 1).toUInt(&portOk) : 0;
    if (colon <= 0 || address.isNull() || !address.isLoopback() || !portOk || port == 0 || port > 65535) {
        if (refused)
            *refused = true;
        return std::nullopt;
    }
    return std::pair(address.toString(), quint16(port));
}

QNetworkReply *RerouteNetwork::createRequest(Operation op, const QNetworkRequest &original, QIODevice *data)
{
    QNetworkRequest request(original);
    QUrl url = original.url();
    // An explicit port stays in the Host header, so a request to host:8443 is sent with Host
    // "host:8443".
    QByteArray host = url.host(QUrl::FullyEncoded).toUtf8();
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());
    request.setRawHeader("Host", host);
    url.setScheme(QStringLiteral("http"));
    url.setHost(m_address);
    url.setPort(m_port);
    request.setUrl(url);

    // Redirects the client follows by itself never pass through here again; let it follow only
    // those that stay on the server.
    const QVariant policy = request.attribute(QNetworkRequest::RedirectPolicyAttribute);
    // No policy set counts as following. The user-verified policy makes the reply emit redirected
    // and wait for redirectAllowed before going on.
    const bool follows = !policy.isValid() || policy.toInt() != QNetworkRequest::ManualRedirectPolicy;
    if (follows)
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply *reply = QNetworkAccessManager::createRequest(op, request, data);
    if (follows) {
        connect(reply, &QNetworkReply::redirected, reply, [this, reply](const QUrl &target) {
            if (target.host() == m_address && target.port() == m_port)
                Q_EMIT reply->redirectAllowed();
            else
                reply->abort();
        });
    }
    return reply;
}
