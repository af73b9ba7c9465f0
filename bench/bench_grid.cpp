// The masonry grid with 5,000 and 20,000 cards: opens it, scrolls through it frame by frame and
// reports the delegates made (in all, and after the pool is warm) and the time per frame (polish,
// synchronisation and rendering of the scene graph), beside the same scroll with a trivial
// Rectangle+Text delegate. Runs headless: QT_QPA_PLATFORM=offscreen, one thread (basic loop).
#include "app/Nav.h"
#include "data/Library.h"
#include "library/MasonryView.h"
#include "library/VideoListModel.h"
#include "widgets/DiskImage.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

// The registration function of the Kavrel QML module; main calls it before any component is
// loaded, so that "import Kavrel" resolves.
void qml_register_types_Kavrel();

namespace {

// Cards share 60 pictures: pictureLink takes i modulo 60, so card 61 shows picture 1.
constexpr int kPictures = 60;

QString pictureLink(int i) { return QStringLiteral("https://bench.invalid/thumb/%1.jpg").arg(i % kPictures); }

// Pictures already in the cache, so the run never touches the network.
void cachePictures()
{
    // Each picture is written into DiskImage's folder under the name DiskImage derives from its
    // link. Hues step by 6 degrees, so the 60 pictures span 0 to 354.
    const QString folder = DiskImage::instance()->folder();
    for (int i = 0; i < kPictures; ++i) {
        QImage picture(480, 270, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(i * 6 % 360, 120, 200));
        picture.save(folder + u'/' + DiskImage::name(pictureLink(i)), "JPG");
    }
}

std::unique_ptr<Library> makeLibrary(const QString &path, int count)
{
    auto library = std::make_unique<Library>(path);
    // A one-hour save delay keeps the library from writing its file during the run.
    library->setSaveDelay(std::chrono::hours(1));
    // Prepending from count-1 down to 0 leaves video 0 first. Aspect ratios run from 0.75 to 1.74
    // (i = 3: 111 % 100 = 11, giving 0.86), durations from 30 to 929 s, and one video in seven is
    // a favourite.
    for (int i = count - 1; i >= 0; --i) {
        VideoInit init;
        init.title = QStringLiteral("Видео номер %1 — как сделать плавный переход").arg(i);
        init.author = QStringLiteral("Автор %1").arg(i % 97);
        init.aspectRatio = 0.75 + (i * 37 % 100) / 100.0;
        init.duration = 30.0 + i % 900;
        init.metadataState = MetadataState::ready;
        init.isFavorite = i % 7 == 0;
        library->prepend(std::make_unique<Video>(QStringLiteral("https://www.youtube.com/watch?v=bench%1").arg(i),
                                                 pictureLink(i), std::move(init)));
    }
    // Called once, after all the prepends.
    library->changed();
    return library;
}

struct Run
{
    double p50 = 0;
    double p99 = 0;
    int created = 0;
    int createdSteady = 0;
    int live = 0;
};

// Nearest-lower-rank percentile over a sorted copy, at index p·(n−1) truncated. With the 1,100
// measured frames, p = 0.99 gives 1088.01, so index 1088. The vector must not be empty.
double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[size_t(std::min<double>(v.size() - 1, p * (v.size() - 1)))];
}

Run scroll(QQmlEngine &engine, QQuickWindow &window, VideoListModel &model, const QByteArray &qml)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/bench/Grid.qml")));
    // The model is handed in as the required property "videos". If creation fails, the QML errors
    // are printed and the program exits.
    std::unique_ptr<QObject> object(component.createWithInitialProperties({{QStringLiteral("videos"), QVariant::fromValue(&model)}}));
    if (!object) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        std::exit(1);
    }
    auto *root = qobject_cast<QQuickItem *>(object.get());
    // The root is placed under the window's content item so it is rendered. It is detached again
    // before returning, so the next run's root has the window to itself; the object is deleted
    // when the unique_ptr goes out of scope.
    root->setParentItem(window.contentItem());
    auto *flick = root->property("flick").value<QQuickItem *>();
    auto *masonry = root->findChild<MasonryView *>();

    // One frame: wait for the window to render after a change.
    QElapsedTimer frame;
    std::vector<double> times;
    bool swapped = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { swapped = true; });
    // A frame's time runs from the update request until frameSwapped, which includes polish,
    // synchronisation and rendering.
    const auto renderOnce = [&] {
        swapped = false;
        frame.start();
        window.update();
        while (!swapped)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return double(frame.nsecsElapsed()) / 1e6;
    };
    renderOnce();
    // Let pictures arrive from the cache before measuring.
    for (int i = 0; i < 40; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        renderOnce();
    }

    // maxY is the scroll range. With a content height of 200,800 px, the range is 200,000 px;
    // 200,000 / 1200 ≈ 166 px per frame is capped to 40 px, so the run covers 48,000 px. A grid
    // with only 12,000 px of range scrolls 10 px per frame and reaches the bottom.
    const double maxY = std::max(0.0, flick->property("contentHeight").toDouble() - window.height());
    const int frames = 1200;
    const double step = std::min(40.0, maxY / frames); // a steady scroll at up to 40 px per frame
    int warmCreated = 0;
    for (int f = 0; f < frames; ++f) {
        flick->setProperty("contentY", f * step);
        const double ms = renderOnce();
        // The first 100 frames warm the delegate pool. They count toward neither the timings nor
        // "steady made", which is the number of delegates created from frame 100 on.
        if (f == 100)
            warmCreated = masonry->createdCount();
        if (f >= 100)
            times.push_back(ms);
    }
    Run run;
    run.p50 = percentile(times, 0.5);
    run.p99 = percentile(times, 0.99);
    run.created = masonry->createdCount();
    run.createdSteady = masonry->createdCount() - warmCreated;
    run.live = masonry->liveCount();
    root->setParentItem(nullptr);
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    // The basic render loop renders on the GUI thread, so each measured frame holds all of that
    // frame's work in this one thread.
    qputenv("QSG_RENDER_LOOP", "basic");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    qml_register_types_Kavrel();
    cachePictures();

    // The real card grid: VideoCollection with the program's own delegates.
    const QByteArray cards = R"(
import QtQuick
import Kavrel
Item {
    required property VideoListModel videos
    property Item flick: collection.flickable
    width: 1280; height: 800
    VideoCollection { id: collection; anchors.fill: parent; model: parent.videos }
})";
    // The same MasonryView with the same viewport bindings and cache buffer, but a plain
    // Rectangle+Text delegate, isolating the cost of the card delegate itself.
    const QByteArray trivial = R"(
import QtQuick
import Kavrel
Item {
    id: root
    required property VideoListModel videos
    property Item flick: flick
    width: 1280; height: 800
    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: grid.height
        MasonryView {
            id: grid
            x: 24; width: flick.width - 48; height: grid.contentHeight
            model: root.videos; spacing: 16; captionHeight: 62
            viewportY: flick.contentY; viewportHeight: flick.height; cacheBuffer: 400
            delegate: Rectangle {
                required property string title
                color: "#e0e0e0"; radius: 12
                Text { anchors.bottom: parent.bottom; width: parent.width; text: parent.title; elide: Text.ElideRight }
            }
        }
    }
})";

    QTemporaryDir dir;
    std::printf("%-8s %-8s %10s %10s %10s %12s %8s\n", "cards", "delegate", "p50 ms", "p99 ms", "created",
                "steady made", "live");
    // Each size gets a fresh library, engine and window. Both delegates scroll the same model in
    // the same window, one after the other.
    for (const int count : {5000, 20000}) {
        auto library = makeLibrary(dir.filePath(QStringLiteral("lib%1.json").arg(count)), count);
        Nav nav;
        VideoListModel model;
        model.setLibrary(library.get());
        model.setNav(&nav);
        QQmlEngine engine;
        QQuickWindow window;
        window.resize(1280, 800);
        window.show();
        QElapsedTimer open;
        open.start();
        const Run real = scroll(engine, window, model, cards);
        const Run plain = scroll(engine, window, model, trivial);
        std::printf("%-8d %-8s %10.2f %10.2f %10d %12d %8d\n", count, "card", real.p50, real.p99, real.created,
                    real.createdSteady, real.live);
        std::printf("%-8d %-8s %10.2f %10.2f %10d %12d %8d\n", count, "trivial", plain.p50, plain.p99, plain.created,
                    plain.createdSteady, plain.live);
        // A ratio above 1 means a card frame costs more than a trivial one, by that factor.
        std::printf("%-8d ratio    %10.2f %10.2f   (card / trivial)\n", count, real.p50 / plain.p50, real.p99 / plain.p99);
    }
    return 0;
}
