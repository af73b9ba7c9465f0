// Saving a folder's rules at 50,000 videos: the pass that files every video by every folder's rules
// runs on the window's thread, a slice at a time. What it costs in all, and the longest the window
// waits for it (the longest gap between two turns of the event loop while it runs), with nothing
// listening and with the overview listening.
#include "app/AppServices.h"
#include "folders/FolderEditorModel.h"
#include "folders/OverviewModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

struct Pass
{
    double totalMs = 0;
    double longestMs = 0;
    int filed = 0;
};

// Saves a new folder with the rule and waits until its pass has filed the `expected` videos.
Pass saveFolder(
    AppServices &services, const QString &name, const QString &words, const QStringList &categories, int expected)
{
    Library &library = *services.library();
    FolderEditorModel editor;
    editor.setServices(&services);
    editor.setName(name);
    editor.setWords(words);
    for (const QString &category : categories)
        editor.toggleCategory(category);

    Pass pass;
    QElapsedTimer total;
    QElapsedTimer gap;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        pass.longestMs = std::max(pass.longestMs, gap.nsecsElapsed() / 1e6);
        gap.restart();
    });
    total.start();
    gap.start();
    editor.save(); // the first slice runs here
    pass.longestMs = gap.nsecsElapsed() / 1e6;
    gap.restart();
    tick.start();
    const Folder *folder = library.folders().back().get();
    while ((pass.filed = int(library.videosIn(folder).size())) < expected && total.elapsed() < 60000)
        QCoreApplication::processEvents();
    pass.totalMs = total.nsecsElapsed() / 1e6;
    return pass;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::unique_ptr<Prefs> prefs(Prefs::load(dir.filePath(QStringLiteral("settings.ini"))));
    Library library(dir.filePath(QStringLiteral("kavrel-library.json")));
    library.setSaveDelay(std::chrono::hours(1));
    // The periodic write's snapshot is the library's own cost (bench_store); it is kept out here.
    library.setSaveCeiling(std::chrono::hours(1));
    const QStringList keys{"sound", "travel", "editing", "color", "food", "sport", "tech", "humor"};
    for (int i = 0; i < 12; ++i) {
        Folder *folder = library.createFolder(QStringLiteral("Папка %1").arg(i));
        folder->autoKeywords = {QStringLiteral("слово%1").arg(i), QStringLiteral("Word %1").arg(i)};
    }
    const int count = 50000;
    for (int i = 0; i < count; ++i) {
        const auto link = Link::parse(QStringLiteral("https://www.youtube.com/watch?v=v%1").arg(i));
        AddOptions options;
        options.category = keys[i % keys.size()];
        auto prepared = Library::prepareAdd(*link, options);
        prepared.video->title = i % 10 == 0 ? QStringLiteral("Плавный переход %1").arg(i)
                                            : QStringLiteral("Ролик про всё подряд номер %1").arg(i);
        prepared.video->author = QStringLiteral("Канал %1").arg(i % 300);
        prepared.video->createdAt = nowUtc() - std::chrono::minutes(i);
        library.insertByCreation(std::move(prepared.video));
    }
    Nav nav;
    AppServices services(prefs.get(), &library, &nav);

    const Pass cold
        = saveFolder(services, QStringLiteral("Переходы"), QStringLiteral("переход, glitch"), {}, count / 10);
    const Pass warm = saveFolder(services, QStringLiteral("Музыка"), QString(), {QStringLiteral("sound")}, count / 8);
    OverviewModel overview;
    overview.setServices(&services);
    const Pass watched = saveFolder(
        services, QStringLiteral("Техника"), QStringLiteral("техника"), {QStringLiteral("tech")}, count / 8);

    std::printf("%d videos, 12 folders with word rules, then a new folder saved\n", count);
    std::printf("  words, search texts not yet made     all %8.1f ms, longest wait %6.1f ms, filed %d\n", cold.totalMs,
        cold.longestMs, cold.filed);
    std::printf("  a category                           all %8.1f ms, longest wait %6.1f ms, filed %d\n", warm.totalMs,
        warm.longestMs, warm.filed);
    std::printf("  words and a category, overview shown all %8.1f ms, longest wait %6.1f ms, filed %d\n",
        watched.totalMs, watched.longestMs, watched.filed);
    return 0;
}
