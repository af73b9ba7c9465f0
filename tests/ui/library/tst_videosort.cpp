#include "data/Video.h"
#include "library/VideoSort.h"

#include <QTest>

// The four orders of a list of videos, on a small library that holds their edge cases: titles
// that begin with a digit, a Latin letter in either case and a Cyrillic letter (with ё, which
// comes after я by code unit), a video without a title, equal and missing durations.
class TestVideoSort : public QObject
{
    Q_OBJECT

    std::vector<std::unique_ptr<Video>> m_videos;

    static QStringList titles(const QList<const Video *> &videos)
    {
        QStringList out;
        for (const Video *video : videos)
            out.append(video->displayTitle());
        return out;
    }

    // Newest first, as the library keeps them.
    QList<const Video *> input() const
    {
        QList<const Video *> out;
        for (const auto &video : m_videos)
            out.append(video.get());
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const DateTime now = nowUtc();
        const auto add = [&](const char *url, const char *title, std::optional<double> duration, int daysAgo) {
            VideoInit init;
            init.title = QString::fromUtf8(title);
            init.duration = duration;
            init.createdAt = now - std::chrono::hours(24 * daysAgo);
            m_videos.push_back(std::make_unique<Video>(QString::fromUtf8(url), std::nullopt, std::move(init)));
        };
        add("https://vimeo.com/1", "Яблоко", 120, 1);
        add("https://vimeo.com/4", "Banana", 0, 2);
        add("https://vimeo.com/3", "1984", 3600, 3);
        // No title: shown, and sorted, by its host.
        add("https://example.com/clip", "", 45, 4);
        add("https://vimeo.com/2", "apple", std::nullopt, 5);
        add("https://vimeo.com/5", "ёлка", 45, 6);
        QCOMPARE(m_videos[3]->displayTitle(), QStringLiteral("example.com"));
    }

    void orders_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("expected");
        const auto list = [](std::initializer_list<const char *> titles) {
            QStringList out;
            for (const char *title : titles)
                out.append(QString::fromUtf8(title));
            return out;
        };
        QTest::addRow("newest keeps the library's order")
            << "newest" << list({"Яблоко", "Banana", "1984", "example.com", "apple", "ёлка"});
        QTest::addRow("oldest by creation")
            << "oldest" << list({"ёлка", "apple", "example.com", "1984", "Banana", "Яблоко"});
        // Digits, then Latin whatever its case, then Cyrillic; the untitled video by its host.
        QTest::addRow("title by code unit, case ignored")
            << "title" << list({"1984", "apple", "Banana", "example.com", "Яблоко", "ёлка"});
        // Equal durations newest first; no duration counts as 0 and goes last with the zero.
        QTest::addRow("duration longest first, missing last")
            << "duration" << list({"1984", "Яблоко", "example.com", "ёлка", "Banana", "apple"});
    }

    void orders()
    {
        QFETCH(QString, sort);
        QFETCH(QStringList, expected);
        const QList<const Video *> before = input();
        const QList<const Video *> sorted = VideoSort::sortVideos(before, *Prefs::sortFromName(sort));
        QCOMPARE(titles(sorted), expected);
        // A copy: the given list is left as it was.
        QCOMPARE(before, input());
    }

    // The title key is kept from one sort to the next, yet follows every edit of the title: a new
    // string, a change in place, and a cleared title that falls back to the host.
    void titleKeyFollowsEdits()
    {
        VideoInit init;
        init.title = QStringLiteral("Zebra");
        Video video(QStringLiteral("https://example.com/clip"), std::nullopt, std::move(init));
        const auto key = [&] { return VideoSort::keyOf(video, LibrarySort::title).title; };
        QCOMPARE(key(), QStringLiteral("zebra"));
        QCOMPARE(key(), QStringLiteral("zebra"));
        video.title = QStringLiteral("Aardvark");
        QCOMPARE(key(), QStringLiteral("aardvark"));
        video.title[0] = u'Ж';
        QCOMPARE(key(), QStringLiteral("жardvark"));
        video.title.clear();
        QCOMPARE(key(), QStringLiteral("example.com"));
        video.title = QStringLiteral("Zebra");
        QCOMPARE(key(), QStringLiteral("zebra"));
    }
};

QTEST_MAIN(TestVideoSort)
#include "tst_videosort.moc"
