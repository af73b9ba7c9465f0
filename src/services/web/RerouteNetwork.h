#pragma once

#include <QNetworkAccessManager>
#include <optional>
#include <utility>

// A network access manager that sends every request to one local server instead of the host it
// names (tests, and kavrelctl's --via for recording answers): scheme, host and port are replaced, the path and query
// stay, and the Host header keeps the original host so the server can tell the services apart. A redirect that would
// leave the server is refused, so nothing reaches any other host.
class RerouteNetwork : public QNetworkAccessManager
{
    Q_OBJECT

public:
    RerouteNetwork(QString address, quint16 port, QObject *parent = nullptr);

    // For end-to-end tests only: the local server that KAVREL_TEST_NETWORK=127.0.0.1:port names.
    // None when the variable is unset, and when it is anything but a loopback address with a port
    // (then `refused` is set), so the variable can never send the program's traffic elsewhere.
    [[nodiscard]] static std::optional<std::pair<QString, quint16>> testServer(bool *refused = nullptr);

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override;

private:
    QString m_address;
    quint16 m_port;
};
