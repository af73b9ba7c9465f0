// Nearby transfers between two processes over 127.0.0.1, beside a plain copy of the same bytes on
// the same disk: one large file, then many small ones. The program starts itself a second time as
// the receiver, which accepts the offer at once.
//
//   bench_nearby [--dir DIR] [--large-mb N] [--small-count N] [--small-kb N] [--runs N]
//
// DIR holds the sources and every copy while the run lasts (the default is the temp folder); all
// of it is removed at the end. --large-mb 0 or --small-count 0 leaves that case out.
#include "services/IncomingTransfer.h"
#include "services/NearbyClient.h"
#include "services/NearbyServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr qint64 kMB = 1024 * 1024;
constexpr qint64 kCopyBuffer = kMB;

struct Options
{
    QString dir = QDir::tempPath();
    qint64 largeMB = 1024;
    int smallCount = 1000;
    qint64 smallKB = 1024;
    int runs = 3;
};

// The peak resident set of a process in kB, as the kernel counts it.
qint64 peakRssKB(const QString &pid = QStringLiteral("self"))
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Starts the peak count afresh from the current resident set.
void resetPeakRss()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray("?");
}

void fail(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "bench_nearby: %s %s\n", what, qPrintable(detail));
    std::exit(1);
}

// Random bytes (a disk or link that compresses gains nothing), with fsync so that the dirty pages
// of making them do not get written back during the first measurement.
void makeFile(const QString &path, qint64 size, quint64 seed)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        fail("cannot create", path);
    std::vector<quint64> block(kCopyBuffer / sizeof(quint64));
    quint64 x = seed * 0x9E3779B97F4A7C15ull + 1;
    for (qint64 done = 0; done < size;) {
        for (quint64 &word : block) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            word = x;
        }
        const qint64 n = std::min<qint64>(kCopyBuffer, size - done);
        if (::write(fd, block.data(), size_t(n)) != n)
            fail("cannot write", path);
        done += n;
    }
    ::fsync(fd);
    ::close(fd);
}

void copyFile(const QString &from, const QString &to, bool sync, std::vector<char> &buffer)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY);
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0)
        fail("cannot copy", from);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0)
            fail("cannot read", from);
        if (n == 0)
            break;
        if (::write(out, buffer.data(), size_t(n)) != n)
            fail("cannot write", to);
    }
    if (sync && ::fsync(out) != 0)
        fail("cannot fsync", to);
    ::close(in);
    ::close(out);
}

void syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0)
        fail("cannot fsync", path);
    ::close(fd);
}

// Writes back whatever the last step left dirty, so it is not paid for by the next one.
void settle(const QString &dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

bool sameBytes(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd()) {
        if (fa.read(kCopyBuffer) != fb.read(kCopyBuffer))
            return false;
    }
    return true;
}

void clearFolder(const QString &dir)
{
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    settle(dir);
}

// ---- the receiving process ----

int receive(const QString &dir)
{
    NearbyServer server;
    int remaining = 0;
    bool failed = false;
    qint64 progress = 0;
    const bool listening = server.start(
        QStringLiteral("BENCH-RECEIVER"),
        [&](RawTransfer transfer) {
            const IncomingTransfer offer{transfer.fromName, transfer.fromOs, transfer.body, transfer.answer};
            const QList<TransferFile> files = offer.files();
            remaining = int(files.size());
            const QString id = QStringLiteral("bench");
            server.expect(
                id, files, dir,
                [] {
                    std::printf("received cancelled\n");
                    std::fflush(stdout);
                },
                [&](std::optional<QString> path) {
                    failed = failed || !path;
                    if (--remaining == 0) {
                        std::printf("received %s\n", failed ? "failed" : "ok");
                        std::fflush(stdout);
                    }
                },
                [&](qint64 bytes) { progress = bytes; });
            transfer.answer(id);
        },
        0);
    if (!listening)
        return 1;
    std::printf("port %d\n", int(server.port()));
    std::fflush(stdout);
    // The sender says when it has its answer; only then may the last reply's connection go.
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        [[maybe_unused]] const ssize_t ignored = ::read(0, buffer, sizeof buffer);
        std::printf("peak %lld\n", peakRssKB());
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}

// ---- the sending process ----

struct Case
{
    QString name;
    QList<OutgoingFile> files;
    qint64 bytes = 0;
};

struct Sample
{
    double copySync = 0; // seconds
    double copy = 0;
    double transfer = 0;
    double syncAfter = 0; // fsync of every received file once the transfer is done
    qint64 senderPeakKB = 0;
    qint64 receiverPeakKB = 0;
};

QByteArray documentFor(const QList<OutgoingFile> &files)
{
    QByteArray videos;
    for (const OutgoingFile &file : files) {
        if (!videos.isEmpty())
            videos += ',';
        const QByteArray name = file.file.name.toUtf8();
        videos += "{\"url\":\"\",\"title\":\"" + name + "\",\"file\":{\"id\":\"" + file.file.id.toUtf8()
            + "\",\"name\":\"" + name + "\",\"size\":" + QByteArray::number(file.file.size) + "}}";
    }
    return "{\"app\":\"Kavrel\",\"version\":1,\"exportedAt\":\"2025-03-05T10:00:00Z\",\"folders\":[],\"videos\":["
        + videos + "]}";
}

Case makeCase(const QString &name, const QString &dir, int count, qint64 size)
{
    Case c{name, {}, 0};
    QDir().mkpath(dir);
    for (int i = 0; i < count; ++i) {
        const QString fileName = QStringLiteral("%1-%2.bin").arg(name).arg(i, 4, 10, QLatin1Char('0'));
        const QString path = dir + QLatin1Char('/') + fileName;
        makeFile(path, size, quint64(i + 1));
        c.files.append(OutgoingFile{TransferFile{QStringLiteral("f%1").arg(i), fileName, size}, path});
        c.bytes += size;
    }
    settle(dir);
    return c;
}

double timeCopy(const Case &c, const QString &out, bool sync)
{
    std::vector<char> buffer(kCopyBuffer);
    QElapsedTimer timer;
    timer.start();
    for (const OutgoingFile &file : c.files)
        copyFile(file.path, out + QLatin1Char('/') + file.file.name, sync, buffer);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    clearFolder(out);
    return seconds;
}

QByteArray readLine(QProcess &process, const char *prefix)
{
    for (;;) {
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            if (line.startsWith(prefix))
                return line.mid(qsizetype(std::strlen(prefix))).trimmed();
        }
        if (!process.waitForReadyRead(60000))
            fail("the receiver said nothing; it expected", QString::fromLatin1(prefix));
    }
}

void timeTransfer(const Case &c, const QString &out, Sample &sample)
{
    QProcess receiver;
    receiver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    receiver.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--receive"), out});
    if (!receiver.waitForStarted())
        fail("the receiver did not start");
    NearbyDevice device;
    device.id = QStringLiteral("BENCH-RECEIVER");
    device.name = QStringLiteral("Receiver");
    device.addresses = {QStringLiteral("127.0.0.1")};
    device.port = readLine(receiver, "port").toInt();
    device.v = 2;
    const QByteArray document = documentFor(c.files);

    resetPeakRss();
    QElapsedTimer timer;
    timer.start();
    const SendResult result = QCoro::waitFor(NearbyClient::deliver(device, document, c.files,
        std::make_shared<NearbyCancel>(), QStringLiteral("BENCH-SENDER"), QStringLiteral("Sender"), {}, {}, {}));
    sample.transfer = double(timer.nsecsElapsed()) / 1e9;
    sample.senderPeakKB = peakRssKB();
    if (result != SendResult::Done)
        fail("the transfer did not end done");
    if (readLine(receiver, "received") != "ok")
        fail("the receiver reports a failed file");
    receiver.write("quit\n");
    sample.receiverPeakKB = readLine(receiver, "peak").toLongLong();
    receiver.closeWriteChannel();
    if (!receiver.waitForFinished(10000))
        fail("the receiver did not end");

    // What the receiver leaves to the kernel's write-back, paid at once.
    timer.restart();
    for (const OutgoingFile &file : c.files)
        syncFile(out + QLatin1Char('/') + file.file.name);
    sample.syncAfter = double(timer.nsecsElapsed()) / 1e9;
    for (const OutgoingFile &file : c.files) {
        if (!sameBytes(file.path, out + QLatin1Char('/') + file.file.name))
            fail("received bytes differ from", file.path);
    }
    clearFolder(out);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void measure(const Case &c, const QString &out, int runs)
{
    const double mb = double(c.bytes) / double(kMB);
    std::vector<Sample> samples;
    for (int run = 0; run < runs; ++run) {
        // Interleaved, so that load from elsewhere falls on every kind of measurement alike.
        Sample s;
        s.copySync = timeCopy(c, out, true);
        s.copy = timeCopy(c, out, false);
        timeTransfer(c, out, s);
        std::printf("  run %d: copy+fsync %.0f MB/s, copy %.0f MB/s, transfer %.0f MB/s (+fsync after: %.0f MB/s), "
                    "peak RSS sender %lld kB, receiver %lld kB\n",
            run + 1, mb / s.copySync, mb / s.copy, mb / s.transfer, mb / (s.transfer + s.syncAfter), s.senderPeakKB,
            s.receiverPeakKB);
        std::fflush(stdout);
        samples.push_back(s);
    }
    const auto pick = [&](auto field) {
        std::vector<double> values;
        for (const Sample &s : samples)
            values.push_back(field(s));
        return median(values);
    };
    const double copySync = mb / pick([](const Sample &s) { return s.copySync; });
    const double copy = mb / pick([](const Sample &s) { return s.copy; });
    const double transfer = mb / pick([](const Sample &s) { return s.transfer; });
    const double durable = mb / pick([](const Sample &s) { return s.transfer + s.syncAfter; });
    qint64 senderPeak = 0, receiverPeak = 0;
    for (const Sample &s : samples) {
        senderPeak = std::max(senderPeak, s.senderPeakKB);
        receiverPeak = std::max(receiverPeak, s.receiverPeakKB);
    }
    std::printf("%s: %.0f MB in %lld files, median of %d\n"
                "  copy with fsync     %7.0f MB/s\n"
                "  copy without fsync  %7.0f MB/s\n"
                "  transfer            %7.0f MB/s  = %.2f x copy with fsync, %.2f x copy without\n"
                "  transfer + fsync    %7.0f MB/s  = %.2f x copy with fsync (received files fsynced afterwards)\n"
                "  peak RSS            sender %lld kB, receiver %lld kB\n",
        qPrintable(c.name), mb, qint64(c.files.size()), runs, copySync, copy, transfer, transfer / copySync,
        transfer / copy, durable, durable / copySync, senderPeak, receiverPeak);
    std::fflush(stdout);
}

Options parse(const QStringList &args)
{
    Options o;
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        const QString &key = args[i];
        const QString &value = args[i + 1];
        if (key == QLatin1String("--dir"))
            o.dir = value;
        else if (key == QLatin1String("--large-mb"))
            o.largeMB = value.toLongLong();
        else if (key == QLatin1String("--small-count"))
            o.smallCount = value.toInt();
        else if (key == QLatin1String("--small-kb"))
            o.smallKB = value.toLongLong();
        else if (key == QLatin1String("--runs"))
            o.runs = std::max(1, value.toInt());
        else
            fail("unknown option", key);
    }
    return o;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--receive"))
        return receive(args[2]);

    const Options options = parse(args);
    QTemporaryDir root(options.dir + QStringLiteral("/bench_nearby-XXXXXX"));
    if (!root.isValid())
        fail("cannot make a folder in", options.dir);
    const QString out = root.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    std::printf("bench_nearby in %s, load average %s\n", qPrintable(root.path()), loadAverage().constData());
    std::printf("received files are written as they come and not fsynced by the receiver; \"transfer + fsync\" "
                "adds an fsync of each afterwards\n");
    std::fflush(stdout);

    if (options.largeMB > 0) {
        const QString dir = root.filePath(QStringLiteral("large"));
        const Case c = makeCase(QStringLiteral("large"), dir, 1, options.largeMB * kMB);
        measure(c, out, options.runs);
        QDir(dir).removeRecursively();
    }
    if (options.smallCount > 0) {
        const QString dir = root.filePath(QStringLiteral("small"));
        const Case c = makeCase(QStringLiteral("small"), dir, options.smallCount, options.smallKB * 1024);
        measure(c, out, options.runs);
        QDir(dir).removeRecursively();
    }
    std::printf("load average %s\n", loadAverage().constData());
    return 0;
}
