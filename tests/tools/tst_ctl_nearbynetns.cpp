// Two computers on one small network, each running kavrelctl: one receives, the other looks
// around, finds it through Avahi and sends it a link and a file.
#include "support/NetnsLab.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTest>

namespace {

// Time limit in milliseconds for each wait on a process in the lab.
constexpr int kWaitMs = 30000;
const QString kLink = QStringLiteral("https://youtu.be/dQw4w9WgXcQ");

// Runs a process to its end while the event loop turns; its output, or why it did not end.
struct Finished
{
    // ended is false when the deadline passed with the process still running; status then stays
    // -1, as it also does after a crash.
    bool ended = false;
    int status = -1;
    QString out;
    QString err;
};

// Alternates up to 20 ms of event processing with up to 20 ms of waiting on the process, so events
// keep being handled and the deadline is checked often. Output is read even when the process did
// not end, so a timeout still shows what was printed.
Finished finish(QProcess *process, int timeoutMs)
{
    Finished result;
    QByteArray out;
    QByteArray err;
    QDeadlineTimer deadline(timeoutMs);
    while (process->state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        process->waitForFinished(20);
    }
    result.ended = process->state() == QProcess::NotRunning;
    if (result.ended && process->exitStatus() == QProcess::NormalExit)
        result.status = process->exitCode();
    result.out = QString::fromUtf8(process->readAllStandardOutput());
    result.err = QString::fromUtf8(process->readAllStandardError());
    return result;
}

QString describe(const Finished &run)
{
    // Used as the failure message, so a failed check shows the status and both output streams.
    return u"status %1\n--- out\n%2\n--- err\n%3"_qs.arg(run.status).arg(run.out, run.err);
}

} // namespace

class TestNearbyNetns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsThePeerAndDeliversALinkAndAFile()
    {
        NetnsLab lab;
        QString why;
        // Unavailable skips the test where the namespaces cannot be set up; any other status but
        // Ready fails it, with the reason.
        const NetnsLab::Status status = lab.start(&why);
        if (status == NetnsLab::Status::Unavailable)
            QSKIP(qPrintable(u"no network namespaces for the two computers: "_qs + why));
        QVERIFY2(status == NetnsLab::Status::Ready, qPrintable(why));
        const QString kavrelctl = binPath(u"kavrelctl"_qs);
        // Peer 0 receives as Alpha; peer 1 lists devices and sends.
        const NetnsLab::Peer &alpha = lab.peer(0);
        const NetnsLab::Peer &beta = lab.peer(1);

        const QString inbox = alpha.home + u"/inbox"_qs;
        const QString library = alpha.home + u"/library.json"_qs;
        QProcess *receiver = lab.run(0, kavrelctl,
            {u"receive"_qs, u"--name"_qs, u"Alpha"_qs, u"--once"_qs, u"--folder"_qs, inbox, u"--library"_qs, library});
        QByteArray received;
        // received keeps the receiver's output gathered so far and is extended by later waits.
        QVERIFY2(NetnsLab::waitForLine(receiver, u"Waiting as Alpha on port "_qs, kWaitMs, &received),
            received + receiver->readAllStandardError());

        // The other computer sees it, with its system and the address of its network first.
        const Finished devices = finish(lab.run(1, kavrelctl, {u"devices"_qs, u"--wait"_qs, u"5"_qs}), kWaitMs);
        // devices must print one tab-separated line of four fields: name, system, a third field,
        // and addresses.
        QVERIFY2(devices.ended && devices.status == 0, qPrintable(describe(devices)));
        const QStringList lines = devices.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        const QStringList fields = lines.first().split(u'\t');
        QCOMPARE(fields.size(), 4);
        QCOMPARE(fields.at(0), u"Alpha"_qs);
        QCOMPARE(fields.at(1), u"Linux"_qs);
        QCOMPARE(fields.at(2), u"2"_qs);
        // The addresses are comma-separated; Alpha's own lab address must come first, and each
        // entry must parse as an IP address.
        const QStringList addresses = fields.at(3).split(u',');
        QCOMPARE(addresses.first(), alpha.address);
        for (const QString &address : addresses)
            QVERIFY2(!QHostAddress(address).isNull(), qPrintable(address));

        QFile file(beta.home + u"/clip.bin"_qs);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Three MiB plus 17 bytes of random data, so any altered or reordered data would show in
        // the final comparison.
        QByteArray bytes(3 * 1024 * 1024 + 17, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        QVERIFY(file.write(bytes) == bytes.size());
        file.close();
        // The sender names the receiver Alpha rather than giving an address, so it has to find it
        // on the network first.
        QProcess *sender
            = lab.run(1, kavrelctl, {u"send"_qs, u"--to"_qs, u"Alpha"_qs, u"--link"_qs, kLink, file.fileName()});

        // Nothing is taken before the question is answered.
        const qsizetype offerStart = received.size();
        QVERIFY2(NetnsLab::waitForText(receiver, u"Accept? [y/N] "_qs, kWaitMs, &received, offerStart),
            received + receiver->readAllStandardError() + sender->readAllStandardError());
        const QByteArray offer = received.mid(offerStart);
        QVERIFY2(offer.contains("clip.bin") && offer.contains(kLink.toUtf8()), offer.constData());
        // The file must not exist in the inbox while the question is still open.
        QVERIFY(!QFile::exists(inbox + u"/clip.bin"_qs));
        receiver->write("y\n");

        const Finished sent = finish(sender, kWaitMs);
        QVERIFY2(sent.ended && sent.status == 0, qPrintable(describe(sent)));
        QCOMPARE(sent.out.trimmed(), u"done"_qs);
        // The receiver, started with --once, is expected to exit on its own after the transfer.
        const Finished receiving = finish(receiver, kWaitMs);
        QVERIFY2(receiving.ended && receiving.status == 0, qPrintable(describe(receiving)));
        QVERIFY2(receiving.out.split(u'\n').contains(u"received"_qs), qPrintable(describe(receiving)));

        QFile arrived(inbox + u"/clip.bin"_qs);
        QVERIFY(arrived.open(QIODevice::ReadOnly));
        // The whole content must arrive unchanged.
        QVERIFY(arrived.readAll() == bytes);
        // The link must also be saved in Alpha's library.
        const Finished list = finish(lab.run(0, kavrelctl, {u"list"_qs, u"--library"_qs, library}), kWaitMs);
        QVERIFY2(list.ended && list.status == 0, qPrintable(describe(list)));
        QVERIFY2(list.out.contains(u"dQw4w9WgXcQ"_qs), qPrintable(describe(list)));
    }
};

QTEST_GUILESS_MAIN(TestNearbyNetns)
#include "tst_ctl_nearbynetns.moc"
