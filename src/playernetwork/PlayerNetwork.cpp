#include "PlayerNetwork.h"

#include <QQuickWebEngineProfile>
#include <QWebEngineUrlRequestInfo>

PlayerNetwork::PlayerNetwork(QString address, quint16 port, QObject *parent) :
    QWebEngineUrlRequestInterceptor(parent), m_address(std::move(address)), m_port(port)
{
}

void PlayerNetwork::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    QUrl url = info.requestUrl();
    // The page itself is no request (it is handed to the view); anything else that is not the
    // server already is sent there.
    const bool web = url.scheme() == u"http" || url.scheme() == u"https";
    if (!web || (url.host() == m_address && url.port() == m_port))
        return;
    url.setScheme(QStringLiteral("http"));
    url.setHost(m_address);
    url.setPort(m_port);
    info.redirect(url);
}

bool kavrelInstallPlayerNetwork(QObject *profile, const char *address, quint16 port)
{
    auto *web = qobject_cast<QQuickWebEngineProfile *>(profile);
    if (!web)
        return false;
    web->setUrlRequestInterceptor(new PlayerNetwork(QString::fromUtf8(address), port, web));
    return true;
}
