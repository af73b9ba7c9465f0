// The Avahi backend against real daemons: this process talks to the daemon of the first
// namespace, Avahi's own tools stand for a peer in the second.
#include "services/nearby/AvahiDnsSd.h"
#include "support/NetnsLab.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QTest>

namespace {

// Every publish and browse here uses this type, so the peer's long-running browse sees each
// service the tests register.
const QString kType = QStringLiteral("_kavrel._tcp");
// Upper bound for each wait on a daemon, a spy or a tool's output.
constexpr int kWaitMs = 15000;

// TXT pairs keep the given order, which the tests compare.
DnsSdService service(const QString &name, int port, QList<QPair<QByteArray, QByteArray>> txt)
{
    DnsSdService s;
    s.name = name;
    s.type = kType;
    s.port = port;
    s.txt = std::move(txt);
    return s;
}

// Arguments for avahi-publish-service: name, type and port, then each TXT pair as key=value in
// list order. An empty value gives "note=".
QStringList publishArguments(const DnsSdService &s)
{
    QStringList arguments{s.name, s.type, QString::number(s.port)};
    for (const auto &[key, value] : s.txt)
        arguments.append(QString::fromUtf8(key + '=' + value));
    return arguments;
}

// The latest that a browse reported about `name`: its found service, then each answer.
struct Watch
{
    // The spies record only signals emitted after construction, so a Watch must exist before
    // browse or register is called.
    explicit Watch(DnsSd *dnsSd) :
        found(dnsSd, &DnsSd::found), resolved(dnsSd, &DnsSd::resolved), updated(dnsSd, &DnsSd::updated),
        lost(dnsSd, &DnsSd::lost)
    {
    }

    // Scans from the newest emission back and reads the first argument as a DnsSdService; returns
    // nullopt if the name never appeared.
    static std::optional<DnsSdService> last(const QSignalSpy &spy, const QString &name)
    {
        for (qsizetype i = spy.size() - 1; i >= 0; --i) {
            const auto s = spy.at(i).at(0).value<DnsSdService>();
            if (s.name == name)
                return s;
        }
        return std::nullopt;
    }
    [[nodiscard]] std::optional<DnsSdService> foundOne(const QString &name) const { return last(found, name); }
    // The latest updated emission wins over the first resolved one.
    [[nodiscard]] std::optional<DnsSdService> answer(const QString &name) const
    {
        auto s = last(updated, name);
        return s ? s : last(resolved, name);
    }
    [[nodiscard]] bool isLost(const QString &name) const { return last(lost, name).has_value(); }
    // Counts emissions for `name`; carriesOnWhenTheDaemonComesLater uses it because found
    // accumulates across rounds.
    [[nodiscard]] static qsizetype count(const QSignalSpy &spy, const QString &name)
    {
        return std::count_if(spy.cbegin(), spy.cend(),
            [&](const QList<QVariant> &s) { return s.at(0).value<DnsSdService>().name == name; });
    }

    QSignalSpy found;
    QSignalSpy resolved;
    QSignalSpy updated;
    QSignalSpy lost;
};

} // namespace

// The test functions share m_lab and the peer's browse for the whole run; each one searches the
// peer's output from its own mark onward.
class TestAvahiDnsSd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Skips every test when network namespaces cannot be made. Otherwise it enters namespace 0 and
    // points the system bus variable at that namespace's bus, so each AvahiDnsSd made later talks
    // to namespace 0's daemon. The peer's avahi-browse runs line-buffered through stdbuf so that
    // each line arrives at once.
    void initTestCase()
    {
        // Needed so the spies can keep DnsSdService arguments inside QVariant.
        qRegisterMetaType<DnsSdService>();
        m_lab = std::make_unique<NetnsLab>();
        QString why;
        const NetnsLab::Status status = m_lab->start(&why);
        if (status == NetnsLab::Status::Unavailable)
            QSKIP(qPrintable(u"no network namespaces for the Avahi daemons: "_qs + why));
        QVERIFY2(status == NetnsLab::Status::Ready, qPrintable(why));
        // This process is a program of the first namespace, talking to its daemon.
        QVERIFY2(m_lab->enter(0, &why), qPrintable(why));
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_lab->peer(0).busAddress.toUtf8());
        // The peer's view of the network, kept up all along; a line as soon as it is known.
        m_peerBrowse = m_lab->run(1, u"stdbuf"_qs, {u"-oL"_qs, u"avahi-browse"_qs, u"-rpk"_qs, kType});
    }

    void cleanupTestCase() { m_lab.reset(); }

    void resolvesAPeerWithItsAttributesInOrder()
    {
        const DnsSdService beta = service(u"Beta"_qs, 47471,
            {{"id", "b1"}, {"os", "linux"}, {"v", "2"}, {"ip", m_lab->peer(1).address.toUtf8()}, {"note", ""}});
        QProcess *publisher
            = m_lab->run(1, u"avahi-publish-service"_qs, publishArguments(beta), QProcess::MergedChannels);
        QByteArray seen;
        // "Established" means the peer's registration is done before browsing starts.
        QVERIFY2(NetnsLab::waitForLine(publisher, u"Established"_qs, kWaitMs, &seen), seen.constData());

        AvahiDnsSd dnsSd;
        Watch watch(&dnsSd);
        QString error;
        QVERIFY2(dnsSd.browse(kType, &error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(watch.foundOne(u"Beta"_qs), kWaitMs);
        const DnsSdService found = *watch.foundOne(u"Beta"_qs);
        QCOMPARE(found.type, kType);
        dnsSd.resolve(found);

        // Seen over IPv4 and IPv6: both addresses arrive, the IPv4 one first.
        QTRY_VERIFY_WITH_TIMEOUT(watch.answer(u"Beta"_qs) && watch.answer(u"Beta"_qs)->addresses.size() == 2, kWaitMs);
        // There is one resolved signal even though two addresses arrive, so the second address
        // must come through updated.
        QCOMPARE(watch.resolved.size(), 1);
        const DnsSdService answer = *watch.answer(u"Beta"_qs);
        QCOMPARE(answer.port, 47471);
        QCOMPARE(answer.hostname, std::optional<QString>(m_lab->peer(1).hostName + u".local"_qs));
        QCOMPARE(answer.txt, beta.txt);
        QCOMPARE(answer.addresses.at(0), m_lab->peer(1).address);
        // A link-local address carries the interface it can be reached through.
        const QHostAddress v6(answer.addresses.at(1));
        QCOMPARE(v6.protocol(), QAbstractSocket::IPv6Protocol);
        QVERIFY2(v6.isLinkLocal(), qPrintable(answer.addresses.at(1)));
        // The scope is this side's interface in namespace 0, not the peer's.
        QCOMPARE(v6.scopeId(), m_lab->peer(0).interfaceName);

        NetnsLab::end(publisher);
        QTRY_VERIFY_WITH_TIMEOUT(watch.isLost(u"Beta"_qs), kWaitMs);
        QCOMPARE(watch.found.size(), 1); // one service, however many ways it was seen
    }

    void advertisesAsAvahiItselfDoes()
    {
        // Avahi's own tool registers the same attributes under another name: the peer must see
        // both alike, attribute order included.
        const QList<QPair<QByteArray, QByteArray>> txt{
            {"id", "a1"}, {"os", "linux"}, {"v", "2"}, {"ip", m_lab->peer(0).address.toUtf8()}};
        QProcess *reference = m_lab->run(0, u"avahi-publish-service"_qs,
            publishArguments(service(u"Reference"_qs, 47472, txt)), QProcess::MergedChannels);
        // Lines before the mark belong to earlier tests and are not searched.
        const qsizetype mark = m_peerSeen.size();
        AvahiDnsSd dnsSd;
        QString error;
        QVERIFY2(dnsSd.registerService(service(u"Alpha"_qs, 47470, txt), &error), qPrintable(error));
        QCOMPARE(dnsSd.advertisedName(), u"Alpha"_qs);

        // In avahi-browse's parsable output, "=" marks a resolved entry; the fields run through
        // interface, protocol, name, type, domain, host, address and port, and the TXT record
        // follows the port.
        const QString alphaLine = u"=;kv0;IPv4;Alpha;%1;local;%2.local;%3;47470;"_qs.arg(
            kType, m_lab->peer(0).hostName, m_lab->peer(0).address);
        const QString referenceLine = u"=;kv0;IPv4;Reference;%1;local;%2.local;%3;47472;"_qs.arg(
            kType, m_lab->peer(0).hostName, m_lab->peer(0).address);
        QVERIFY2(NetnsLab::waitForLine(m_peerBrowse, alphaLine, kWaitMs, &m_peerSeen, mark), m_peerSeen.constData());
        QVERIFY2(
            NetnsLab::waitForLine(m_peerBrowse, referenceLine, kWaitMs, &m_peerSeen, mark), m_peerSeen.constData());
        // Compares only the TXT text after the port, so the attributes and their order must match.
        QCOMPARE(attributesIn(alphaLine, mark), attributesIn(referenceLine, mark));

        // A line starting with "-" is avahi-browse's report that the service was removed.
        dnsSd.unregisterService();
        QVERIFY2(
            NetnsLab::waitForLine(m_peerBrowse, u"-;kv0;IPv4;Alpha;"_qs, kWaitMs, &m_peerSeen), m_peerSeen.constData());
        NetnsLab::end(reference);
    }

    void takesAnotherNameOnACollision_data()
    {
        QTest::addColumn<int>("holder");
        QTest::addRow("the name is taken on this computer") << 0;
        QTest::addRow("the name is taken by a peer") << 1;
    }

    // Holder 0 publishes the name in this process's namespace, holder 1 on the peer. Either way
    // this registration is renamed with " #2", which happens asynchronously, hence the QTRY.
    void takesAnotherNameOnACollision()
    {
        QFETCH(int, holder);
        const QString name = u"Twin%1"_qs.arg(holder);
        QProcess *other = m_lab->run(
            holder, u"avahi-publish-service"_qs, {name, kType, u"47400"_qs, u"id=other"_qs}, QProcess::MergedChannels);
        QByteArray seen;
        QVERIFY2(NetnsLab::waitForLine(other, u"Established"_qs, kWaitMs, &seen), seen.constData());

        AvahiDnsSd dnsSd;
        QString error;
        QVERIFY2(dnsSd.registerService(service(name, 47401, {{"id", "mine"}}), &error), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(dnsSd.advertisedName(), name + u" #2"_qs, kWaitMs);
        // avahi-browse writes the space and the "#" as \032 and \035.
        const QString line = u"=;kv0;IPv4;%1\\032\\0352;%2;local;%3.local;%4;47401;"_qs.arg(
            name, kType, m_lab->peer(0).hostName, m_lab->peer(0).address);
        QVERIFY2(NetnsLab::waitForLine(m_peerBrowse, line, kWaitMs, &m_peerSeen), m_peerSeen.constData());
        NetnsLab::end(other);
    }

    // Last: it stops and starts the first namespace's daemon.
    void carriesOnWhenTheDaemonComesLater()
    {
        // With the daemon stopped, register and browse both fail with the same message. The object
        // must still pick up each daemon that starts later.
        m_lab->stopAvahi(0);
        AvahiDnsSd dnsSd;
        Watch watch(&dnsSd);
        QString error;
        QVERIFY(!dnsSd.registerService(service(u"Late"_qs, 47480, {{"id", "late"}}), &error));
        QCOMPARE(error, u"the Avahi daemon is not running"_qs);
        error.clear();
        QVERIFY(!dnsSd.browse(kType, &error));
        QCOMPARE(error, u"the Avahi daemon is not running"_qs);

        QProcess *peer = m_lab->run(1, u"avahi-publish-service"_qs, {u"Early"_qs, kType, u"47481"_qs, u"id=early"_qs},
            QProcess::MergedChannels);
        const QString lateLine = u"=;kv0;IPv4;Late;%1;local;%2.local;%3;47480;"_qs.arg(
            kType, m_lab->peer(0).hostName, m_lab->peer(0).address);
        // Two rounds prove the backend recovers more than once. found keeps growing, so round r
        // expects r + 1 sightings of Early. lost is cleared at the end of each round so that
        // isLost sees only this round's loss.
        for (int round = 0; round < 2; ++round) {
            const qsizetype mark = m_peerSeen.size();
            QVERIFY2(m_lab->startAvahi(0, &error), qPrintable(error));
            QVERIFY2(NetnsLab::waitForLine(m_peerBrowse, lateLine, kWaitMs, &m_peerSeen, mark), m_peerSeen.constData());
            QTRY_COMPARE_WITH_TIMEOUT(Watch::count(watch.found, u"Early"_qs), round + 1, kWaitMs);
            // A daemon that goes away takes what it knew with it; the next one is used again.
            m_lab->stopAvahi(0);
            // Early vanishes from this side when the daemon stops.
            QTRY_VERIFY_WITH_TIMEOUT(watch.isLost(u"Early"_qs), kWaitMs);
            QVERIFY2(NetnsLab::waitForLine(m_peerBrowse, u"-;kv0;IPv4;Late;"_qs, kWaitMs, &m_peerSeen, mark),
                m_peerSeen.constData());
            watch.lost.clear();
        }
        // Leaves the daemon running again for the teardown in cleanupTestCase.
        QVERIFY2(m_lab->startAvahi(0, &error), qPrintable(error));
        NetnsLab::end(peer);
    }

private:
    // The attributes at the end of an avahi-browse line; the rest names the service.
    QString attributesIn(const QString &linePrefix, qsizetype from) const
    {
        // Searches only from `from` on, so earlier lines with the same prefix are ignored.
        const qsizetype start = m_peerSeen.indexOf(linePrefix.toUtf8(), from);
        const qsizetype end = m_peerSeen.indexOf('\n', start);
        // The text between the prefix and the end of that line, which is the TXT part.
        return QString::fromUtf8(m_peerSeen.mid(start + linePrefix.size(), end - start - linePrefix.size()));
    }

    std::unique_ptr<NetnsLab> m_lab;
    // The peer's avahi-browse, started in initTestCase and running until the lab is torn down.
    QProcess *m_peerBrowse = nullptr;
    // All output read so far from m_peerBrowse. waitForLine appends to it, and tests note its size
    // as a mark before waiting.
    QByteArray m_peerSeen;
};

QTEST_GUILESS_MAIN(TestAvahiDnsSd)
#include "tst_avahidnssd.moc"
