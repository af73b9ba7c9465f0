// The statistics sheet at 50,000 videos: what one count costs beside a bare walk over the same
// videos, and what the open sheet pays for a watched mark (counted again on the next turn).
#include "app/AppServices.h"
#include "app/LibraryCounts.h"
#include "app/LibraryStats.h"
#include "settings/StatsModel.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

// Runs the work `runs` times, timing each run on the steady clock in milliseconds, then sorts the
// times and takes the one at index size/2. With 21 runs that is index 10, the true median, so a
// few runs slowed by the machine do not move the figure.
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Prefs::load hands back a pointer that the unique_ptr then owns.
    std::unique_ptr<Prefs> prefs(Prefs::load(dir.filePath(QStringLiteral("settings.ini"))));
    Library library(dir.filePath(QStringLiteral("kavrel-library.json")));
    library.setSaveDelay(std::chrono::hours(1));
    QStringList keys{"sound", "travel", "editing", "color", "food", "sport", "tech", "humor", "people", "cinema",
        "style", "animals", "games", "ai"};
    for (int i = 0; i < 8; ++i)
        keys.append(QStringLiteral("custom:Своя %1").arg(i));
    const QStringList hosts{"https://www.youtube.com/watch?v=v", "https://vimeo.com/",
        "https://www.tiktok.com/@a/video/", "https://example.org/clip/", "https://vk.com/video-1_"};
    const int count = 50000;
    // Each video takes its host from i % 5, its category from i % 22, a creation time 3·i minutes
    // back, and is watched when i % 3 == 0. For example, i = 7 gives tiktok.com/@a/video/1007 in
    // "humor", made 21 minutes ago and not watched.
    for (int i = 0; i < count; ++i) {
        const auto link = Link::parse(hosts[i % hosts.size()] + QString::number(1000 + i));
        auto prepared = Library::prepareAdd(*link, AddOptions{.category = keys[i % keys.size()], .select = false});
        prepared.video->createdAt = nowUtc() - std::chrono::minutes(i * 3);
        prepared.video->isWatched = i % 3 == 0;
        library.insertByCreation(std::move(prepared.video));
    }
    Nav nav;
    AppServices services(prefs.get(), &library, &nav);
    StatsModel model;
    model.setServices(&services);

    const int runs = 21;
    const DateTime now = nowUtc();
    int sink = 0;
    // The baseline reads the same three fields per video that a count plausibly needs, and does
    // nothing else.
    const double walk = medianMs(runs, [&] {
        for (const auto &video : library.videos())
            sink += int(video->isWatched) + int(video->source) + int(video->createdAt > now);
    });
    const double figures = medianMs(runs, [&] { sink += LibraryStats::count(library, *services.counts(), now).week; });
    const QString middle = library.videos()[size_t(count / 2)]->id;
    // The mark flips on every run, so each of the 21 calls really changes the video rather than
    // setting a value it already holds.
    bool on = false;
    const double mark = medianMs(runs, [&] {
        library.setWatched(middle, on = !on);
        // Runs the event loop once, so the recount that the open sheet posts for the next turn is
        // included in the time.
        QCoreApplication::processEvents();
    });

    std::printf("%d videos, %lld categories, %lld sources (sink %d)\n", count, qsizetype(keys.size()),
        qsizetype(hosts.size()), sink % 2);
    std::printf("  a bare walk over the videos               %7.2f ms\n", walk);
    // The 1e-6 floor keeps the ratio finite if the walk measures as zero.
    std::printf("  one count of the statistics               %7.2f ms  (%.1fx the walk)\n", figures,
        figures / std::max(walk, 1e-6));
    std::printf("  a watched mark, counted on the next turn  %7.2f ms\n", mark);
    return 0;
}
