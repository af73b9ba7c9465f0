#include "services/web/Http.h"
#include "services/web/RerouteNetwork.h"
#include "support/FixtureServer.h"

#include <QRegularExpression>
#include <QTest>
#include <qcorotask.h>

using namespace std::chrono_literals;

// Every answer is read against a byte limit: one over it is dropped as soon as that shows (its
// announced length, else its bytes as they arrive) and never held whole; a page may instead be cut
// to the limit.
class TestHttp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void byteLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<qint64>("expected"); // the body's size, or -1 for a failure
        const qint64 limit = Http::jsonBytes;
        QTest::addRow("just fits") << limit << true << false << limit;
        QTest::addRow("just fits, length not announced") << limit << false << false << limit;
        QTest::addRow("one byte over") << limit + 1 << true << false << qint64(-1);
        QTest::addRow("far over") << 40 * limit << true << false << qint64(-1);
        QTest::addRow("far over, length not announced") << 40 * limit << false << false << qint64(-1);
        QTest::addRow("far over, cut") << 40 * limit << true << true << limit;
    }
    void byteLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, announced);
        QFETCH(bool, cut);
        const auto overflow = cut ? Http::Overflow::cut : Http::Overflow::fail;
        QFETCH(qint64, expected);
        FixtureServer server;
        FixtureServer::Reply reply;
        reply.body = "{\"a\":1}";
        reply.totalSize = size;
        reply.announceLength = announced;
        server.route("api.test", "/answer", reply);
        RerouteNetwork network(u"127.0.0.1"_qs, server.port());
        const QNetworkRequest request(QUrl(u"https://api.test/answer?key=secret"_qs));
        if (expected < 0)
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(
                    u"^Kavrel: the answer of \\S+/answer is larger than %1 bytes and was dropped$"_qs.arg(
                        Http::jsonBytes)));

        // The failure is caught inside a coroutine: waiting for a task that throws never returns here.
        const auto fetch = [&]() -> QCoro::Task<std::optional<Http::Response>> {
            try {
                co_return co_await Http::get(&network, request, {10s, true, Http::jsonBytes, overflow});
            } catch (const Http::Error &) {
                co_return std::nullopt;
            }
        };
        const std::optional<Http::Response> response = QCoro::waitFor(fetch());

        QCOMPARE(response ? qint64(response->body.size()) : qint64(-1), expected);
        if (size > 2 * Http::jsonBytes) {
            // Broken off: what went out is the limit and what the connection had in flight, not
            // the whole answer.
            QTRY_COMPARE(server.abandoned(), 1);
            QVERIFY2(server.bodyBytesSent() < size / 2, qPrintable(QString::number(server.bodyBytesSent())));
        }
    }
};

QTEST_GUILESS_MAIN(TestHttp)
#include "tst_http.moc"
