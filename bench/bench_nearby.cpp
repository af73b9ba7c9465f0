// Nearby transfers between two processes over 127.0.0.1, beside a plain copy of the same bytes on
// the same disk: one large file, then many small ones. The program starts itself a second time as
// the receiver, which accepts the offer at once.
//
//   bench_nearby [--dir DIR] [--large-mb N] [--small-count N] [--small-kb N] [--runs N]
//                [--copy no] [--unsynced no]
//
// DIR holds the sources and every copy while the run lasts (the default is the temp folder); all
// of it is removed at the end. --large-mb 0 or --small-count 0 leaves that case out; --copy no
// leaves out the copies, --unsynced no the receiver without fsync.
//
// The receiver makes each file durable (write-back started on the way, fsync at the end) before
// it answers the upload. To show what that costs, the transfer is also timed with a receiver whose
// sync does nothing ("without fsync").
//
// The copies run in one process, the transfer in two: on a machine busy with other work the two
// get more of the processors, which favours the transfer. Each round runs its steps in another
// order after a pause; the figures are medians with the lowest and highest beside them.
#include "services/nearby/IncomingTransfer.h"
#include "services/nearby/NearbyClient.h"
#include "services/nearby/NearbyServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <numeric>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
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
    int runs = 5;
    bool copy = true;
    bool unsynced = true;
};

// How the receiving process treats the files it is given.
enum class Durability { Program, Unsynced };
constexpr const char *kDurabilityNames[] = {"program", "unsynced"};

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

double cpuSeconds(int who)
{
    rusage usage{};
    ::getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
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

// This virtual machine hands memory that stays free for a moment (2 s) back to its host, and
// taking it again costs far more than the work measured: a copy into the page cache drops from
// 3 GB/s to a few hundred MB/s. Whether a step finds such memory depends on what ran just before
// it; after a pause every step finds the same.
void pause()
{
    QThread::msleep(3000);
}

// Empties `dir` but keeps it: a new folder may land in another part of the disk, which here can
// write at a very different speed.
void clearFolder(const QString &dir)
{
    QDir folder(dir);
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        folder.remove(name);
    settle(dir);
}

// ---- the receiving process ----

int receive(const QString &dir, Durability mode)
{
    NearbyServer server;
    if (mode == Durability::Unsynced)
        server.setSync([](int) { return true; });
    int remaining = 0;
    bool failed = false;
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
                {});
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

struct TransferRun
{
    double seconds = 0;
    double syncAfter = 0; // fsync of every received file once the transfer is done
    qint64 senderPeakKB = 0;
    qint64 receiverPeakKB = 0;
    double senderCpu = 0; // seconds of user and system time during the transfer
    double receiverCpu = 0; // the receiving process's whole life
};

struct Sample
{
    double copySync = 0; // seconds
    double copy = 0;
    double copySyncAfter = 0; // fsync of every copied file once the copy without fsync is done
    TransferRun transfer[2]; // by Durability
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

// The seconds of the copy; without fsync on the way, also those of an fsync of every copied file
// afterwards (in `syncAfter`), which is how the received files are measured.
double timeCopy(const Case &c, const QString &out, bool sync, double *syncAfter = nullptr)
{
    std::vector<char> buffer(kCopyBuffer);
    QElapsedTimer timer;
    timer.start();
    for (const OutgoingFile &file : c.files)
        copyFile(file.path, out + QLatin1Char('/') + file.file.name, sync, buffer);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (syncAfter) {
        timer.restart();
        for (const OutgoingFile &file : c.files)
            syncFile(out + QLatin1Char('/') + file.file.name);
        *syncAfter = double(timer.nsecsElapsed()) / 1e9;
    }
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

TransferRun timeTransfer(const Case &c, const QString &out, Durability mode)
{
    TransferRun run;
    QProcess receiver;
    receiver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    receiver.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--receive"), out, QString::fromLatin1(kDurabilityNames[int(mode)])});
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
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    const double childrenBefore = cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    const SendResult result = QCoro::waitFor(NearbyClient::deliver(device, document, c.files,
        std::make_shared<NearbyCancel>(), QStringLiteral("BENCH-SENDER"), QStringLiteral("Sender"), {}, {}, {}));
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    run.senderPeakKB = peakRssKB();
    run.senderCpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
    if (result != SendResult::Done)
        fail("the transfer did not end done");
    if (readLine(receiver, "received") != "ok")
        fail("the receiver reports a failed file");
    receiver.write("quit\n");
    run.receiverPeakKB = readLine(receiver, "peak").toLongLong();
    receiver.closeWriteChannel();
    if (!receiver.waitForFinished(10000))
        fail("the receiver did not end");
    run.receiverCpu = cpuSeconds(RUSAGE_CHILDREN) - childrenBefore;

    // What the receiver left to the kernel's write-back, paid at once.
    timer.restart();
    for (const OutgoingFile &file : c.files)
        syncFile(out + QLatin1Char('/') + file.file.name);
    run.syncAfter = double(timer.nsecsElapsed()) / 1e9;
    for (const OutgoingFile &file : c.files) {
        if (!sameBytes(file.path, out + QLatin1Char('/') + file.file.name))
            fail("received bytes differ from", file.path);
    }
    clearFolder(out);
    return run;
}

// MB/s over the counted rounds.
struct Rate
{
    double median = 0;
    double low = 0;
    double high = 0;
};

Rate rateOf(double mb, std::vector<double> seconds)
{
    std::sort(seconds.begin(), seconds.end());
    return Rate{mb / seconds[seconds.size() / 2], mb / seconds.back(), mb / seconds.front()};
}

void measure(const Case &c, const QString &out, const Options &options)
{
    const int runs = options.runs;
    const double mb = double(c.bytes) / double(kMB);
    std::vector<Sample> samples;
    std::mt19937 shuffler(7);
    // Round 0 is not counted: memory and disk space touched for the first time are much slower
    // on a virtual machine, and the first round pays for that whatever it measures.
    for (int run = 0; run <= runs; ++run) {
        // Interleaved, so that load from elsewhere falls on every kind of measurement alike, and in
        // another order each round: here the disk writes at very different speeds depending on
        // what was written and deleted just before.
        Sample s;
        std::vector<std::pair<const char *, std::function<void()>>> stages;
        if (options.copy) {
            stages.emplace_back("copy+fsync", [&] { s.copySync = timeCopy(c, out, true); });
            stages.emplace_back("copy", [&] { s.copy = timeCopy(c, out, false, &s.copySyncAfter); });
        }
        stages.emplace_back("transfer", [&] { s.transfer[0] = timeTransfer(c, out, Durability::Program); });
        if (options.unsynced)
            stages.emplace_back("unsynced", [&] { s.transfer[1] = timeTransfer(c, out, Durability::Unsynced); });
        std::vector<size_t> order(stages.size());
        std::iota(order.begin(), order.end(), size_t(0));
        if (run > 0)
            std::shuffle(order.begin(), order.end(), shuffler);
        for (const size_t stage : order) {
            pause();
            stages[stage].second();
            std::printf("%s%s", stage == order.front() ? "  order: " : ", ", stages[stage].first);
        }
        std::printf("\n");
        const TransferRun &t = s.transfer[0];
        std::printf("  %s %d: copy+fsync %.0f MB/s, copy %.0f (fsync after: %.0f), transfer %.0f (fsync after: "
                    "%.0f), without fsync %.0f; peak RSS sender %lld kB, receiver %lld kB, "
                    "CPU sender %.2f s, receiver %.2f s\n",
            run == 0 ? "warm-up" : "run", run, mb / s.copySync, mb / s.copy, mb / (s.copy + s.copySyncAfter),
            mb / t.seconds, mb / (t.seconds + t.syncAfter), mb / s.transfer[1].seconds, t.senderPeakKB,
            t.receiverPeakKB, t.senderCpu, t.receiverCpu);
        std::fflush(stdout);
        if (run > 0)
            samples.push_back(s);
    }
    const auto rate = [&](auto seconds) {
        std::vector<double> values;
        for (const Sample &s : samples)
            values.push_back(seconds(s));
        return rateOf(mb, values);
    };
    qint64 senderPeak = 0, receiverPeak = 0;
    for (const Sample &s : samples) {
        for (const TransferRun &t : s.transfer) {
            senderPeak = std::max(senderPeak, t.senderPeakKB);
            receiverPeak = std::max(receiverPeak, t.receiverPeakKB);
        }
    }
    const Rate transfer = rate([](const Sample &s) { return s.transfer[0].seconds; });
    const Rate syncAfter = rate([](const Sample &s) { return s.transfer[0].seconds + s.transfer[0].syncAfter; });
    const Rate unsynced = rate([](const Sample &s) { return s.transfer[1].seconds; });
    const Rate copySync = rate([](const Sample &s) { return s.copySync; });
    const Rate copy = rate([](const Sample &s) { return s.copy; });
    const Rate copySyncAfter = rate([](const Sample &s) { return s.copy + s.copySyncAfter; });
    const auto line = [&](const char *what, const Rate &value, bool shown) {
        if (!shown)
            return;
        std::printf("  %-36s %6.0f MB/s (%4.0f-%4.0f)", what, value.median, value.low, value.high);
        if (options.copy)
            std::printf("  %5.2f x copy with fsync, %5.2f x copy without", value.median / copySync.median,
                value.median / copy.median);
        std::printf("\n");
    };
    std::printf("%s: %.0f MB in %lld files, median (lowest-highest) of %d rounds\n", qPrintable(c.name), mb,
        qint64(c.files.size()), runs);
    line("copy, each file fsynced", copySync, options.copy);
    line("copy, fsync of each afterwards", copySyncAfter, options.copy);
    line("copy without fsync", copy, options.copy);
    line("transfer (receiver syncs each file)", transfer, true);
    line("transfer, fsync of each afterwards", syncAfter, true);
    line("transfer, receiver without fsync", unsynced, options.unsynced);
    std::printf("  peak RSS (VmHWM)                     sender %lld kB, receiver %lld kB\n", senderPeak, receiverPeak);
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
        else if (key == QLatin1String("--copy"))
            o.copy = value != QLatin1String("no");
        else if (key == QLatin1String("--unsynced"))
            o.unsynced = value != QLatin1String("no");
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
    if (args.size() == 4 && args[1] == QLatin1String("--receive")) {
        const QByteArray mode = args[3].toLatin1();
        for (int m = 0; m < 2; ++m) {
            if (mode == kDurabilityNames[m])
                return receive(args[2], Durability(m));
        }
        fail("unknown receiver mode", args[3]);
    }

    const Options options = parse(args);
    QTemporaryDir root(options.dir + QStringLiteral("/bench_nearby-XXXXXX"));
    if (!root.isValid())
        fail("cannot make a folder in", options.dir);
    const QString out = root.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    std::printf("bench_nearby in %s, load average %s\n", qPrintable(root.path()), loadAverage().constData());
    std::printf("the receiver syncs each file before answering; \"without fsync\" is one whose sync does nothing\n");
    std::fflush(stdout);

    if (options.largeMB > 0) {
        const QString dir = root.filePath(QStringLiteral("large"));
        const Case c = makeCase(QStringLiteral("large"), dir, 1, options.largeMB * kMB);
        measure(c, out, options);
        QDir(dir).removeRecursively();
    }
    if (options.smallCount > 0) {
        const QString dir = root.filePath(QStringLiteral("small"));
        const Case c = makeCase(QStringLiteral("small"), dir, options.smallCount, options.smallKB * 1024);
        measure(c, out, options);
        QDir(dir).removeRecursively();
    }
    std::printf("load average %s\n", loadAverage().constData());
    return 0;
}
