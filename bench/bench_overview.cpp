// The folders overview at 50,000 videos: what one full count costs, and what the window pays for
// the changes it follows (a favourite mark, a burst of marks in one turn, and a title fetched,
// which the overview lets pass).
#include "app/AppServices.h"
#include "folders/OverviewModel.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

// Runs the work `runs` times, timing each run on the steady clock, and returns the middle value of
// the sorted times. One slow run, such as a page fault or a scheduler pause, therefore does not
// move the result. With 15 runs it is the 8th fastest, at index 7.
double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    // For an even count this picks the upper of the two middle times, not their mean.
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::unique_ptr<Prefs> prefs(Prefs::load(dir.filePath(QStringLiteral("settings.ini"))));
    Library library(dir.filePath(QStringLiteral("kavrel-library.json")));
    // With the save delay set to an hour, a delayed save of the library lies well beyond the few
    // seconds of measuring.
    library.setSaveDelay(std::chrono::hours(1));
    // There are eight category keys, one of them custom. Video i takes keys[i % 8], so the 50,000
    // videos fall evenly into 6,250 per category.
    const QStringList keys{"sound", "travel", "editing", "color", "food", "sport", "custom:Свадьбы", "tech"};
    for (int i = 0; i < 12; ++i)
        library.createFolder(QStringLiteral("Папка %1").arg(i), QStringLiteral("folder"), QStringLiteral("F%1").arg(i));
    const int count = 50000;
    // Every 7th video is a favourite (i = 0, 7, 14, …, giving 7,143 in all). Every 5th goes into
    // folder F(i % 12), giving 10,000 filed videos. Every even one is watched. createdAt steps
    // back one minute per video.
    for (int i = 0; i < count; ++i) {
        const auto link = Link::parse(QStringLiteral("https://www.youtube.com/watch?v=v%1").arg(i));
        AddOptions options{.category = keys[i % keys.size()], .favorite = i % 7 == 0};
        if (i % 5 == 0)
            options.folderIds = {QStringLiteral("F%1").arg(i % 12)};
        auto prepared = Library::prepareAdd(*link, options);
        prepared.video->createdAt = nowUtc() - std::chrono::minutes(i);
        prepared.video->isWatched = i % 2 == 0;
        library.insertByCreation(std::move(prepared.video));
    }
    Nav nav;
    AppServices services(prefs.get(), &library, &nav);
    OverviewModel overview;
    overview.setServices(&services);

    const int runs = 15;
    // Each run here is a full count over all 50,000 videos, and the following rows are measured
    // against this baseline.
    const double full = medianMs(runs, [&] { overview.refresh(); });
    // This is the video in the middle of the library's list, at index 25,000. The single-mark,
    // title and hidden runs all change this one video.
    const QString middle = library.videos()[size_t(count / 2)]->id;
    bool on = false;
    // `on` flips on every run, so the runs alternate between marking and unmarking and each one is
    // a real change. processEvents lets the overview's count for that change run inside the timed
    // span.
    const double mark = medianMs(runs, [&] {
        library.setFavorite(middle, on = !on);
        QCoreApplication::processEvents();
    });
    // Sets 200 videos, at indexes 0, 97, …, 19,303, to the same value in one turn, then runs a
    // single processEvents. All the marks are therefore counted together.
    const double burst = medianMs(runs, [&] {
        on = !on;
        for (int i = 0; i < 200; ++i)
            library.setFavorite(library.videos()[size_t(i * 97)]->id, on);
        QCoreApplication::processEvents();
    });
    int serial = 0;
    // serial makes each new title differ from the last, so every edit is a change. Since the
    // overview lets title changes pass, this row times the edit and the event turn alone.
    const double title = medianMs(runs, [&] {
        library.edit(middle, VideoField::title, [&](Video &v) { v.title = QStringLiteral("t%1").arg(++serial); });
        QCoreApplication::processEvents();
    });
    // With the overview inactive, the same single favourite flip shows what a hidden tab pays.
    overview.setActive(false);
    const double hidden = medianMs(runs, [&] {
        library.setFavorite(middle, on = !on);
        QCoreApplication::processEvents();
    });

    // The category count is a qsizetype, printed with %lld.
    std::printf("%d videos, %d folders, %lld categories\n", count, 12, qsizetype(keys.size()));
    std::printf("  one full count of the overview           %7.2f ms\n", full);
    std::printf("  a favourite mark, counted on the next turn %5.2f ms\n", mark);
    std::printf("  200 marks in one turn (counted once)     %7.2f ms\n", burst);
    std::printf("  a title fetched (let pass)               %7.3f ms\n", title);
    std::printf("  a favourite mark while the tab is hidden %7.3f ms\n", hidden);
    return 0;
}
