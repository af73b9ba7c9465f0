// The open window under load, as a user meets it. Five measurements, most against a reference
// from the same run:
//  1. A backup of 10,000 new videos handed to a window that holds 10,000 (the way a second start
//     hands it over): wall time until the file on disk holds all 20,000, against `kavrelctl import`
//     of the same file into the same library; and the longest time the UI thread was busy in one
//     go meanwhile (a 1 ms timer measures the gaps), while the sorter classifies the new videos.
//  2. One edit of one video in a window holding 50,000: the UI-thread time of everything that
//     reacts (models, counts, the sorter, QML bindings), p50/p99/max over many edits.
//  3. The library screen at 50,000 videos: the UI-thread time of switching a category, a source
//     filter, the order and the view (until the window has drawn the result), and how many cards
//     and rows exist afterwards.
//  4. Idle memory of the real program (RSS): an empty library, 10,000 videos, and a window after
//     the hand-over import beside a fresh start on the library that import left; with where the
//     memory of the empty window goes (by mapping, from /proc/PID/smaps).
//  5. The real program's start-up: its first frame, the library read and the first frame showing
//     it, from the process start, with an empty library, 10,000 and 100,000 videos; and the memory
//     it settles at. Arguments name the parts to run (import, edit, library, memory, startup).
// Headless (QT_QPA_PLATFORM=offscreen unless set). Nothing reaches the network: no thumbnails,
// titles already known, so the sorter only classifies.
#include "BlockMeter.h"
#include "ProcessMemory.h"
#include "app/AppServices.h"
#include "data/Backup.h"
#include "data/HandOver.h"
#include "data/HandOverQueue.h"
#include "data/Library.h"
#include "data/Prefs.h"
#include "library/LibraryScreenModel.h"
#include "library/MasonryView.h"
#include "library/VideoListModel.h"
#include "services/sorting/Sorter.h"
#include "support/WindowFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <qcorotask.h>

namespace {

const QStringList kWords{QStringLiteral("рецепт"), QStringLiteral("путешествие"), QStringLiteral("гитара"),
                         QStringLiteral("обзор"),  QStringLiteral("тренировка"), QStringLiteral("кот"),
                         QStringLiteral("music"),  QStringLiteral("travel"),     QStringLiteral("tutorial")};

// A backup document of `count` videos with titles (so nothing is fetched) and no category (so the
// sorter classifies each), created over the past year.
QByteArray backupOf(int first, int count, bool categorised)
{
    QJsonArray videos;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = first; i < first + count; ++i) {
        QJsonObject video{
            {QStringLiteral("url"), QStringLiteral("https://example.com/watch/%1").arg(i)},
            {QStringLiteral("title"),
             QStringLiteral("%1 %2 — выпуск %3").arg(kWords[i % kWords.size()], kWords[(i / 9) % kWords.size()]).arg(i)},
            {QStringLiteral("author"), QStringLiteral("Автор %1").arg(i % 97)},
            {QStringLiteral("summary"), QStringLiteral("Описание видео номер %1, немного текста для поиска.").arg(i)},
            {QStringLiteral("duration"), 30 + i % 900},
            {QStringLiteral("aspectRatio"), 0.75 + (i * 37 % 100) / 100.0},
            {QStringLiteral("createdAt"), now.addSecs(-qint64(i) * 3137 % (365 * 86400)).toString(Qt::ISODateWithMs)},
        };
        if (categorised)
            video.insert(QStringLiteral("category"), QStringLiteral("travel"));
        videos.append(video);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("app"), QStringLiteral("Kavrel")},
                                     {QStringLiteral("version"), 1},
                                     {QStringLiteral("videos"), videos}})
        .toJson();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A library file with `count` classified videos, made by importing and saving.
bool makeLibraryFile(const QString &path, int count)
{
    Library library(path);
    QCoro::waitFor(library.load());
    {
        Library::Batch batch(library);
        Backup::import(QString::fromUtf8(backupOf(1'000'000, count, true)), library);
    }
    library.flush();
    return QFile::exists(path);
}

int videosOnDisk(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    // Each video record has exactly one "canonicalKey".
    return int(bytes.count("\"canonicalKey\""));
}

// Lets the window work for a while: it lays out, draws and settles what came in.
void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The whole window, 1280×800, over the library file in `dir` with the background sorter running,
// as the program opens it.
std::unique_ptr<WindowFixture> openWindow(const QString &dir)
{
    WindowFixture::Options options;
    options.folder = dir;
    options.library = QDir(dir).filePath(QStringLiteral("kavrel-library.json"));
    options.handOvers = true;
    options.sorter = true;
    auto window = std::make_unique<WindowFixture>(options);
    window->prefs()->setNearby(false);
    if (!window->open(QSize(1280, 800)))
        std::printf("  the window did not open\n");
    settle(500);
    return window;
}

// The CPU time of the calling thread, in ms: unlike the wall clock it leaves out the time other
// processes on a shared machine held the core.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

void importIntoOpenWindow(const QString &kavrelctl)
{
    std::printf("Import of 10,000 new videos into an open window holding 10,000\n");
    QTemporaryDir dir;
    const QString libraryPath = dir.filePath(QStringLiteral("kavrel-library.json"));
    const QString backupPath = dir.filePath(QStringLiteral("other.kavrel"));
    if (!makeLibraryFile(libraryPath, 10'000) || !writeFile(backupPath, backupOf(0, 10'000, false))) {
        std::printf("  could not prepare the files\n");
        return;
    }
    QFile::copy(libraryPath, dir.filePath(QStringLiteral("ctl-library.json")));

    // The reference: the command line's import of the same file into the same library.
    QElapsedTimer clock;
    clock.start();
    QProcess ctl;
    ctl.start(kavrelctl, {QStringLiteral("import"), QStringLiteral("--library"),
                          dir.filePath(QStringLiteral("ctl-library.json")), backupPath});
    ctl.waitForFinished(300'000);
    const double ctlMs = double(clock.nsecsElapsed()) / 1e6;
    std::printf("  kavrelctl import: %.0f ms (exit %d), %d videos on disk\n", ctlMs, ctl.exitCode(),
                videosOnDisk(dir.filePath(QStringLiteral("ctl-library.json"))));

    const auto window = openWindow(dir.path());
    window->library()->setSaveDelay(std::chrono::milliseconds(400));
    QFile backup(backupPath);
    backup.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(backup.readAll());

    BlockMeter meter;
    meter.start();
    clock.restart();
    window->handOvers()->deliver(HandOver{text, true});
    double inLibraryMs = -1;
    while (clock.elapsed() < 600'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (inLibraryMs < 0 && window->library()->videos().size() >= 20'000)
            inLibraryMs = double(clock.nsecsElapsed()) / 1e6;
        if (inLibraryMs >= 0 && videosOnDisk(libraryPath) >= 20'000)
            break;
        QThread::msleep(1);
    }
    const double onDiskMs = double(clock.nsecsElapsed()) / 1e6;
    meter.stop();
    std::printf("  window: all 20,000 in the library after %.0f ms, on disk after %.0f ms (%d videos)\n", inLibraryMs,
                onDiskMs, videosOnDisk(libraryPath));
    std::printf("  longest UI-thread block during the import: %.1f ms (goal <= 50)\n", meter.longestMs());
    std::printf("  ratio window/kavrelctl (on disk): %.2f (goal <= 2)\n", onDiskMs / ctlMs);
}

void oneEditAt50k()
{
    std::printf("One edit of one video in a window holding 50,000\n");
    QTemporaryDir dir;
    const QString libraryPath = dir.filePath(QStringLiteral("kavrel-library.json"));
    if (!makeLibraryFile(libraryPath, 50'000)) {
        std::printf("  could not prepare the library\n");
        return;
    }
    const auto window = openWindow(dir.path());
    window->library()->setSaveDelay(std::chrono::hours(1));
    std::vector<double> times;
    const auto &videos = window->library()->videos();
    for (int i = 0; i < 400; ++i) {
        const Video &video = *videos[size_t(i * 7919) % videos.size()];
        const QString id = video.id;
        const bool favorite = !video.isFavorite;
        QElapsedTimer clock;
        clock.start();
        window->library()->setFavorite(id, favorite);
        // What the change posted (bindings deferred to the event loop, polish requests) runs too.
        QCoreApplication::sendPostedEvents();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        settle(2);
    }
    std::printf("  UI-thread time per edit: p50 %.3f ms, p99 %.3f ms, max %.3f ms (goal <= 1)\n",
                percentile(times, 0.5), percentile(times, 0.99), percentile(times, 1.0));
}

// A library of `count` videos over eight categories and four sources, with titles and durations.
bool makeVariedLibraryFile(const QString &path, int count)
{
    static const QStringList categories{QStringLiteral("travel"), QStringLiteral("food"), QStringLiteral("sound"),
        QStringLiteral("tech"), QStringLiteral("sport"), QStringLiteral("humor"), QStringLiteral("cinema"),
        QStringLiteral("games")};
    static const QStringList links{QStringLiteral("https://vimeo.com/%1"),
        QStringLiteral("https://rutube.ru/video/%1/"), QStringLiteral("https://example.com/watch/%1"),
        QStringLiteral("https://www.dailymotion.com/video/x%1")};
    QJsonArray videos;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < count; ++i) {
        videos.append(QJsonObject{
            {QStringLiteral("url"), links[i % links.size()].arg(2'000'000 + i)},
            {QStringLiteral("title"),
                QStringLiteral("%1 %2 — выпуск %3")
                    .arg(kWords[(i * 7) % kWords.size()], kWords[(i / 9) % kWords.size()])
                    .arg(i)},
            {QStringLiteral("duration"), 30 + (i * 37) % 3600},
            {QStringLiteral("aspectRatio"), 0.75 + (i * 37 % 100) / 100.0},
            {QStringLiteral("createdAt"), now.addSecs(-qint64(i) * 613).toString(Qt::ISODateWithMs)},
            {QStringLiteral("category"), categories[(i / 3) % categories.size()]},
            {QStringLiteral("categoryManual"), true},
        });
    }
    const QByteArray document = QJsonDocument(
        QJsonObject{{QStringLiteral("app"), QStringLiteral("Kavrel")}, {QStringLiteral("version"), 1},
            {QStringLiteral("videos"),
                videos}}).toJson();
    Library library(path);
    QCoro::waitFor(library.load());
    {
        Library::Batch batch(library);
        Backup::import(QString::fromUtf8(document), library);
    }
    library.flush();
    return QFile::exists(path);
}

void librarySwitchesAt50k()
{
    std::printf("The library screen at 50,000 videos: switches\n");
    QTemporaryDir dir;
    const QString libraryPath = dir.filePath(QStringLiteral("kavrel-library.json"));
    if (!makeVariedLibraryFile(libraryPath, 50'000)) {
        std::printf("  could not prepare the library\n");
        return;
    }
    const auto window = openWindow(dir.path());
    window->library()->setSaveDelay(std::chrono::hours(1));
    auto *quick = window->window();
    QQuickItem *screen = quick ? quick->findChild<QQuickItem *>(QStringLiteral("libraryView")) : nullptr;
    if (!screen) {
        std::printf("  no library screen\n");
        return;
    }
    auto *videos = qobject_cast<VideoListModel *>(screen->property("videos").value<QObject *>());
    auto *model = qobject_cast<LibraryScreenModel *>(screen->property("screen").value<QObject *>());
    auto *collection = screen->property("collection").value<QQuickItem *>();
    auto *masonry = collection->property("masonry").value<MasonryView *>();
    bool drawn = false;
    QObject::connect(quick, &QQuickWindow::frameSwapped, quick, [&] { drawn = true; });
    // The UI thread's CPU time of each switch until its frame, beside the wall clock.
    std::vector<double> cpu;

    // One switch: the UI-thread time of the change and what it posted, and the time until the
    // window has drawn its result (polish, sync and drawing of the frame included).
    const auto measure
        = [&](const std::function<void()> &change, std::vector<double> &handled, std::vector<double> &toFrame) {
              settle(30);
              drawn = false;
              QElapsedTimer clock;
              clock.start();
              const double cpuStart = threadCpuMs();
              change();
              QCoreApplication::sendPostedEvents();
              handled.push_back(double(clock.nsecsElapsed()) / 1e6);
              quick->requestUpdate();
              while (!drawn && clock.elapsed() < 5000)
                  QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
              toFrame.push_back(double(clock.nsecsElapsed()) / 1e6);
              cpu.push_back(threadCpuMs() - cpuStart);
          };
    // How many cards or rows exist beside how many the list holds.
    const auto delegates = [&] {
        if (window->prefs()->view() == LibraryView::grid)
            return masonry->liveCount();
        int rows = 0;
        for (QQuickItem *item : collection->findChildren<QQuickItem *>())
            rows += item->property("videoId").isValid() && item->isVisible()
                && QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("VideoRow"));
        return rows;
    };
    const auto report = [&](const char *what, const std::vector<double> &handled, const std::vector<double> &toFrame,
                            int maxDelegates) {
        std::printf("  %-16s handled p50 %6.2f ms, p99 %6.2f ms; to the drawn frame p50 %6.2f ms, p99 %6.2f ms "
                    "(goal p99 <= 16); at most %d cards or rows built for %d videos\n",
            what, percentile(handled, 0.5), percentile(handled, 0.99), percentile(toFrame, 0.5),
            percentile(toFrame, 0.99), maxDelegates, int(window->library()->videos().size()));
        std::printf("  %-16s max handled %6.2f ms, to the drawn frame %6.2f ms; UI-thread CPU to the frame p50 %6.2f ms, "
                    "p99 %6.2f ms, max %6.2f ms\n",
            "", percentile(handled, 1.0), percentile(toFrame, 1.0), percentile(cpu, 0.5), percentile(cpu, 0.99),
            percentile(cpu, 1.0));
        cpu.clear();
    };

    const QStringList categories{
        QStringLiteral("travel"), QStringLiteral("food"), QStringLiteral("sound"), QStringLiteral("tech")};
    const int rounds = 40;
    std::vector<double> handled, toFrame;
    int most = 0;
    for (int i = 0; i < rounds; ++i) {
        measure(
            [&] {
                if (i % 2)
                    window->nav()->filter();
                else
                    window->nav()->filter(SmartCollection::all, categories[(i / 2) % categories.size()]);
            },
            handled, toFrame);
        most = std::max(most, delegates());
    }
    report("category", handled, toFrame, most);

    handled.clear();
    toFrame.clear();
    most = 0;
    const QStringList sources{
        QStringLiteral("vimeo"), QStringLiteral("rutube"), QStringLiteral("web"), QStringLiteral("dailymotion")};
    for (int i = 0; i < rounds; ++i) {
        measure([&] { model->trigger(QStringLiteral("source:") + sources[i % sources.size()]); }, handled, toFrame);
        most = std::max(most, delegates());
    }
    report("source filter", handled, toFrame, most);
    model->showAll();

    handled.clear();
    toFrame.clear();
    most = 0;
    for (int i = 0; i < rounds; ++i) {
        measure([&] { window->prefs()->setSort(LibrarySort((i + 1) % 4)); }, handled, toFrame);
        most = std::max(most, delegates());
    }
    report("sort", handled, toFrame, most);
    window->prefs()->setSort(LibrarySort::newest);

    handled.clear();
    toFrame.clear();
    most = 0;
    for (int i = 0; i < rounds; ++i) {
        measure([&] { window->prefs()->setView(i % 2 ? LibraryView::grid : LibraryView::list); }, handled, toFrame);
        most = std::max(most, delegates());
    }
    report("view", handled, toFrame, most);
    std::printf("  rows listed: %d\n", videos->count());
}

// Resident memory of a process, and its largest parts by mapping.
struct Memory
{
    double rssMb = 0;
    QList<std::pair<QString, double>> parts;
};

Memory memoryOf(qint64 pid)
{
    Memory m;
    m.rssMb = residentMb(pid);
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly))
        return m;
    QMap<QString, double> byName;
    QString current;
    static const QRegularExpression header(QStringLiteral("^[0-9a-f]+-[0-9a-f]+ "));
    for (const QByteArray &raw : smaps.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (header.match(line).hasMatch()) {
            const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
            current = fields.size() >= 6 ? fields.mid(5).join(u' ') : QStringLiteral("[anonymous]");
            current = current.section(u'/', -1);
            // One entry per library, whatever its version suffix.
            current.replace(QRegularExpression(QStringLiteral("\\.so[.0-9]*$")), QStringLiteral(".so"));
        } else if (line.startsWith(u"Rss:")) {
            byName[current] += line.mid(4).trimmed().split(u' ').value(0).toDouble() / 1024;
        }
    }
    for (auto it = byName.begin(); it != byName.end(); ++it)
        m.parts.append({it.key(), it.value()});
    std::sort(m.parts.begin(), m.parts.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    return m;
}

struct Program
{
    QString home;
    QProcessEnvironment environment;

    explicit Program(const QString &homeDir) : home(homeDir), environment(QProcessEnvironment::systemEnvironment())
    {
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                           QStringLiteral("unix:path=/nonexistent/kavrel-bench-no-system-bus"));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QDir().mkpath(home + QStringLiteral("/runtime"));
        QFile::setPermissions(home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(libraryDir());
        QDir().mkpath(home + QStringLiteral("/.config/Kavrel"));
        // Past the welcome page, and no sharing: the window alone.
        writeFile(home + QStringLiteral("/.config/Kavrel/Kavrel.ini"),
                  "[General]\nonboarded=true\n\n[nearby]\nenabled=false\n");
    }
    [[nodiscard]] QString libraryDir() const { return home + QStringLiteral("/.local/share/Kavrel/Kavrel"); }
    [[nodiscard]] QString libraryPath() const { return libraryDir() + QStringLiteral("/kavrel-library.json"); }
};

Memory idleMemory(QProcess &process)
{
    // Long enough for start-up, the first frames and the sorter's first look.
    QThread::sleep(6);
    return memoryOf(process.processId());
}

void stop(QProcess &process)
{
    process.terminate();
    if (!process.waitForFinished(10'000)) {
        process.kill();
        process.waitForFinished(5'000);
    }
}

void idleMemory(const QString &kavrel)
{
    std::printf("Idle memory of the program (RSS)\n");
    const auto run = [&](const QString &label, int videos, bool showParts) {
        QTemporaryDir dir;
        Program program(dir.path());
        if (videos > 0)
            makeLibraryFile(program.libraryPath(), videos);
        QProcess process;
        process.setProcessEnvironment(program.environment);
        process.start(kavrel, {});
        process.waitForStarted();
        const Memory m = idleMemory(process);
        std::printf("  %s: %.0f MB\n", qPrintable(label), m.rssMb);
        if (showParts)
            for (qsizetype i = 0; i < std::min<qsizetype>(12, m.parts.size()); ++i)
                std::printf("    %7.1f MB  %s\n", m.parts[i].second, qPrintable(m.parts[i].first));
        stop(process);
        return m.rssMb;
    };
    const double empty = run(QStringLiteral("empty library"), 0, true);
    const double tenK = run(QStringLiteral("10,000 videos"), 10'000, false);
    std::printf("  per video: %.2f KB (goal < 4)\n", (tenK - empty) * 1024 / 10'000);

    // The hand-over import, then a fresh start on the library it left.
    QTemporaryDir dir;
    Program program(dir.path());
    makeLibraryFile(program.libraryPath(), 10'000);
    const QString backupPath = dir.filePath(QStringLiteral("other.kavrel"));
    writeFile(backupPath, backupOf(0, 10'000, false));
    QProcess process;
    process.setProcessEnvironment(program.environment);
    process.start(kavrel, {});
    process.waitForStarted();
    QThread::sleep(4);
    QProcess second;
    second.setProcessEnvironment(program.environment);
    second.start(kavrel, {backupPath});
    second.waitForFinished(60'000);
    QElapsedTimer clock;
    clock.start();
    while (videosOnDisk(program.libraryPath()) < 20'000 && clock.elapsed() < 600'000)
        QThread::msleep(200);
    const Memory after = idleMemory(process);
    stop(process);
    QProcess fresh;
    fresh.setProcessEnvironment(program.environment);
    fresh.start(kavrel, {});
    fresh.waitForStarted();
    const Memory restarted = idleMemory(fresh);
    stop(fresh);
    std::printf("  after the hand-over import: %.0f MB; fresh start on that library: %.0f MB; ratio %.2f (goal <= 1.2)\n",
                after.rssMb, restarted.rssMb, after.rssMb / std::max(1.0, restarted.rssMb));
}


// A library file as a long-used one looks: long descriptions, notes, tags, folders; about 1.3 KB
// a video, as the library benchmark's (100,000 videos make about 130 MB).
bool makeRichLibraryFile(const QString &path, int count)
{
    Library library(path);
    QRandomGenerator random(7);
    const auto words = [&](int n) {
        QStringList out;
        for (int k = 0; k < n; ++k)
            out << kWords[int(random.bounded(kWords.size()))];
        return out.join(u' ');
    };
    {
        Library::Batch batch(library);
        Folder *folder = library.createFolder(QStringLiteral("Избранное"));
        const DateTime now = nowUtc();
        for (int i = 0; i < count; ++i) {
            VideoInit init;
            init.title = words(6);
            init.author = QStringLiteral("Канал ") + words(1);
            init.authorUrl = QStringLiteral("https://www.youtube.com/@channel%1").arg(i % 500);
            init.summary = words(40);
            init.note = i % 3 == 0 ? QStringLiteral("0:42 склейка, 1:15 переход") : QString();
            init.tags = words(3).split(u' ');
            init.duration = double(random.bounded(20, 3600)) + 0.5;
            init.isWatched = i % 2 == 0;
            init.createdAt = now - std::chrono::seconds(qint64(i) * 60);
            init.publishedAt = init.createdAt;
            init.metadataState = MetadataState::ready;
            init.categoryName = QStringLiteral("travel");
            init.classifiedAt = init.createdAt;
            if (i % 4 == 0)
                init.folderIds = {folder->id};
            const QString vid = QStringLiteral("v%1").arg(i, 10, 10, QLatin1Char('0'));
            library.insertByCreation(std::make_unique<Video>(QStringLiteral("https://www.youtube.com/watch?v=") + vid,
                QStringLiteral("https://i.ytimg.com/vi/") + vid + QStringLiteral("/hqdefault.jpg"), std::move(init)));
        }
    }
    library.flush();
    return QFile::exists(path);
}

// The real program's start on a large library, as the user sees it, from the moment the process
// is started: its first frame, the first frame with cards (the first records a large file gives
// while it is still read), the library read, the first frame that shows the library, the longest
// the event loop was held up meanwhile; and the memory it then settles at. The program reports these moments in its "kavrel.startup" log lines,
// read here as they arrive. Under Xvfb when QT_QPA_PLATFORM=xcb and DISPLAY are set.
void startUp(const QString &kavrel)
{
    std::printf("Start-up of the real program (median of 3; ms from the process start)\n");
    std::vector<std::pair<int, double>> rssAt;
    for (const int count : {0, 10'000, 100'000}) {
        QTemporaryDir dir;
        Program program(dir.path());
        program.environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kavrel.startup.info=true"));
        if (count > 0 && !makeRichLibraryFile(program.libraryPath(), count)) {
            std::printf("  the library of %d could not be made\n", count);
            continue;
        }
        std::vector<double> framed, cards, read, shown, pause, rss;
        for (int run = 0; run < 3; ++run) {
            QProcess process;
            process.setProcessEnvironment(program.environment);
            QElapsedTimer clock;
            clock.start();
            process.start(kavrel, {});
            double first = -1, withCards = -1, library = -1, both = -1, longest = -1;
            QByteArray pending;
            // The pause is told a second after the library is shown; a program that tells no
            // pause (or no cards of their own) is given three.
            double bothAt = -1;
            while (clock.elapsed() < 60'000 && (first < 0 || library < 0 || both < 0
                       || ((withCards < 0 || longest < 0) && clock.elapsed() < bothAt + 3000))) {
                process.waitForReadyRead(20);
                pending += process.readAllStandardError();
                const double now = double(clock.nsecsElapsed()) / 1e6;
                if (first < 0 && pending.contains("start-up: first frame"))
                    first = now;
                if (library < 0 && pending.contains("start-up: library read"))
                    library = now;
                if (withCards < 0 && pending.contains("start-up: first frame with cards"))
                    withCards = now;
                if (both < 0 && pending.contains("start-up: first frame with the library"))
                    bothAt = both = now;
                static const QByteArray pauseLine = "start-up: longest pause of the event loop after the first frame, ";
                if (const auto at = pending.indexOf(pauseLine); longest < 0 && at >= 0 && pending.indexOf(" ms", at) > 0)
                    longest = pending.mid(at + pauseLine.size()).split(' ').value(0).toDouble();
                if (process.state() == QProcess::NotRunning)
                    break;
            }
            framed.push_back(first);
            cards.push_back(withCards);
            pause.push_back(longest);
            read.push_back(library);
            shown.push_back(both);
            rss.push_back(idleMemory(process).rssMb);
            stop(process);
        }
        const double size = double(QFileInfo(program.libraryPath()).size()) / 1e6;
        std::printf("  %6d videos (%.0f MB): first frame %.0f, first frame with cards %.0f, library read %.0f, "
                    "first frame with it %.0f; longest UI pause after the first frame %.0f; RSS %.0f MB\n",
            count, size, percentile(framed, 0.5), percentile(cards, 0.5), percentile(read, 0.5),
            percentile(shown, 0.5), percentile(pause, 0.5), percentile(rss, 0.5));
        rssAt.emplace_back(count, percentile(rss, 0.5));
    }
    for (const auto &[count, mb] : rssAt)
        if (count > 0)
            std::printf("  per video at %d: %.2f KB\n", count, (mb - rssAt.front().second) * 1024 / count);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Headless there is no OpenGL; the software renderer draws the frames the library mode waits for.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
    const QStringList only = app.arguments().mid(1);
    const auto wanted = [&](const char *name) { return only.isEmpty() || only.contains(QLatin1String(name)); };
    if (wanted("import"))
        importIntoOpenWindow(bin + QStringLiteral("kavrelctl"));
    if (wanted("edit"))
        oneEditAt50k();
    if (wanted("library"))
        librarySwitchesAt50k();
    if (wanted("memory"))
        idleMemory(bin + QStringLiteral("kavrel"));
    if (wanted("startup"))
        startUp(bin + QStringLiteral("kavrel"));
    return 0;
}
