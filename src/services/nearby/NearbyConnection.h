#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <http_parser.h>
#include <memory>
#include <optional>
#include <qcorotask.h>

class NearbyChannel;
class NearbyServer;
struct NearbySession;

// One peer's connection to the server: parses its requests one after the other (keep-alive) and
// answers each. A request that arrives before the previous one is answered is not served; the
// connection closes after that answer instead.
class NearbyConnection : public QObject
{
    Q_OBJECT

public:
    // Takes `channel` over.
    NearbyConnection(NearbyChannel *channel, NearbyServer *server);
    ~NearbyConnection() override;

    // Drops the connection at once; an upload in progress counts as failed.
    void closeNow();

private:
    enum class Route { NotFound, Hello, Offer, Upload, Gone, Cancel, SendV1 };
    struct OfferSlot;

    static int onMessageBegin(http_parser *parser);
    static int onUrl(http_parser *parser, const char *data, size_t length);
    static int onHeaderField(http_parser *parser, const char *data, size_t length);
    static int onHeaderValue(http_parser *parser, const char *data, size_t length);
    static int onHeadersComplete(http_parser *parser);
    static int onBody(http_parser *parser, const char *data, size_t length);
    static int onMessageComplete(http_parser *parser);
    static const http_parser_settings &settings();

    void readChannel();
    bool countHead(size_t length);
    void takeHeader();
    int headersComplete();
    int body(const char *data, size_t length);
    void dispatch();
    void openUpload(const QStringList &segments);
    void startWriteBack();
    QCoro::Task<> finishDurably();
    void finishUpload(bool complete, bool reply);
    void handleOffer();
    void answerOffer(const std::optional<QString> &transferId);
    void respond(int status, const QByteArray &body = {});
    void teardown();

    QPointer<NearbyChannel> m_channel;
    NearbyServer *m_server;
    http_parser m_parser;
    QTimer m_idle;
    QTimer m_answerTimer;

    // The request being read.
    QByteArray m_url;
    QByteArray m_field;
    QByteArray m_value;
    bool m_inValue = false;
    qint64 m_headBytes = 0;
    std::optional<QByteArray> m_fromName;
    QByteArray m_fromId;
    QByteArray m_fromOs;
    bool m_expectContinue = false;
    std::optional<qint64> m_contentLength;
    Route m_route = Route::NotFound;
    QByteArray m_body;
    int m_refuse = 0; // a status to answer before the body is read, closing the connection
    bool m_complete = false;

    // The upload being written.
    std::shared_ptr<NearbySession> m_session;
    QString m_transferId;
    QString m_target;
    std::unique_ptr<QFile> m_file;
    qint64 m_count = 0;
    qint64 m_writeBackFrom = 0; // the disk was asked to write what came before
    bool m_writeFailed = false;
    bool m_created = false; // this upload made the file at m_target

    std::shared_ptr<OfferSlot> m_offer; // while an offer waits for the user
    bool m_busy = false; // a request is being answered
    bool m_closeAfter = false;
    bool m_gone = false;
};
