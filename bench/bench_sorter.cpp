// What the sorter adds to bulk work: 10,000 videos added one by one (each add notifies, as an
// import does) into a library of 100,000, without the sorter, with its change-driven scan, and
// with a scan of the whole library on every notification. Then "sort again" over 20,000 videos:
// how long it takes and the longest time the event loop was kept from running.

#include "data/Library.h"
#include "data/Prefs.h"
#include "services/metadata/MetadataService.h"
#include "services/sorting/Sorter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// Videos already fetched and classified: nothing in them needs the sorter.
std::unique_ptr<Library> libraryOf(const QString &path, int count)
{
    auto library = std::make_unique<Library>(path);
    library->setSaveDelay(std::chrono::hours(1));
    const DateTime base = nowUtc() - std::chrono::hours(24 * 365);
    for (int i = 0; i < count; ++i) {
        VideoInit init;
        init.title = QStringLiteral("Видео номер %1 про монтаж и цвет").arg(i);
        init.metadataState = MetadataState::ready;
        init.fetchAttempts = 1;
        init.categoryName = QStringLiteral("editing");
        init.classifiedAt = base;
        init.createdAt = base + std::chrono::seconds(i);
        library->insertByCreation(std::make_unique<Video>(
            QStringLiteral("https://www.youtube.com/watch?v=v%1").arg(i, 10, 10, QLatin1Char('0')), std::nullopt,
            std::move(init)));
    }
    return library;
}

enum class Mode { none, changeDriven, fullScans };

double importSeconds(Mode mode, int imports, const QString &dir, Prefs &prefs, MetadataService &metadata)
{
    auto library = libraryOf(dir + QStringLiteral("/lib.json"), 100000);
    std::unique_ptr<Sorter> sorter;
    if (mode != Mode::none) {
        sorter = std::make_unique<Sorter>(library.get(), &prefs, &metadata);
        sorter->setPaused(true); // the scans are measured, not the fetches they would start
        sorter->setFullScans(mode == Mode::fullScans);
        sorter->start();
    }
    const double start = cpuSeconds();
    for (int i = 0; i < imports; ++i)
        library->add(*Link::parse(QStringLiteral("https://vimeo.com/%1").arg(100000000 + i)));
    return cpuSeconds() - start;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Prefs prefs(dir.filePath(QStringLiteral("settings.ini")));
    MetadataService metadata;

    const double without = importSeconds(Mode::none, 10000, dir.path(), prefs, metadata);
    const double driven = importSeconds(Mode::changeDriven, 10000, dir.path(), prefs, metadata);
    const double full = importSeconds(Mode::fullScans, 500, dir.path(), prefs, metadata);
    std::printf("import 10000 into 100000: without sorter %.3f s, with sorter %.3f s (x%.2f)\n", without, driven,
        driven / without);
    std::printf("  a whole-library scan per notification: %.3f s for 500, about %.1f s for 10000\n", full, full * 20);

    // Sort again: every video is classified anew, one at a time on this thread.
    auto library = libraryOf(dir.filePath(QStringLiteral("resort.json")), 20000);
    Sorter sorter(library.get(), &prefs, &metadata);
    sorter.start();
    QElapsedTimer beat;
    qint64 longestGap = 0;
    QTimer heartbeat;
    heartbeat.setInterval(0);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, beat.nsecsElapsed());
        beat.restart();
    });
    QEventLoop loop;
    QObject::connect(&sorter, &Sorter::idle, &loop, &QEventLoop::quit);
    QElapsedTimer total;
    total.start();
    QElapsedTimer call;
    call.start();
    sorter.resortAll(); // clears the dates and notifies once; the loop then runs by itself
    const double callMs = double(call.nsecsElapsed()) / 1e6;
    beat.start();
    heartbeat.start();
    loop.exec();
    std::printf("sort again 20000 videos: %.3f s in all; the call itself %.2f ms, then the event loop waited at "
                "most %.2f ms\n",
        double(total.nsecsElapsed()) / 1e9, callMs, double(longestGap) / 1e6);
    return 0;
}
