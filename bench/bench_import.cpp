// A backup of 10,000 videos handed to the open window, whose library holds 10,000 already: how
// long the import takes and the longest time it kept the event loop from running, with the sorter
// listening, and with the sorter and the library's list model. Beside it the same import all at
// once on the UI thread (as kavrelctl does it, and as the window did before). Given a folder, it
// also writes the library and the backup there, to time `kavrelctl import` on the same data.
#include "app/Nav.h"
#include "data/Backup.h"
#include "data/Library.h"
#include "data/Prefs.h"
#include "data/Storage.h"
#include "files/Imports.h"
#include "library/VideoListModel.h"
#include "services/metadata/MetadataService.h"
#include "services/sorting/Sorter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

// Fetched and classified videos: nothing in them needs the sorter.
std::unique_ptr<Library> libraryOf(const QString &path, int count, int offset)
{
    auto library = std::make_unique<Library>(path);
    library->setSaveDelay(std::chrono::hours(1));
    library->setSaveCeiling(std::chrono::hours(1));
    const DateTime base = nowUtc() - std::chrono::hours(24 * 365);
    Library::Batch batch(*library);
    for (int i = 0; i < count; ++i) {
        VideoInit init;
        init.title = QStringLiteral("Видео номер %1 про монтаж и цвет").arg(offset + i);
        init.author = QStringLiteral("Автор %1").arg(i % 97);
        init.summary = QStringLiteral("Описание видео %1: склейки, свет и цвет").arg(i);
        init.tags = {QStringLiteral("монтаж"), QStringLiteral("цвет")};
        init.metadataState = MetadataState::ready;
        init.fetchAttempts = 1;
        init.categoryName = QStringLiteral("editing");
        init.classifiedAt = base;
        init.duration = 30.0 + i % 900;
        init.createdAt = base + std::chrono::seconds(offset + i);
        library->insertByCreation(std::make_unique<Video>(
            QStringLiteral("https://www.youtube.com/watch?v=v%1").arg(offset + i, 10, 10, QLatin1Char('0')),
            std::nullopt, std::move(init)));
    }
    return library;
}

struct Window
{
    std::unique_ptr<Library> library;
    std::unique_ptr<Sorter> sorter;
    std::unique_ptr<VideoListModel> list;
};

Window windowOf(const QString &path, bool withList, Prefs &prefs, MetadataService &metadata, Nav &nav)
{
    Window w;
    w.library = libraryOf(path, 10000, 0);
    w.sorter = std::make_unique<Sorter>(w.library.get(), &prefs, &metadata);
    w.sorter->start();
    if (withList) {
        w.list = std::make_unique<VideoListModel>();
        w.list->setNav(&nav);
        w.list->setLibrary(w.library.get());
    }
    return w;
}

struct Figures
{
    double wallMs = 0;
    double longestMs = 0;
    // The same gap counted in this thread's own CPU time: what the work cost, without the time the
    // system gave to other processes meanwhile (this machine may be busy).
    double longestCpuMs = 0;
    int slices = 0;
};

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The longest gaps between two turns of an idle event loop: the noise of the machine.
std::pair<double, double> idleGaps(int ms)
{
    QElapsedTimer gap;
    double cpu = threadCpuMs();
    std::pair<double, double> longest{0, 0};
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest.first = std::max(longest.first, gap.nsecsElapsed() / 1e6);
        const double now = threadCpuMs();
        longest.second = std::max(longest.second, now - cpu);
        cpu = now;
        gap.restart();
    });
    QElapsedTimer wall;
    wall.start();
    gap.start();
    ticker.start();
    while (wall.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return longest;
}

Figures sliced(Window &w, const QString &text)
{
    Imports imports;
    imports.setLibrary(w.library.get());
    Figures f;
    QObject::connect(w.library.get(), &Library::videosInserted, [&f] { ++f.slices; });
    // The gap between two turns of the event loop is the time the window could not draw.
    QElapsedTimer gap;
    double cpu = threadCpuMs();
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        f.longestMs = std::max(f.longestMs, gap.nsecsElapsed() / 1e6);
        const double now = threadCpuMs();
        f.longestCpuMs = std::max(f.longestCpuMs, now - cpu);
        cpu = now;
        gap.restart();
    });
    bool finished = false;
    QObject::connect(&imports, &Imports::notice, [&](const QString &text) {
        finished = true;
        std::printf("    %s\n", qPrintable(text));
    });
    QElapsedTimer wall;
    wall.start();
    gap.start();
    ticker.start();
    imports.importText(text);
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    f.wallMs = wall.nsecsElapsed() / 1e6;
    // The last slice's notification (and whatever the listeners did then) came before the notice.
    QCoreApplication::processEvents();
    return f;
}

double whole(Window &w, const QString &text)
{
    QElapsedTimer wall;
    wall.start();
    const ImportResult result = Backup::import(text, *w.library);
    const double ms = wall.nsecsElapsed() / 1e6;
    std::printf("    %s\n", qPrintable(result.summary()));
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Prefs prefs(dir.filePath(QStringLiteral("settings.ini")));
    MetadataService metadata;
    Nav nav;

    const QString text = QString::fromUtf8(
        Backup::exportLibrary(*libraryOf(dir.filePath(QStringLiteral("source.json")), 10000, 20000)));
    std::printf("backup of 10,000 videos (%.1f MB) into a library of 10,000\n", text.toUtf8().size() / 1e6);
    if (argc > 1) {
        const QDir out(QString::fromLocal8Bit(argv[1]));
        writeLibrary(out.filePath(QStringLiteral("kavrel-library.json")),
            libraryOf(dir.filePath(QStringLiteral("written.json")), 10000, 0)->encode());
        QFile backup(out.filePath(QStringLiteral("backup.kavrel")));
        if (backup.open(QIODevice::WriteOnly))
            backup.write(text.toUtf8());
    }

    const auto [idle, idleCpu] = idleGaps(1000);
    std::printf("  an idle event loop, for comparison: longest gap %.1f ms (%.1f ms of CPU time)\n", idle, idleCpu);
    for (const bool withList : {false, true}) {
        std::printf("  listening: the sorter%s\n", withList ? " and the list model" : "");
        Window a = windowOf(dir.filePath(QStringLiteral("a.json")), withList, prefs, metadata, nav);
        const Figures f = sliced(a, text);
        std::printf("  in slices: %.0f ms in all, the event loop held at most %.1f ms (at most %.1f ms of its "
                    "thread's CPU time between two turns; %d slices told)\n",
            f.wallMs, f.longestMs, f.longestCpuMs, f.slices);
        Window b = windowOf(dir.filePath(QStringLiteral("b.json")), withList, prefs, metadata, nav);
        const double all = whole(b, text);
        std::printf("  all at once: %.0f ms, all of it holding the event loop; ratio of wall times %.2f\n", all,
            f.wallMs / all);
    }
    return 0;
}
