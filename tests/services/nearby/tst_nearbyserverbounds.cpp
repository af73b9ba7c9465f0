#include "services/nearby/MemoryDnsSd.h"
#include "services/nearby/Nearby.h"
#include "services/nearby/NearbyMemoryChannel.h"
#include "services/nearby/NearbyServer.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

const QString kTransfer = QStringLiteral("0123456789abcdef");

// Lowers the soft limit of open files for as long as it lives.
class FileLimit
{
public:
    explicit FileLimit(rlim_t soft)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = std::min(soft, m_saved.rlim_max);
        m_ok = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~FileLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    [[nodiscard]] bool ok() const { return m_ok; }

private:
    rlimit m_saved{};
    bool m_ok = false;
};

// How many descriptors are open now.
int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// The highest descriptor open now.
int highestDescriptor()
{
    int highest = 2;
    const auto entries = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
    for (const QString &entry : entries)
        highest = std::max(highest, entry.toInt());
    return highest;
}

QByteArray upload(const QString &file, const QByteArray &bytes)
{
    return "POST /kavrel/v2/upload/" + kTransfer.toUtf8() + '/' + file.toUtf8()
        + " HTTP/1.1\r\nContent-Length: " + QByteArray::number(bytes.size()) + "\r\n\r\n" + bytes;
}

const QByteArray kHello = "GET /kavrel/v1/hello HTTP/1.1\r\nConnection: close\r\n\r\n";

} // namespace

// What keeps the nearby server answering and what it tells a sender: a received file is on the
// disk before the sender hears "ok"; peers cannot take every connection or descriptor; and an
// accepted transfer whose sender went does not wait for it for ever.
class TestNearbyServerBounds : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<NearbyServer> m_server;
    QList<std::optional<QString>> m_written;
    int m_cancels = 0;

    void expectFiles(const QList<TransferFile> &files)
    {
        m_server->expect(
            kTransfer, files, m_dir->path(), [this] { ++m_cancels; },
            [this](std::optional<QString> path) { m_written.append(path); }, {});
    }

    std::unique_ptr<QTcpSocket> connectFrom(const QString &address)
    {
        auto socket = std::make_unique<QTcpSocket>();
        socket->bind(QHostAddress(address));
        socket->connectToHost(QStringLiteral("127.0.0.1"), m_server->port());
        if (!socket->waitForConnected(5000))
            return {};
        return socket;
    }

    static bool answered(QTcpSocket &socket, const QByteArray &ending)
    {
        QByteArray got;
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired() && !got.endsWith(ending)) {
            QTest::qWait(10);
            got += socket.readAll();
        }
        return got.endsWith(ending);
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_server = std::make_unique<NearbyServer>();
        QVERIFY(m_server->start(u"ME"_qs, {}, 0));
        m_written.clear();
        m_cancels = 0;
    }

    void cleanup() { m_server.reset(); }

    // The sender hears "ok" only once the whole file is synced; until then nothing comes back.
    void uploadAnsweredAfterTheSync()
    {
        QSemaphore release;
        std::atomic<qint64> syncedSize{-1};
        m_server->setSync([&](int fd) {
            struct stat info
            {
            };
            ::fstat(fd, &info);
            syncedSize = info.st_size;
            release.acquire();
            return ::fsync(fd) == 0;
        });
        expectFiles({{u"f1"_qs, u"clip.bin"_qs, 300000}});
        auto socket = connectFrom(u"127.0.0.1"_qs);
        QVERIFY(socket);
        socket->write(upload(u"f1"_qs, QByteArray(300000, 'k')));
        QTRY_COMPARE(syncedSize.load(), 300000);
        QTest::qWait(200);
        QCOMPARE(socket->bytesAvailable(), 0);
        QVERIFY(m_written.isEmpty());
        release.release();
        QVERIFY(answered(*socket, "\r\n\r\n{\"ok\":true}"));
        QCOMPARE(m_written, (QList<std::optional<QString>>{m_dir->filePath(u"clip.bin"_qs)}));
    }

    // A file that could not be made durable is not reported as received.
    void failedSyncFailsTheFile()
    {
        m_server->setSync([](int) { return false; });
        expectFiles({{u"f1"_qs, u"clip.bin"_qs, 10}});
        auto socket = connectFrom(u"127.0.0.1"_qs);
        QVERIFY(socket);
        socket->write(upload(u"f1"_qs, "0123456789"));
        QVERIFY(answered(*socket, "\r\n\r\n{\"ok\":false}"));
        QCOMPARE(m_written, (QList<std::optional<QString>>{std::nullopt}));
    }

    // One address holds no more than its share of connections; others are still served.
    void connectionsPerAddressBounded()
    {
        auto limits = m_server->limits();
        limits.perAddress = 3;
        limits.connections = 100;
        m_server->setLimits(limits);
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < 5; ++i) {
            idle.push_back(connectFrom(u"127.0.0.1"_qs));
            QVERIFY(idle.back());
        }
        const auto open = [&] {
            return std::count_if(
                idle.begin(), idle.end(), [](const auto &s) { return s->state() == QAbstractSocket::ConnectedState; });
        };
        QTRY_COMPARE(open(), 3);
        QTest::qWait(100);
        QCOMPARE(open(), 3);
        auto other = connectFrom(u"127.0.0.2"_qs);
        QVERIFY(other);
        other->write(kHello);
        QVERIFY(answered(*other, "}"));
        // A place that comes free is taken again.
        idle.front()->abort();
        QTest::qWait(50);
        auto again = connectFrom(u"127.0.0.1"_qs);
        QVERIFY(again);
        again->write(kHello);
        QVERIFY(answered(*again, "}"));
    }

    void connectionsInAllBounded()
    {
        auto limits = m_server->limits();
        limits.perAddress = 10;
        limits.connections = 3;
        m_server->setLimits(limits);
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (const QString &address : {u"127.0.0.1"_qs, u"127.0.0.2"_qs, u"127.0.0.3"_qs, u"127.0.0.4"_qs}) {
            idle.push_back(connectFrom(address));
            QVERIFY(idle.back());
        }
        QTRY_COMPARE(idle.back()->state(), QAbstractSocket::UnconnectedState);
        QTest::qWait(100);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(idle[i]->state(), QAbstractSocket::ConnectedState);
    }

    // The caps follow the limit of open files and leave room for the program's own.
    void budgetFollowsTheFileLimit_data()
    {
        QTest::addColumn<int>("files");
        QTest::addRow("usual") << 1024;
        QTest::addRow("low") << 256;
        QTest::addRow("very low") << 64;
    }

    void budgetFollowsTheFileLimit()
    {
        QFETCH(int, files);
        NearbyServer::Budget budget{};
        {
            FileLimit limit{rlim_t(files)};
            QVERIFY(limit.ok());
            budget = NearbyServer::descriptorBudget();
        }
        QVERIFY(budget.connections >= 4);
        QVERIFY(budget.perAddress >= 1);
        QVERIFY(budget.perAddress < budget.connections || files <= 64);
        if (files >= 256)
            QVERIFY2(3 * budget.connections <= files * 3 / 4, qPrintable(QString::number(budget.connections)));
    }

    // Under a low limit of open files, one peer's idle connections would take every descriptor
    // if each were kept (sixty here, each with both ends in this process): the program keeps
    // only its share, can still open files of its own, and still answers another peer.
    void idlePeerLeavesDescriptors()
    {
        // New descriptors take the lowest free numbers: this leaves room for about 120 more.
        FileLimit limit{rlim_t(openDescriptors() + 120)};
        QVERIFY(limit.ok());
        m_server = std::make_unique<NearbyServer>();
        QVERIFY(m_server->start(u"ME"_qs, {}, 0));
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < 60; ++i) {
            idle.push_back(connectFrom(u"127.0.0.1"_qs));
            QVERIFY(idle.back());
            QCoreApplication::processEvents(); // the server takes it
        }
        QTest::qWait(200);
        QFile file(m_dir->filePath(u"own.txt"_qs));
        QVERIFY(file.open(QIODevice::WriteOnly));
        auto other = connectFrom(u"127.0.0.2"_qs);
        QVERIFY(other);
        other->write(kHello);
        QVERIFY(answered(*other, "}"));
    }

    // With no descriptor left a connection cannot be taken; accepting rests and then takes it
    // once descriptors are free again.
    void acceptResumesAfterRunningOut()
    {
        auto limits = m_server->limits();
        limits.acceptPause = 100ms;
        m_server->setLimits(limits);
        FileLimit limit{rlim_t(highestDescriptor() + 40)};
        QVERIFY(limit.ok());
        QTcpSocket waiting;
        waiting.connectToHost(u"127.0.0.1"_qs, m_server->port());
        std::vector<int> fillers;
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            fillers.push_back(fd);
        QCOMPARE(errno, EMFILE);
        QVERIFY(waiting.waitForConnected(5000)); // the system completes it; the program cannot take it
        waiting.write(kHello);
        QTest::qWait(500);
        QCOMPARE(waiting.bytesAvailable(), 0);
        for (int fd : fillers)
            ::close(fd);
        QVERIFY(answered(waiting, "}"));
    }

    // The sender's wait for the answer ran out before the user accepted: no upload ever comes,
    // and the receive state ends as failed rather than "receiving" for ever.
    void senderGoneEndsTheReceive()
    {
        Nearby nearby(std::make_unique<MemoryDnsSd>(MemoryDnsSd::newNetwork()));
        nearby.setReceiveFolder(m_dir->filePath(u"received"_qs));
        auto limits = nearby.server().limits();
        limits.answerWait = 100ms;
        limits.sessionIdle = 300ms;
        nearby.server().setLimits(limits);
        nearby.server().start(u"ME"_qs, {}, 0);
        nearby.start(u"ME"_qs, u"Me"_qs);
        QList<IncomingTransfer> offers;
        connect(&nearby, &Nearby::incoming, this, [&](const IncomingTransfer &t) { offers.append(t); });
        auto *channel = new NearbyMemoryChannel;
        nearby.server().serve(channel);
        const QByteArray body = R"({"app":"Kavrel","version":1,"folders":[],"videos":[)"
                                R"({"url":"","title":"a.bin","file":{"id":"1-0","name":"a.bin","size":5}}]})";
        channel->feed("POST /kavrel/v2/offer HTTP/1.1\r\nX-Kavrel-From-Id: PEER\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QTRY_COMPARE(offers.size(), 1);
        QTRY_VERIFY(channel->written().endsWith("{\"accepted\":false}"));
        nearby.accept(offers.first());
        QVERIFY(nearby.receiveState());
        QVERIFY(!nearby.receiveState()->done);
        QTRY_VERIFY(nearby.receiveState() && nearby.receiveState()->done);
        QVERIFY(nearby.receiveState()->failed);
    }

    // A transfer whose files have all come stays registered, however long nothing more comes.
    void finishedSessionStays()
    {
        auto limits = m_server->limits();
        limits.sessionIdle = 100ms;
        m_server->setLimits(limits);
        expectFiles({{u"f1"_qs, u"clip.bin"_qs, 3}});
        auto socket = connectFrom(u"127.0.0.1"_qs);
        QVERIFY(socket);
        socket->write(upload(u"f1"_qs, "abc"));
        QVERIFY(answered(*socket, "{\"ok\":true}"));
        QTest::qWait(300);
        QVERIFY(m_server->session(kTransfer));
        QCOMPARE(m_cancels, 0);
    }
};

QTEST_GUILESS_MAIN(TestNearbyServerBounds)
#include "tst_nearbyserverbounds.moc"
