#pragma once

#include <QString>
#include <QWebEngineUrlRequestInterceptor>

// In the tests' own network (KAVREL_TEST_NETWORK), every web request of a player's profile goes to
// the local server instead, with the same path and query, so the player never reaches the web.
//
// It lives in a module of its own (kavrel-playernetwork) that the program loads when a player
// opens in that network: only this needs the web engine's libraries at link time, and the program
// maps none of them before its first player.
class PlayerNetwork : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    PlayerNetwork(QString address, quint16 port, QObject *parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    QString m_address;
    quint16 m_port;
};

// The module's entry (PlayerNetworkModule resolves it by this name): installs one on `profile`, a
// web view's profile, which owns it. False when `profile` is none.
extern "C" Q_DECL_EXPORT bool kavrelInstallPlayerNetwork(QObject *profile, const char *address, quint16 port);
