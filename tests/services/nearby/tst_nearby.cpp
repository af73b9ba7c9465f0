/*
 * Tests nearby discovery and transfers between Nearby instances that share one in-memory DNS-SD
 * network, which init makes fresh for each test together with a temporary folder. makeNearby gives
 * each instance its own receive folder named after its id and a server on a free port before
 * starting it. The helpers build service records, list devices as "name/id", write source files of
 * chosen sizes and build the matching export document. The tests wait with QTRY for asynchronous
 * discovery or transfer results and then check both the sending and receiving ends.
 */
#include "services/nearby/MemoryDnsSd.h"
#include "services/nearby/Nearby.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <numeric>

using namespace std::chrono_literals;

namespace {

// Lets JSON be written with single quotes: every ' becomes ", so J("{'a':1}") yields {"a":1}. Text
// passed through it cannot contain a real apostrophe.
QByteArray J(const char *text)
{
    return QByteArray(text).replace('\'', '"');
}

// Builds a record of the nearby service type on port 4000 with hostname name + ".local.". The TXT
// pairs and resolved addresses are taken exactly as given.
DnsSdService service(const QString &name, QList<QPair<QByteArray, QByteArray>> txt, QStringList addresses = {})
{
    DnsSdService s;
    s.name = name;
    s.type = QString::fromLatin1(NearbyDiscovery::kServiceType);
    s.port = 4000;
    s.hostname = name + u".local."_qs;
    s.addresses = addresses;
    s.txt = txt;
    return s;
}

// Joins name and id, e.g. "Boris/BBBB", so one list comparison checks both fields.
QStringList names(const QList<NearbyDevice> &devices)
{
    QStringList list;
    for (const NearbyDevice &device : devices)
        list.append(device.name + u'/' + device.id);
    return list;
}

} // namespace

class TestNearby : public QObject
{
    Q_OBJECT

    std::shared_ptr<MemoryDnsSd::Network> m_network;
    std::unique_ptr<QTemporaryDir> m_temp; // fresh for every test
    // Path of the current test's temporary folder; receive folders and the "out" files live under
    // it.
    QDir m_dir;

    std::unique_ptr<Nearby> makeNearby(const QString &id, const QString &name)
    {
        // Every MemoryDnsSd built on m_network sees the registrations of the others, which is how
        // two instances in one test discover each other.
        auto nearby = std::make_unique<Nearby>(std::make_unique<MemoryDnsSd>(m_network));
        nearby->setReceiveFolder(m_dir.filePath(id));
        nearby->server().start(id, {}, 0); // a free port, so tests never meet a running program
        nearby->start(id, name);
        return nearby;
    }

    // The device as `from` sees it, reached over loopback.
    static NearbyDevice seen(const Nearby &from, const QString &id)
    {
        // Iterates by value so the loopback address changes only the returned copy. When no device
        // has that id, a default-constructed device is returned.
        for (NearbyDevice device : from.devices()) {
            if (device.id == id) {
                device.addresses = {u"127.0.0.1"_qs};
                return device;
            }
        }
        return {};
    }

    // File i is filled with sizes[i] copies of 'a' + i and gets the id "1741168800000000-i" and
    // the name "file i.bin". If any file cannot be opened, the list built so far is dropped and an
    // empty list is returned.
    QList<OutgoingFile> makeFiles(const QList<qint64> &sizes)
    {
        QList<OutgoingFile> files;
        QDir().mkpath(m_dir.filePath(u"out"_qs));
        for (int i = 0; i < sizes.size(); ++i) {
            OutgoingFile file;
            file.path = m_dir.filePath(u"out/%1.bin"_qs.arg(i));
            QFile out(file.path);
            if (!out.open(QIODevice::WriteOnly))
                return {};
            out.write(QByteArray(sizes[i], char('a' + i)));
            file.file = {u"1741168800000000-%1"_qs.arg(i), u"file %1.bin"_qs.arg(i), sizes[i]};
            files.append(file);
        }
        return files;
    }

    static QByteArray documentFor(const QList<OutgoingFile> &files)
    {
        // The document starts with one link-only video, so an offer built from n files counts 1 +
        // n videos, as receiveThroughTheService checks. Each file adds a video with an empty url
        // that carries the file's id, name and size.
        QByteArray videos = J("{'url':'https://vimeo.com/76979871','title':'Link'}");
        for (const OutgoingFile &f : files) {
            videos += J(",{'url':'','title':'x','file':{'id':'") + f.file.id.toUtf8() + J("','name':'")
                + f.file.name.toUtf8() + J("','size':") + QByteArray::number(f.file.size) + "}}";
        }
        return J("{'app':'Kavrel','version':1,'exportedAt':'2025-03-05T10:00:00Z','folders':[],'videos':[") + videos
            + "]}";
    }

private Q_SLOTS:
    // Runs before every test, so devices registered in an earlier test are never seen.
    void init()
    {
        m_network = MemoryDnsSd::newNetwork();
        m_temp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_temp->isValid());
        m_dir.setPath(m_temp->path());
    }

    void deviceFromService_data()
    {
        QTest::addColumn<DnsSdService>("service");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("os");
        QTest::addColumn<int>("v");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QString>("kind");
        // With no TXT record, the id falls back to the service name, os to "unknown" and v to 1.
        QTest::addRow("no TXT") << service(u"Old phone"_qs, {}) << u"Old phone"_qs << u"unknown"_qs << 1
                                << QStringList() << u"Kavrel"_qs;
        QTest::addRow("version 3") << service(u"Mac"_qs, {{"id", "M"}, {"os", "macos"}, {"v", "3"}}) << u"M"_qs
                                   << u"macos"_qs << 3 << QStringList() << u"Mac"_qs;
        // A v value that is not a number is read as 1.
        QTest::addRow("version not a number") << service(u"Pad"_qs, {{"id", "P"}, {"os", "ipados"}, {"v", "two"}})
                                              << u"P"_qs << u"ipados"_qs << 1 << QStringList() << u"iPad"_qs;
        QTest::addRow("address order") << service(u"Phone"_qs,
            {{"id", "A"}, {"os", "android"}, {"v", "2"}, {"ip", "192.168.1.5, ,10.0.0.2"}},
            {u"fe80::1"_qs, u"192.168.1.5"_qs})
                                       << u"A"_qs << u"android"_qs << 2
                                       << QStringList{u"192.168.1.5"_qs, u"10.0.0.2"_qs, u"fe80::1"_qs}
                                       << u"Android"_qs;
    }

    void deviceFromService()
    {
        QFETCH(DnsSdService, service);
        QFETCH(QString, id);
        QFETCH(QString, os);
        QFETCH(int, v);
        QFETCH(QStringList, addresses);
        QFETCH(QString, kind);
        const NearbyDevice device = NearbyDiscovery::deviceFrom(service);
        QCOMPARE(device.id, id);
        QCOMPARE(device.name, service.name);
        QCOMPARE(device.os, os);
        QCOMPARE(device.v, v);
        QCOMPARE(device.addresses, addresses);
        QCOMPARE(device.kind(), kind);
        QCOMPARE(device.hostname, service.hostname);
    }

    void discovery()
    {
        auto a = makeNearby(u"AAAA"_qs, u"Anna"_qs);
        auto b = makeNearby(u"BBBB"_qs, u"Boris"_qs);
        QVERIFY(a->running());
        QTRY_COMPARE(names(a->devices()), QStringList{u"Boris/BBBB"_qs});
        QTRY_COMPARE(names(b->devices()), QStringList{u"Anna/AAAA"_qs});
        const NearbyDevice boris = a->devices().first();
        QCOMPARE(boris.v, 2);
        QCOMPARE(boris.os, QString::fromLatin1(NearbyWire::osWord()));
        // The port peers see must equal the port b's server actually listens on.
        QCOMPARE(boris.port, int(b->server().port()));

        // A sibling that advertises no id is kept under its name; two of one name leave together.
        MemoryDnsSd others(m_network);
        QString error;
        QVERIFY(others.registerService(service(u"Twin"_qs, {}), &error));
        MemoryDnsSd twin(m_network);
        QVERIFY(twin.registerService(service(u"Twin"_qs, {{"id", "T2"}, {"v", "2"}}), &error));
        // The record without an id is listed with its name as its id, giving "Twin/Twin".
        QTRY_COMPARE(names(a->devices()), (QStringList{u"Boris/BBBB"_qs, u"Twin/T2"_qs, u"Twin/Twin"_qs}));
        twin.unregisterService();
        QTRY_COMPARE(names(a->devices()), QStringList{u"Boris/BBBB"_qs});

        // stop empties b's own list at once, while a drops b only after the removal reaches it,
        // hence QTRY.
        b->stop();
        QVERIFY(!b->running());
        QVERIFY(b->devices().isEmpty());
        QTRY_VERIFY(a->devices().isEmpty());
    }

    void receiveThroughTheService_data()
    {
        QTest::addColumn<QList<qint64>>("sizes");
        QTest::addColumn<bool>("cancelAfterTwo");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("failed");
        // In the cancel row, 10 + 20 = 30 bytes are sent once the first two files are through. The
        // callback then sets cancelled before the 300000-byte file finishes, so the sender gets
        // Cancelled and the receiver ends failed.
        QTest::addRow("three files") << QList<qint64>{10, 300000, 5} << false << int(SendResult::Done) << false;
        QTest::addRow("sender cancels after two")
            << QList<qint64>{10, 20, 300000} << true << int(SendResult::Cancelled) << true;
    }

    void receiveThroughTheService()
    {
        QFETCH(QList<qint64>, sizes);
        QFETCH(bool, cancelAfterTwo);
        QFETCH(int, result);
        QFETCH(bool, failed);
        auto a = makeNearby(u"AAAA"_qs, u"Anna"_qs);
        auto b = makeNearby(u"BBBB"_qs, u"Boris"_qs);
        QTRY_COMPARE(a->devices().size(), 1);
        QList<IncomingTransfer> offers;
        // The receiver records every offer and accepts it immediately.
        connect(b.get(), &Nearby::incoming, this, [&](const IncomingTransfer &t) {
            offers.append(t);
            b->accept(t);
        });
        const QList<OutgoingFile> files = makeFiles(sizes);
        auto cancel = std::make_shared<NearbyCancel>();
        const qint64 firstTwo = sizes[0] + sizes[1];
        // Every progress report rewrites the cancelled flag, which becomes true only in the cancel
        // row and only once sent reaches firstTwo.
        const SendResult got = QCoro::waitFor(a->send(seen(*a, u"BBBB"_qs), documentFor(files), cancel, files, {},
            [&](qint64 sent, qint64) { cancel->cancelled = cancelAfterTwo && sent >= firstTwo; }));
        QCOMPARE(int(got), result);
        QCOMPARE(offers.size(), 1);
        QCOMPARE(offers[0].name, u"Anna"_qs);
        QCOMPARE(offers[0].videoCount(), 1 + int(sizes.size()));
        QCOMPARE(offers[0].totalBytes(), std::accumulate(sizes.begin(), sizes.end(), qint64(0)));
        QTRY_VERIFY(b->receiveState() && b->receiveState()->done);
        QCOMPARE(b->receiveState()->failed, failed);
        QCOMPARE(b->receiveState()->name, u"Anna"_qs);
        // A failed receive reports a fraction of 0, not the share that had arrived.
        QCOMPARE(b->receiveState()->fraction(), failed ? 0.0 : 1.0);
        b->clearReceiveState();
        QVERIFY(!b->receiveState());
    }

    void linksOnlyAndPending_data()
    {
        QTest::addColumn<int>("v");
        QTest::addColumn<bool>("answerable");
        QTest::addRow("version 2") << 2 << true;
        QTest::addRow("version 1 peer") << 1 << false;
    }

    void linksOnlyAndPending()
    {
        QFETCH(int, v);
        QFETCH(bool, answerable);
        auto a = makeNearby(u"AAAA"_qs, u"Anna"_qs);
        auto b = makeNearby(u"BBBB"_qs, u"Boris"_qs);
        QTRY_COMPARE(a->devices().size(), 1);
        NearbyDevice boris = seen(*a, u"BBBB"_qs);
        boris.v = v;
        // Files mean nothing to a version-1 peer: only the links are sent.
        const QList<OutgoingFile> files = makeFiles({100});
        std::optional<SendResult> result;
        QList<OutgoingFile> sent;
        // The version-2 row offers no files at all. The version-1 row passes the files, but only
        // links go out, so neither row leaves anything to receive.
        if (!answerable)
            sent = files;
        const QByteArray document = documentFor(sent);
        // The send runs as a coroutine held in task, so the test can keep polling b while the
        // sender waits for an answer instead of blocking.
        auto run = [&]() -> QCoro::Task<void> {
            const SendResult r = co_await a->send(boris, document, {}, sent, {}, {});
            result = r;
        };
        auto task = run();
        // Nobody listens to offers yet: this one waits in the pending list.
        QList<IncomingTransfer> pending;
        // Polls for at most 500 × 10 ms, about five seconds.
        for (int i = 0; i < 500 && pending.isEmpty(); ++i) {
            QTest::qWait(10);
            pending = b->takePending();
        }
        QCOMPARE(pending.size(), 1);
        QCOMPARE(bool(pending[0].answer), answerable);
        // takePending hands over the pending offers and clears the list.
        QVERIFY(b->takePending().isEmpty());
        b->accept(pending[0]); // links only: answered at once, nothing to receive
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, SendResult::Done);
        QVERIFY(!b->receiveState());
        QVERIFY(!QDir(m_dir.filePath(u"BBBB"_qs)).exists(u"file 0.bin"_qs));
    }

    // Sends to its own server with a device whose id is empty. The offer must come back Declined
    // without ever reaching the pending list.
    void offerFromItselfIsDeclined()
    {
        auto a = makeNearby(u"AAAA"_qs, u"Anna"_qs);
        NearbyDevice self;
        self.addresses = {u"127.0.0.1"_qs};
        self.port = a->server().port();
        self.v = 2;
        const SendResult result = QCoro::waitFor(a->send(self, documentFor({}), {}, {}, {}, {}));
        QCOMPARE(result, SendResult::Declined);
        QVERIFY(a->takePending().isEmpty());
    }

    void renameReadvertises()
    {
        auto a = makeNearby(u"AAAA"_qs, u"Anna"_qs);
        auto b = makeNearby(u"BBBB"_qs, u"Boris"_qs);
        QTRY_COMPARE(names(a->devices()), QStringList{u"Boris/BBBB"_qs});
        // A blank name is tried first; a only needs to show the final, trimmed name eventually.
        b->rename(u"  "_qs);
        b->rename(u" Boris's laptop "_qs);
        QTRY_COMPARE(names(a->devices()), QStringList{u"Boris's laptop/BBBB"_qs});
        QVERIFY(!Nearby::defaultDeviceName().isEmpty());
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestNearby)
#include "tst_nearby.moc"
