// The add sheet with a text of a thousand links, in the whole window over a library of 50,000
// videos, as a user meets it:
//  1. Opening: the text handed to the window (as Ctrl+Shift+V hands it), until the first frame
//     that shows the list; and the longest time the UI thread was busy in one go from the hand-
//     over until every row's preview has come back (a local server answers each at once, with
//     nothing).
//  2. Saving all thousand at once: the UI-thread time of the save (every listener included),
//     the longest block until the file on disk holds 51,000 videos, and how long that took.
// Headless (QT_QPA_PLATFORM=offscreen unless set). Nothing reaches the network.
#include "BlockMeter.h"
#include "add/AddSheetModel.h"
#include "add/BulkAddModel.h"
#include "core/LinkParser.h"
#include "data/Library.h"
#include "data/Prefs.h"
#include "services/metadata/MetadataService.h"
#include "services/sorting/Sorter.h"
#include "services/web/RerouteNetwork.h"
#include "shell/AddRequests.h"
#include "support/FixtureServer.h"
#include "support/WindowFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <ctime>

namespace {

void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

int videosOnDisk(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return int(file.readAll().count("\"canonicalKey\""));
}

// A library file of `count` web videos with titles, so the sorter has nothing to fetch.
bool makeLibraryFile(const QString &path, int count)
{
    Library library(path);
    {
        Library::Batch batch(library);
        AddOptions options;
        options.select = false;
        for (int i = 0; i < count; ++i) {
            Library::PreparedAdd prepared
                = Library::prepareAdd(*Link::parse(QStringLiteral("https://example.com/watch/%1").arg(i)), options);
            prepared.video->title = QStringLiteral("Видео номер %1").arg(i);
            prepared.video->metadataState = MetadataState::ready;
            prepared.video->categoryName = QStringLiteral("other");
            library.add(std::move(prepared), false);
        }
    }
    library.flush();
    return videosOnDisk(path) == count;
}

// A chat's worth of links, one a line with a word or two around it: Dailymotion, Vimeo and web
// pages. (No YouTube: its links come with a thumbnail address, which the library's cards would
// fetch from the network.)
QString chatText(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        switch (i % 3) {
        case 0: lines << QStringLiteral("смотри https://www.dailymotion.com/video/x%1?playlist=x6hynp").arg(i); break;
        case 1: lines << QStringLiteral("https://vimeo.com/%1 — свет").arg(900000 + i); break;
        default: lines << QStringLiteral("статья: https://blog.example.org/post/%1.").arg(i);
        }
    }
    return lines.join(u'\n');
}

QQuickItem *shown(WindowFixture &window, const QString &name)
{
    for (QQuickItem *item : window.items(name))
        if (item->isVisible())
            return item;
    return nullptr;
}

void openAndSave()
{
    std::printf("The add sheet with 1,000 links over a library of 50,000\n");
    QTemporaryDir dir;
    const QString libraryPath = dir.filePath(QStringLiteral("kavrel-library.json"));
    if (!makeLibraryFile(libraryPath, 50'000)) {
        std::printf("  could not prepare the library\n");
        return;
    }
    FixtureServer server;
    RerouteNetwork network(QStringLiteral("127.0.0.1"), server.port());
    WindowFixture::Options options;
    options.folder = dir.path();
    options.library = libraryPath;
    WindowFixture window(options);
    window.prefs()->setNearby(false);
    window.services()->setMetadata(std::make_unique<MetadataService>(&network));
    // The sorter as the program runs it, fetching from the local server too.
    Sorter sorter(window.library(), window.prefs(), window.services()->metadata());
    window.services()->setSorter(&sorter);
    sorter.start();
    if (!window.open(QSize(1280, 800))) {
        std::printf("  the window did not open\n");
        return;
    }
    window.library()->setSaveDelay(std::chrono::milliseconds(400));
    settle(500);
    QQuickWindow *quick = window.window();
    auto *requests = window.find(QStringLiteral("shell"))->findChild<AddRequests *>();
    bool drawn = false;
    QObject::connect(quick, &QQuickWindow::frameSwapped, quick, [&] { drawn = true; });
    const QString text = chatText(1000);

    // The links found in the text, the part of the opening that grows with the text.
    {
        const double cpuStart = threadCpuMs();
        const BulkAddModel::Found found = BulkAddModel::extract(text);
        std::printf("  finding the %lld links in the text: %.1f ms CPU\n", qlonglong(found.links.size()),
            threadCpuMs() - cpuStart);
    }

    // 0. The one-link sheet, for comparison: the first opening makes the sheet's parts.
    BlockMeter meter;
    meter.start();
    QElapsedTimer clock;
    clock.start();
    requests->push(QStringLiteral("https://vimeo.com/900000000"));
    double oneFrameMs = -1;
    for (QQuickItem *field = nullptr; clock.elapsed() < 20'000 && oneFrameMs < 0;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!field && (field = shown(window, QStringLiteral("addLinkField"))))
            drawn = false;
        if (field && drawn)
            oneFrameMs = double(clock.nsecsElapsed()) / 1e6;
    }
    settle(1000);
    meter.stop();
    std::printf("  one link (the first sheet opened): first frame after %.0f ms, longest UI-thread block %.1f ms\n",
        oneFrameMs, meter.longestMs());
    if (QQuickItem *sheet = shown(window, QStringLiteral("addSheet"))) {
        QQmlExpression close(qmlContext(sheet), sheet, QStringLiteral("answer.resolve(undefined)"));
        close.evaluate();
    }
    while (shown(window, QStringLiteral("addSheet")) && clock.elapsed() < 30'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    settle(1000);

    // 1. Opening.
    meter.start();
    clock.restart();
    requests->push(text);
    double firstFrameMs = -1;
    QQuickItem *list = nullptr;
    while (clock.elapsed() < 20'000 && firstFrameMs < 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!list && (list = shown(window, QStringLiteral("addBulkList"))))
            drawn = false;
        if (list && drawn)
            firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
    }
    QQuickItem *sheet = shown(window, QStringLiteral("addSheet"));
    auto *model = sheet ? sheet->property("model").value<AddSheetModel *>() : nullptr;
    if (!model || !model->listMode()) {
        std::printf("  the list did not open\n");
        return;
    }
    BulkAddModel *bulk = model->bulk();
    while (clock.elapsed() < 120'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        bool loading = false;
        for (int row = 0; row < bulk->count() && !loading; ++row)
            loading = bulk->data(bulk->index(row), BulkAddModel::LoadingRole).toBool();
        if (!loading)
            break;
        QThread::msleep(1);
    }
    const double previewsMs = double(clock.nsecsElapsed()) / 1e6;
    meter.stop();
    std::printf("  rows: %d, checked: %d\n", bulk->count(), bulk->checkedCount());
    std::printf("  first frame showing the list: %.0f ms after the hand-over\n", firstFrameMs);
    std::printf(
        "  every preview back after %.0f ms (%lld requests)\n", previewsMs, qlonglong(server.requests().size()));
    std::printf(
        "  longest UI-thread block from the hand-over to the last preview: %.1f ms (goal <= 50)\n", meter.longestMs());

    // 2. Saving.
    settle(300);
    meter.start();
    clock.restart();
    const double cpuStart = threadCpuMs();
    model->save();
    const double saveMs = double(clock.nsecsElapsed()) / 1e6;
    const double saveCpuMs = threadCpuMs() - cpuStart;
    while (clock.elapsed() < 120'000 && videosOnDisk(libraryPath) < 51'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(5);
    }
    const double onDiskMs = double(clock.nsecsElapsed()) / 1e6;
    settle(300);
    meter.stop();
    std::printf("  save of 1,000: %.1f ms on the UI thread (%.1f ms CPU), %zu videos in the library\n", saveMs,
        saveCpuMs, window.library()->videos().size());
    std::printf("  on disk (%d videos) after %.0f ms (400 ms of it the wait after a change)\n",
        videosOnDisk(libraryPath), onDiskMs);
    std::printf(
        "  longest UI-thread block from the save to the file written: %.1f ms (goal <= 50)\n", meter.longestMs());
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    openAndSave();
    return 0;
}
