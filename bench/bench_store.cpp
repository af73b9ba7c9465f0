// The library's operations at scale: adds into a large library, backup export and import.
#include "core/Link.h"
#include "data/Backup.h"
#include "data/Library.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

namespace {

// Every notification the library sends, whatever its kind.
void countNotifications(Library &library, int &count)
{
    // A single lambda feeds all five signals. It captures the counter by reference, so the counter
    // must outlive the library's connections.
    const auto one = [&count] { ++count; };
    QObject::connect(&library, &Library::videosInserted, one);
    QObject::connect(&library, &Library::videosRemoved, one);
    QObject::connect(&library, &Library::videosChanged, one);
    QObject::connect(&library, &Library::foldersChanged, one);
    QObject::connect(&library, &Library::libraryReset, one);
}

double secondsOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The offset shifts the links, titles and creation times together. With offset 0 and 100,000
// videos the links run from vimeo.com/0 to vimeo.com/99999. With offset 200,000 and 10,000 videos
// they run from 200000 to 209999, so the two libraries share no link.
std::unique_ptr<Library> filled(const QString &path, int count, int offset)
{
    auto library = std::make_unique<Library>(path);
    library->setSaveDelay(std::chrono::hours(1));
    Library::Batch batch(*library);
    for (int i = 0; i < count; ++i) {
        VideoInit init;
        init.title = QStringLiteral("Видео номер %1 про море и склейки").arg(offset + i);
        init.tags = {QStringLiteral("море"), QStringLiteral("travel")};
        init.createdAt = nowUtc() - std::chrono::minutes(offset + i);
        library->insertByCreation(std::make_unique<Video>(
            QStringLiteral("https://vimeo.com/%1").arg(offset + i), std::nullopt, std::move(init)));
    }
    library->changed();
    return library;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kavrel-library.json"));

    for (const int size : {0, 100000}) {
        auto library = filled(path, size, 0);
        // The counter is connected only after filling, so the notifications from filling are not
        // included in the count.
        int notifications = 0;
        countNotifications(*library, notifications);
        std::vector<Link> links;
        // The ids are 11-digit and zero-padded, and each link has an extra si query. For example,
        // i = 42 gives watch?v=00000000042&si=x.
        for (int i = 0; i < 10000; ++i)
            links.push_back(*Link::parse(QStringLiteral("https://www.youtube.com/watch?v=%1&si=x").arg(i, 11, 10, QLatin1Char('0'))));
        // The same 10,000 links go into a library of size 0 and then one of 100,000. Comparing the
        // two per-add times shows how add cost grows with library size.
        const double seconds = secondsOf([&] {
            for (const Link &link : links)
                library->add(link, {.select = false});
        });
        std::printf("add 10,000 links into %d videos: %.1f µs per add (%d notifications)\n", size,
                    seconds * 1e6 / 10000, notifications);
    }

    auto source = filled(path, 10000, 200000);
    QByteArray document;
    const double exportSeconds = secondsOf([&] { document = Backup::exportLibrary(*source); });
    std::printf("export 10,000 videos: %.1f ms, %.1f MB\n", exportSeconds * 1e3, document.size() / 1e6);
    // The document is decoded to text once, outside the timed imports, so every import time leaves
    // out that decoding.
    const QString text = QString::fromUtf8(document);

    auto empty = std::make_unique<Library>(path);
    empty->setSaveDelay(std::chrono::hours(1));
    const double intoEmpty = secondsOf([&] { Backup::import(text, *empty); });
    std::printf("import 10,000 into an empty library: %.1f ms\n", intoEmpty * 1e3);
    // The second import uses the same text on the library that already holds every video from the
    // first import.
    const double again = secondsOf([&] { Backup::import(text, *empty); });
    std::printf("import 10,000 into a library that holds them: %.1f ms\n", again * 1e3);

    // The backup's links run from 200000 to 209999 and this library's from 0 to 99999, so all
    // 10,000 imported videos are new.
    auto large = filled(path, 100000, 0);
    int notifications = 0;
    countNotifications(*large, notifications);
    const double intoLarge = secondsOf([&] { Backup::import(text, *large); });
    std::printf("import 10,000 new into 100,000: %.1f ms (%.1f µs per video, %d notifications), vs %.1f ms into "
                "an empty library: ratio %.2f\n",
                intoLarge * 1e3, intoLarge * 1e6 / 10000, notifications, intoEmpty * 1e3, intoLarge / intoEmpty);
    return 0;
}
