// Library file throughput: load, encode and save of realistic libraries beside RapidJSON's own DOM
// parse and encode of the same bytes and a plain copy of the file with fsync.
#include "data/Library.h"
#include "data/Storage.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <rapidjson/document.h>
#include <unistd.h>

namespace {

double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// CPU time of the calling thread: what it spent working rather than waiting.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

std::unique_ptr<Video> makeVideo(int i, QRandomGenerator &rng)
{
    static const QStringList words = {"склейка", "переход", "travel", "музыка", "tutorial", "color", "grading",
                                      "кино",    "Vlog",    "ночь",   "море",   "обзор",    "гайд",  "sound"};
    auto pick = [&](int n) {
        QStringList out;
        for (int k = 0; k < n; ++k)
            out << words[int(rng.bounded(words.size()))];
        return out.join(u' ');
    };
    const QString vid = QString::number(rng.generate64(), 36).left(11);
    VideoInit init;
    init.title = pick(6);
    init.author = QStringLiteral("Канал ") + pick(1);
    init.authorUrl = QStringLiteral("https://www.youtube.com/@channel") + QString::number(i % 500);
    init.summary = pick(40);
    init.note = i % 3 == 0 ? QStringLiteral("0:42 склейка, 1:15 переход") : QString();
    init.tags = pick(3).split(u' ');
    init.duration = double(rng.bounded(20, 3600)) + 0.5;
    init.isFavorite = i % 7 == 0;
    init.isWatched = i % 2 == 0;
    init.createdAt = nowUtc() - std::chrono::seconds(i * 60) + std::chrono::microseconds(rng.bounded(1000000));
    init.publishedAt = init.createdAt;
    init.metadataState = MetadataState::ready;
    init.fetchAttempts = 1;
    init.categoryName = QStringLiteral("travel");
    init.classifiedAt = init.createdAt;
    init.folderIds = {QStringLiteral("6F1B6C2E-4D0A-4C1B-9E55-2D4C7A1E0B11")};
    return std::make_unique<Video>(QStringLiteral("https://www.youtube.com/watch?v=") + vid,
                                   QStringLiteral("https://i.ytimg.com/vi/") + vid + QStringLiteral("/hqdefault.jpg"),
                                   std::move(init));
}

void copyWithFsync(const QByteArray &bytes, const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fsync(fd) != 0)
        std::abort();
    ::close(fd);
}

void run(int count, int runs)
{
    QTemporaryDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/bench-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("kavrel-library.json"));
    QRandomGenerator rng(42);
    Library source(path);
    for (int i = 0; i < count; ++i)
        source.insertByCreation(makeVideo(i, rng));
    const QByteArray bytes = source.encode();
    writeLibrary(path, bytes);

    const double load = medianMs(runs, [&] {
        Library library(path);
        library.decode(*readLibrary(path));
    });
    // The start-up read as the window has it: the file is read and parsed on a worker while the
    // window's thread waits in its event loop; that thread's own time is what it cannot spend drawing.
    std::vector<double> uiTimes;
    const double loadWall = medianMs(runs, [&] {
        Library library(path);
        const double before = threadCpuMs();
        QCoro::waitFor(library.load());
        uiTimes.push_back(threadCpuMs() - before);
    });
    std::sort(uiTimes.begin(), uiTimes.end());
    const double loadUi = uiTimes[uiTimes.size() / 2];
    const double dom = medianMs(runs, [&] {
        rapidjson::Document doc;
        doc.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseFullPrecisionFlag>(bytes.constData(),
                                                                                             size_t(bytes.size()));
    });
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseFullPrecisionFlag>(bytes.constData(), size_t(bytes.size()));
    const double rawEncode = medianMs(runs, [&] {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
        doc.Accept(w);
    });
    const double encode = medianMs(runs, [&] { (void)source.encode(); });
    // The quit path: encode and write at once, as the writer thread does for a debounced save.
    const double save = medianMs(runs, [&] {
        source.changed();
        source.flush();
    });
    const double copy = medianMs(runs, [&] { copyWithFsync(bytes, dir.filePath(QStringLiteral("copy.json"))); });
    // What a save costs the window: the picture taken when the timer fires. The first one after a
    // change that named no video copies every record; later ones copy only the touched record.
    const double snapshotAll = medianMs(1, [&] { (void)source.takeSnapshot(); });
    const double snapshot = medianMs(runs, [&] {
        source.changed(source.videos()[size_t(count / 2)].get());
        (void)source.takeSnapshot();
    });

    std::printf("%7d videos, %6.1f MB\n", count, bytes.size() / 1e6);
    std::printf("  load (file -> Library) %8.1f ms   DOM parse %8.1f ms   ratio %.2f (goal <= 2)\n", load, dom,
                load / dom);
    std::printf("  load() on a worker     %8.1f ms   of it on the UI thread %6.1f ms\n", loadWall, loadUi);
    std::printf("  encode                 %8.1f ms   DOM encode %7.1f ms\n", encode, rawEncode);
    std::printf("  full save              %8.1f ms   DOM encode + copy with fsync %6.1f ms   ratio %.2f (goal <= 1.5)\n",
                save, rawEncode + copy, save / (rawEncode + copy));
    std::printf("  copy with fsync        %8.1f ms\n", copy);
    std::printf("  snapshot on UI thread  %8.2f ms after one edited video, %.2f ms copying every record\n",
                snapshot, snapshotAll);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    run(10000, 9);
    run(100000, 3);
    return 0;
}
