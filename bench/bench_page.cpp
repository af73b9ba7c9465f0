// A folder of 1,000 videos as one web page: how long it takes and how large it is, with every
// picture in the thumbnail cache (1280×720 JPEGs, as the platforms serve them) and with none.
#include "data/HtmlPage.h"
#include "data/Storage.h"
#include "data/Video.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QThreadPool>
#include <chrono>
#include <cstdio>

namespace {

// Times one call of work on the steady clock and returns it in milliseconds. Unlike medianMs it
// makes a single run, so each figure is one sample.
double millisecondsOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A picture with some detail, so it encodes to a realistic size.
QImage picture(int i)
{
    QImage image(1280, 720, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1280, 720);
    // Both end colours turn their hue with i, so neighbouring pictures differ and do not encode
    // alike.
    gradient.setColorAt(0, QColor::fromHsv(i * 37 % 360, 160, 220));
    gradient.setColorAt(1, QColor::fromHsv(i * 53 % 360, 200, 60));
    painter.fillRect(image.rect(), gradient);
    // Draws forty 80×40 boxes placed by i and k. The modulo keeps them inside the image: x < 1200
    // so x + 80 ≤ 1280, and y < 680 so y + 40 ≤ 720.
    for (int k = 0; k < 40; ++k)
        painter.fillRect((i * 97 + k * 131) % 1200, (i * 59 + k * 71) % 680, 80, 40, QColor::fromHsv(k * 9, 120, 200));
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    // Test mode sends QStandardPaths locations to test ones, so folders taken from it during the
    // run are not the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    constexpr int count = 1000;
    std::vector<Video> videos;
    videos.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Each video has its own thumbnail URL, so in the second pass each of the 1,000 has its
        // own cache file.
        const QString thumbnail = QStringLiteral("https://i.vimeocdn.com/video/bench-%1.jpg").arg(i);
        Video video(QStringLiteral("https://vimeo.com/%1").arg(900000 + i), thumbnail);
        video.title = QStringLiteral("Видео номер %1 про море, свет и склейки").arg(i);
        video.author = QStringLiteral("Канал %1").arg(i % 40);
        video.note = QStringLiteral("Свет на 1:24, склейка на 3:%1 — взять для клиента").arg(10 + i % 50);
        video.tags = {QStringLiteral("море"), QStringLiteral("свет")};
        video.duration = 60 + i % 900;
        videos.push_back(std::move(video));
    }

    std::printf("page of %d videos, %d threads\n", count, QThreadPool::globalInstance()->maxThreadCount());
    // The first pass runs with the cache empty. The second runs after every picture is written, so
    // the two rows show what the pictures add to time and size.
    for (const bool withPictures : {false, true}) {
        if (withPictures) {
            const double made = millisecondsOf([&] {
                for (int i = 0; i < count; ++i)
                    picture(i).save(cacheFolder() + u'/' + thumbnailFileName(*videos[size_t(i)].thumbnailUrl), "JPEG", 85);
            });
            std::printf("  (the cache's %d pictures written in %.0f ms)\n", count, made);
        }
        QList<HtmlPage::Card> cards;
        // Copying the cards is timed apart from building the page, because the printout puts the
        // copying on the window's thread.
        const double copied = millisecondsOf([&] {
            for (const Video &video : videos)
                cards.append(HtmlPage::cardOf(video));
        });
        QByteArray page;
        const double built = millisecondsOf([&] { page = HtmlPage::build(QStringLiteral("Для клиента"), cards); });
        // MB counts 1,048,576 bytes, and the per-video figure divides the page's KB by the 1,000
        // videos.
        std::printf("%-16s cards copied on the window's thread %.1f ms; page built %.0f ms; %.2f MB (%.1f KB a video)\n",
                    withPictures ? "with pictures:" : "no pictures:", copied, built, page.size() / 1048576.0,
                    page.size() / 1024.0 / count);
    }
    // Removes the cache folder, and with it the pictures written for the second pass.
    QDir(cacheFolder()).removeRecursively();
    return 0;
}
