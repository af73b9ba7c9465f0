#pragma once

#include <QString>
#include <QWebEngineUrlRequestInterceptor>

class QQuickWebEngineProfile;

// In the tests' own network (KAVREL_TEST_NETWORK), every web request of a player's profile goes to
// the local server instead, with the same path and query, so the player never reaches the web.
class PlayerNetwork : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    PlayerNetwork(QString address, quint16 port, QObject *parent = nullptr);

    // Installs one on the profile (and owned by it) when the tests' network is set; else nothing.
    static void install(QQuickWebEngineProfile *profile);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    QString m_address;
    quint16 m_port;
};
