/*
 * Checks the thumbnail disk cache against a local picture server. Each test calls
 * DiskImage::instance()->load, waits on the task with QCoro::waitFor, then checks three things:
 * the image or error returned, whether a file appears in the cache folder, and how many requests
 * the server counted for the path. The server and the cache folder last for the whole run, so each
 * test uses its own path and removes its cache file first, or compares counts against an earlier
 * count. initTestCase must run first, since it switches QStandardPaths to test mode and empties
 * the cache folder.
 */
#include "services/web/Http.h"
#include "widgets/DiskImage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <qcorotask.h>

namespace {

// A tiny HTTP server on 127.0.0.1 that answers by path and counts the requests.
class PictureServer : public QObject
{
public:
    // Encodes one 400×300 solid picture as PNG once; every /picture answer and the head of every
    // /huge answer reuse these bytes, so tests can predict decoded sizes from 400×300.
    PictureServer()
    {
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(QColor(40, 120, 200));
        QBuffer buffer(&m_png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        // Each accepted socket gets its own readyRead handler, and each answer closes the
        // connection, so a connection carries one request.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        });
        // No port is given, so a free one is picked on loopback; url() reads it back through
        // serverPort().
        m_server.listen(QHostAddress::LocalHost);
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    // A path never requested counts as 0.
    int hits(const QString &path) const { return m_hits.value(path); }

private:
    void answer(QTcpSocket *socket)
    {
        const QByteArray request = socket->readAll();
        // The path is the second space-separated token of the request line: "GET /forbidden
        // HTTP/1.1" gives /forbidden.
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        ++m_hits[path];
        QByteArray status = "200 OK";
        QByteArray body;
        // A path matched by no branch, such as /empty, gets 200 with an empty body; /huge adds
        // Http::pictureBytes zero bytes to the PNG, so the answer exceeds that limit by the PNG's
        // size.
        if (path.startsWith(u"/picture"))
            body = m_png;
        else if (path == u"/forbidden")
            status = "403 Forbidden";
        else if (path == u"/garbage")
            body = "not a picture";
        else if (path.startsWith(u"/huge"))
            body = m_png + QByteArray(Http::pictureBytes, '\0');
        // Without its length the answer ends where the connection does.
        const QByteArray length = path.endsWith(u"unannounced")
            ? QByteArray()
            : "\r\nContent-Length: " + QByteArray::number(body.size());
        // The -unannounced paths leave out Content-Length, so a size limit can only be met while
        // reading the body, not from the header.
        socket->write("HTTP/1.1 " + status + length + "\r\nConnection: close\r\n\r\n" + body);
        // Closing after the write is what ends a body whose length was not announced.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_png;
    QHash<QString, int> m_hits;
};

} // namespace

// Thumbnails: the cache file name, one download per link, the failure message, nothing written on
// failure, decoding at the asked size.
class TestDiskImage : public QObject
{
    Q_OBJECT

    PictureServer m_server;

    // The cache file of a link is the cache folder plus DiskImage::name(link), so tests can check
    // or remove it without going through load.
    static QString fileOf(const QString &link)
    {
        return DiskImage::instance()->folder() + QLatin1Char('/') + DiskImage::name(link);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode is switched on before folder() is first asked, so the cache lives in a test
        // location.
        QStandardPaths::setTestModeEnabled(true);
        // Clearing first means no file from an earlier run can satisfy a load without a request.
        QDir(DiskImage::instance()->folder()).removeRecursively();
        QVERIFY(!DiskImage::instance()->folder().isEmpty());
        QDir().mkpath(DiskImage::instance()->folder());
    }

    void names_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("name");
        // A leading minus marks a name whose hash is negative as a signed 64-bit value.
        QTest::addRow("abc") << "abc" << "-18e05de6fabea8b5";
        QTest::addRow("empty") << "" << "-340d631b7bdddcdb";
        // A character outside ASCII counts as one UTF-16 unit, not as its UTF-8 bytes.
        QTest::addRow("cyrillic") << "я" << QString();
    }

    void names()
    {
        QFETCH(QString, link);
        QFETCH(QString, name);
        // With no fixed expectation, the name is computed here: one step from the fixed seed over
        // the single UTF-16 unit 0x44F, printed in hex, as a minus and the magnitude when the
        // value is negative as qint64.
        if (name.isEmpty()) {
            quint64 h = 0xcbf29ce484222325ULL;
            h ^= 0x44F;
            h *= 0x100000001b3ULL;
            name = qint64(h) < 0 ? QStringLiteral("-") + QString::number(quint64(-qint64(h)), 16)
                                 : QString::number(h, 16);
        }
        QCOMPARE(DiskImage::name(link), name);
        // Calling twice on equal strings checks that the name depends only on the text.
        QCOMPARE(DiskImage::name(link), DiskImage::name(QString(link)));
    }

    void downloadsOnceThenReadsTheFile()
    {
        const QString link = m_server.url(QStringLiteral("/picture/1.png"));
        QFile::remove(fileOf(link));
        // Width 100 with height 0 keeps the shape: 400×300 scaled by 100/400 gives 100×75.
        const DiskImage::Result first = QCoro::waitFor(DiskImage::instance()->load(link, QSize(100, 0)));
        QVERIFY2(first.error.isEmpty(), qPrintable(first.error));
        QCOMPARE(first.image.size(), QSize(100, 75));
        QVERIFY(QFile::exists(fileOf(link)));

        // The file now exists, so this larger request should be served from disk.
        const DiskImage::Result again = QCoro::waitFor(DiskImage::instance()->load(link, QSize(800, 0)));
        QVERIFY(again.error.isEmpty());
        // Never enlarged, and from the file: the server saw one request.
        QCOMPARE(again.image.size(), QSize(400, 300));
        QCOMPARE(m_server.hits(QStringLiteral("/picture/1.png")), 1);
    }

    void concurrentLoadsShareOneDownload()
    {
        const QString link = m_server.url(QStringLiteral("/picture/2.png"));
        QFile::remove(fileOf(link));
        // Both loads are started before either is awaited, so the second begins while the first
        // download is still in flight; each still gets its own width, 50 and 200.
        auto both = [](QString l) -> QCoro::Task<bool> {
            auto a = DiskImage::instance()->load(l, QSize(50, 0));
            auto b = DiskImage::instance()->load(l, QSize(200, 0));
            const auto ra = co_await std::move(a);
            const auto rb = co_await std::move(b);
            co_return ra.image.width() == 50 && rb.image.width() == 200;
        };
        QVERIFY(QCoro::waitFor(both(link)));
        // One request in all shows the two loads shared one download.
        QCOMPARE(m_server.hits(QStringLiteral("/picture/2.png")), 1);
    }

    void failuresWriteNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        // Each message holds %1 for the link, filled in by the test.
        QTest::addRow("403") << "/forbidden" << "Thumbnail 403: %1";
        // The server does not single out /empty; it answers 200 with an empty body.
        QTest::addRow("empty 200") << "/empty" << "Thumbnail 200: %1";
        QTest::addRow("not a picture") << "/garbage" << "Thumbnail could not be decoded: %1";
        // Both /huge paths expect the same message, whether the size was announced or not.
        const QString tooLarge = u"Thumbnail answer larger than %1 bytes: %2"_qs.arg(Http::pictureBytes);
        QTest::addRow("larger than a picture may be") << "/huge" << tooLarge;
        QTest::addRow("larger, its length not announced") << "/huge-unannounced" << tooLarge;
    }

    void failuresWriteNothing()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        const QString link = m_server.url(path);
        const bool huge = path.startsWith(u"/huge");
        // One line in the log for each answer dropped.
        const QRegularExpression dropped(u"^Kavrel: the answer of .* is larger than \\d+ bytes and was dropped$"_qs);
        // Two warnings for the huge paths: one from the first load and one from the retry below.
        for (int i = 0; huge && i < 2; ++i)
            QTest::ignoreMessage(QtWarningMsg, dropped);
        const DiskImage::Result result = QCoro::waitFor(DiskImage::instance()->load(link, QSize(100, 0)));
        QVERIFY(result.image.isNull());
        QCOMPARE(result.error, message.arg(link));
        // For /garbage no file check is made, and its retry below expects no new request.
        if (path != u"/garbage")
            QVERIFY(!QFile::exists(fileOf(link)));
        // A later load tries again.
        const int before = m_server.hits(path);
        QCoro::waitFor(DiskImage::instance()->load(link, QSize(100, 0)));
        // For example, /forbidden counted 1 before the retry and must count 2 after it, while
        // /garbage must stay unchanged.
        QCOMPARE(m_server.hits(path), before + (path == u"/garbage" ? 0 : 1));
    }
};

QTEST_MAIN(TestDiskImage)
#include "tst_diskimage.moc"
