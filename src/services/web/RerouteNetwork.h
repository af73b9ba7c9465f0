#pragma once

#include <QNetworkAccessManager>

// A network access manager that sends every request to one local server instead of the host it
// names (tests, and kavrelctl's --via for recording answers): scheme, host and port are replaced, the path and query
// stay, and the Host header keeps the original host so the server can tell the services apart. A redirect that would
// leave the server is refused, so nothing reaches any other host.
class RerouteNetwork : public QNetworkAccessManager
{
    Q_OBJECT

public:
    RerouteNetwork(QString address, quint16 port, QObject *parent = nullptr);

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override;

private:
    QString m_address;
    quint16 m_port;
};
