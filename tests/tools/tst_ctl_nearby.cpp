#include "data/LibraryLock.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

// kavrelctl send and receive talking to each other over 127.0.0.1 by address, as two people on
// two computers would: the receiver is asked on its terminal and answers there.
class TestCtlNearby : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counts offerAnswered runs, so each data row gets a fresh receiver home, folder, library and
    // file name, and files left by one row cannot satisfy the next.
    int m_runs = 0;

    // Each side its own home, so each has its own device id, settings and library.
    QProcessEnvironment home(const QString &name) const
    {
        // Starts from the whole system environment and overrides only the variables below.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString root = m_dir.filePath(name);
        env.insert(u"HOME"_qs, root);
        env.insert(u"XDG_CONFIG_HOME"_qs, root + u"/config"_qs);
        env.insert(u"XDG_DATA_HOME"_qs, root + u"/data"_qs);
        env.insert(u"XDG_CACHE_HOME"_qs, root + u"/cache"_qs);
        // These run by address; nothing may reach a discovery daemon of the machine itself.
        env.insert(u"DBUS_SYSTEM_BUS_ADDRESS"_qs, u"unix:path="_qs + m_dir.filePath(u"no-bus"_qs));
        return env;
    }

    // Starts the process without waiting for it, and the caller owns it through the unique_ptr;
    // --lang en comes before the subcommand, so every run prints English.
    std::unique_ptr<QProcess> start(const QString &side, const QStringList &args)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(home(side));
        process->start(binPath(u"kavrelctl"_qs), QStringList{u"--lang"_qs, u"en"_qs} + args);
        return process;
    }

    // Writes size bytes of a fixed pattern computed from each index, so a received copy can be
    // compared byte for byte with readAll; a failed open or a short write stops the whole test
    // through qFatal.
    QString writeFile(const QString &name, qint64 size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = char((i * 131 + i / 7) & 0xff);
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != size)
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // A missing or unreadable file reads as empty, so comparing against an empty array checks that
    // nothing arrived.
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void offerAnswered_data()
    {
        QTest::addColumn<QString>("answer"); // "close" ends the receiver's input instead
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("received");
        QTest::addColumn<int>("receiverCode");
        // Only an accepted offer makes the sender print done and exit 0; any other row must print
        // declined and exit 1. In all four rows the receiver exits 0, a decline included.
        QTest::addRow("accepted") << u"y"_qs << true << u"done"_qs << u"received"_qs << 0;
        QTest::addRow("accepted, links only") << u"yes"_qs << false << u"done"_qs << u"received"_qs << 0;
        QTest::addRow("declined") << u"n"_qs << true << u"declined"_qs << u"declined"_qs << 0;
        // Closing the receiver's input without an answer must count as a decline rather than leave
        // it waiting.
        QTest::addRow("no answer can come") << u"close"_qs << true << u"declined"_qs << u"declined"_qs << 0;
    }

    void offerAnswered()
    {
        QFETCH(QString, answer);
        QFETCH(bool, withFile);
        QFETCH(QString, sent);
        QFETCH(QString, received);
        QFETCH(int, receiverCode);
        const QString run = QString::number(++m_runs);
        const QString receiverSide = u"receiver"_qs + run;
        const QString folder = m_dir.filePath(receiverSide + u"/in"_qs);
        const QString library = m_dir.filePath(receiverSide + u"/library.json"_qs);

        auto receiver = start(receiverSide,
            {u"receive"_qs, u"--once"_qs, u"--name"_qs, u"Alpha"_qs, u"--folder"_qs, folder, u"--library"_qs, library});
        QString out;
        // The ready line carries the port the receiver listens on, and the sender is pointed at
        // that port.
        const QRegularExpression ready(u"Waiting as Alpha on port (\\d+)\\n"_qs);
        // readAllStandardOutput consumes what it returns, so each poll appends to out and the
        // pattern is matched on the whole text.
        QTRY_VERIFY_WITH_TIMEOUT((out += QString::fromUtf8(receiver->readAllStandardOutput())).contains(ready), 15000);
        const QString port = ready.match(out).captured(1);

        QStringList sendArgs{u"send"_qs, u"--to"_qs, u"127.0.0.1:"_qs + port, u"--link"_qs,
            u"https://www.youtube.com/watch?v=dQw4w9WgXcQ&si=share"_qs};
        // The 1500000-byte file is written in every row but attached only when withFile is set, so
        // the links-only row sends just the link.
        const QString file = writeFile(u"clip-"_qs + run + u".bin"_qs, 1500000);
        if (withFile)
            sendArgs.append(file);
        auto sender = start(u"sender"_qs + run, sendArgs);

        // The receiver shows what comes before it asks.
        QTRY_VERIFY_WITH_TIMEOUT(
            (out += QString::fromUtf8(receiver->readAllStandardOutput())).contains(u"Accept? [y/N] "_qs), 15000);
        QVERIFY(out.contains(u"link  https://www.youtube.com/watch?v=dQw4w9WgXcQ"_qs));
        // A file line must appear in the offer exactly when a file was attached.
        QCOMPARE(out.contains(u"file  clip-"_qs), withFile);
        if (answer == u"close")
            receiver->closeWriteChannel();
        else
            receiver->write((answer + u"\n"_qs).toUtf8());
        // After closeWriteChannel nothing is pending, so waitForBytesWritten may return false, and
        // that case is allowed.
        QVERIFY(receiver->waitForBytesWritten(5000) || answer == u"close");

        QVERIFY(sender->waitForFinished(30000));
        QVERIFY(receiver->waitForFinished(30000));
        out += QString::fromUtf8(receiver->readAllStandardOutput());
        QCOMPARE(QString::fromUtf8(sender->readAllStandardOutput()).trimmed(), sent);
        QCOMPARE(sender->exitCode(), sent == u"done" ? 0 : 1);
        // The receiver's last output word is its verdict, either received or declined.
        QVERIFY2(out.trimmed().endsWith(received), qPrintable(out));
        QCOMPARE(receiver->exitCode(), receiverCode);

        const bool accepted = received == u"received";
        // The file lands in the folder under its own name only when it was attached and accepted;
        // otherwise reading the missing path gives empty.
        QCOMPARE(
            readAll(folder + u"/clip-"_qs + run + u".bin"_qs), accepted && withFile ? readAll(file) : QByteArray());
        // A separate list run in the receiver's home must show the link's key in the library only
        // when the offer was accepted.
        QProcess list;
        list.setProcessEnvironment(home(receiverSide));
        list.start(binPath(u"kavrelctl"_qs), {u"list"_qs, u"--library"_qs, library});
        QVERIFY(list.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(list.readAllStandardOutput()).contains(u"youtube:dQw4w9WgXcQ"_qs), accepted);
    }

    // Ctrl+C while the receiver still thinks: once it says yes, the sender stops at its first
    // chunk and tells the receiver, whose transfer then ends as failed.
    void senderInterruptedWhileWaiting()
    {
        const QString folder = m_dir.filePath(u"interrupted/in"_qs);
        auto receiver = start(u"interrupted"_qs,
            {u"receive"_qs, u"--once"_qs, u"--name"_qs, u"Beta"_qs, u"--folder"_qs, folder, u"--library"_qs,
                m_dir.filePath(u"interrupted/library.json"_qs)});
        QString out;
        // Only the port is needed, so the pattern leaves out the name.
        const QRegularExpression ready(u"port (\\d+)\\n"_qs);
        QTRY_VERIFY_WITH_TIMEOUT((out += QString::fromUtf8(receiver->readAllStandardOutput())).contains(ready), 15000);
        auto sender = start(u"interrupter"_qs,
            {u"send"_qs, u"--to"_qs, u"127.0.0.1:"_qs + ready.match(out).captured(1),
                writeFile(u"big.bin"_qs, 4000000)});
        // Once the prompt is shown, SIGINT goes to the sender, as Ctrl+C would.
        QTRY_VERIFY_WITH_TIMEOUT(
            (out += QString::fromUtf8(receiver->readAllStandardOutput())).contains(u"Accept? [y/N] "_qs), 15000);
        ::kill(pid_t(sender->processId()), SIGINT);
        QByteArray said;
        // Waiting for "cancelling" on the sender's error output makes sure the interrupt was
        // handled before the receiver answers yes.
        QTRY_VERIFY_WITH_TIMEOUT((said += sender->readAllStandardError()).contains("cancelling"), 5000);
        receiver->write("y\n");
        QVERIFY(receiver->waitForBytesWritten(5000));
        QVERIFY(sender->waitForFinished(30000));
        QVERIFY(receiver->waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(sender->readAllStandardOutput()).trimmed(), u"cancelled"_qs);
        QVERIFY(QString::fromUtf8(receiver->readAllStandardOutput()).trimmed().endsWith(u"failed"_qs));
        // A transfer that the sender abandoned must make the receiver exit 1.
        QCOMPARE(receiver->exitCode(), 1);
    }

    void refusals_data()
    {
        // Each row gives the arguments, the exit code, the exact standard output, and a text that
        // the error output must contain.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // Code 2 marks arguments rejected before any connection; code 1 marks run-time failures
        // such as a missing file or nobody listening on port 9.
        QTest::addRow("nowhere") << QStringList{u"send"_qs, u"--link"_qs, u"https://vimeo.com/1"_qs} << 2 << QString()
                                 << u"--to"_qs;
        QTest::addRow("nothing to send") << QStringList{u"send"_qs, u"--to"_qs, u"127.0.0.1:9"_qs} << 2 << QString()
                                         << u"give links"_qs;
        QTest::addRow("not a link") << QStringList{u"send"_qs, u"--to"_qs, u"127.0.0.1:9"_qs, u"--link"_qs, u"hello"_qs}
                                    << 2 << QString() << u"not a link"_qs;
        QTest::addRow("missing file") << QStringList{u"send"_qs, u"--to"_qs, u"127.0.0.1:9"_qs, u"/nonexistent/x"_qs}
                                      << 1 << QString() << u"cannot read"_qs;
        // The expected error text here is empty, and contains() of an empty string is true, so any
        // error output passes; standard output must be exactly "failed" plus a newline.
        QTest::addRow("nobody there") << QStringList{u"send"_qs, u"--to"_qs, u"127.0.0.1:9"_qs, u"--link"_qs,
            u"https://vimeo.com/1"_qs} << 1
                                      << u"failed\n"_qs << QString();
        QTest::addRow("bad wait") << QStringList{u"devices"_qs, u"--wait"_qs, u"soon"_qs} << 2 << QString()
                                  << u"--wait"_qs;
    }

    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        auto process = start(u"refusals"_qs, args);
        QVERIFY(process->waitForFinished(30000));
        QCOMPARE(process->exitCode(), code);
        // Standard output is compared whole, so an empty expected string demands that nothing was
        // printed there at all.
        QCOMPARE(QString::fromUtf8(process->readAllStandardOutput()), out);
        QVERIFY(QString::fromUtf8(process->readAllStandardError()).contains(err));
    }

    // Links could not be saved while the program holds the library: refused before anyone sends.
    void receiveRefusedWhileTheLibraryIsHeld()
    {
        const QString library = m_dir.filePath(u"held.json"_qs);
        // The lock is taken in this test process, so the child finds the library held and must
        // refuse before it waits for any sender.
        LibraryLock lock(library);
        QVERIFY(lock.tryLock());
        auto process = start(u"held"_qs, {u"receive"_qs, u"--library"_qs, library});
        QVERIFY(process->waitForFinished(30000));
        QCOMPARE(process->exitCode(), 1);
        QVERIFY(process->readAllStandardError().contains("holds this library"));
    }
};

QTEST_GUILESS_MAIN(TestCtlNearby)
#include "tst_ctl_nearby.moc"
