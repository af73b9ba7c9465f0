/*
 * Checks that LibraryCounts, kept up from the library's notices, agrees with a fresh count. One
 * test makes 400 seeded random changes and compares after each step. The other test checks which
 * change signals each single change emits. init gives every test a new Library in the temporary
 * folder, with its save delay and ceiling set to an hour, and cleanup destroys it.
 */
#include "app/LibraryCounts.h"
#include "core/Link.h"
#include "data/Library.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// The counts are kept from the library's notices, never by counting again; after any sequence of
// changes they must say what counting the library afresh says.
class TestLibraryCounts : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Library> m_library;

    // Gives the new video's id, or an empty string when the add result carries no video.
    QString add(const QString &url)
    {
        const AddResult added = m_library->add(*Link::parse(url));
        return added.video ? added.video->id : QString();
    }

    // What a new LibraryCounts, which counts the whole library at once, says.
    static void compareWithFresh(const LibraryCounts &kept, Library &library, const QByteArray &where)
    {
        // Built after the changes, so it counts the library as it stands now.
        const LibraryCounts fresh(&library);
        QVERIFY2(kept.total() == fresh.total(), where.constData());
        QVERIFY2(kept.categories() == fresh.categories(), where.constData());
        QVERIFY2(kept.sources() == fresh.sources(), where.constData());
        // Adds 1 to both sides because qFuzzyCompare cannot compare values at or near zero, and an
        // empty library totals 0.
        QVERIFY2(qFuzzyCompare(1 + kept.totalDuration(), 1 + fresh.totalDuration()), where.constData());
        // Folder counts are checked against the library's own list of videos in each folder.
        for (const auto &folder : library.folders())
            QVERIFY2(kept.folder(folder->id) == int(library.videosIn(folder.get()).size()), where.constData());
    }

private Q_SLOTS:
    void init()
    {
        m_library = std::make_unique<Library>(m_dir.filePath(QStringLiteral("library.json")));
        m_library->setSaveDelay(1h);
        m_library->setSaveCeiling(1h);
    }

    void cleanup() { m_library.reset(); }

    void randomChangesKeepTheCountsOfAFreshCount()
    {
        LibraryCounts counts(m_library.get());
        const QStringList categories{QStringLiteral("editing"), QStringLiteral("sound"), QStringLiteral("custom:Свадьбы"),
                                     QStringLiteral("travel")};
        const QStringList hosts{QStringLiteral("https://vimeo.com/%1"), QStringLiteral("https://www.youtube.com/watch?v=a%1bcdefghi"),
                                QStringLiteral("https://www.tiktok.com/@someone/video/7%1")};
        QStringList folders;
        for (const QString &name : {QStringLiteral("Один"), QStringLiteral("Два")})
            folders << m_library->createFolder(name)->id;
        std::vector<Library::Removed> taken;

        // Fixed seed, so a failing run repeats the same steps and the step in `where` can be
        // replayed.
        QRandomGenerator random(20261217);
        int serial = 0;
        for (int step = 0; step < 400; ++step) {
            const auto &videos = m_library->videos();
            const QString someId = videos.empty() ? QString() : videos[random.bounded(int(videos.size()))]->id;
            // Below four videos only adds happen, so every other kind gets a real id in someId.
            const int kind = videos.size() < 4 ? 0 : random.bounded(8);
            QByteArray where = "step " + QByteArray::number(step) + " kind " + QByteArray::number(kind);
            switch (kind) {
            case 0:
                add(hosts[random.bounded(hosts.size())].arg(1000 + serial++));
                break;
            case 1:
                m_library->setCategory(someId, categories[random.bounded(categories.size())]);
                break;
            case 2:
                m_library->toggleFolder(someId, folders[random.bounded(folders.size())]);
                break;
            case 3:
                m_library->edit(someId, VideoField::shape, [&](Video &video) {
                    // About one edit in three clears the duration; the others set 0.0 to 499.9 in
                    // tenths.
                    video.duration = random.bounded(3) == 0 ? std::nullopt : std::optional<double>(random.bounded(5000) / 10.0);
                });
                break;
            case 4: {
                auto removed = m_library->takeVideos({someId});
                // Removed records are kept so that case 5 can put them back, most recent first.
                std::move(removed.begin(), removed.end(), std::back_inserter(taken));
                break;
            }
            case 5:
                if (!taken.empty()) {
                    std::vector<Library::Removed> back;
                    back.push_back(std::move(taken.back()));
                    taken.pop_back();
                    m_library->restoreVideos(std::move(back));
                }
                break;
            case 6: {
                // Several changes told as one notice.
                Library::Batch batch(*m_library);
                // The batch holds an add, a category change and a deletion of someId together. The
                // deleted video is not kept in `taken`, so it is gone for good.
                add(hosts[0].arg(1000 + serial++));
                m_library->setCategory(someId, categories[0]);
                m_library->deleteVideos({someId});
                break;
            }
            case 7:
                // Roughly one kind-7 step in twenty deletes the last folder, and only while more
                // than one is left. Otherwise it sends a change notice for an unchanged link,
                // which must leave the counts as they are.
                if (random.bounded(20) == 0 && folders.size() > 1)
                    m_library->deleteFolder(folders.takeLast());
                else
                    m_library->changed(m_library->editable(m_library->byId(someId)), VideoField::link);
                break;
            }
            compareWithFresh(counts, *m_library, where);
            // Stops at the first step that disagrees, so its `where` text names the step that
            // broke.
            if (QTest::currentTestFailed())
                return;
        }
        // Shows that the random run really grew the library and did not stay near empty.
        QVERIFY(counts.total() > 10);
    }

    // Listeners are told what moved: the duration only when it changed, the sources only when
    // one came or went.
    void signalsSayWhatMoved()
    {
        LibraryCounts counts(m_library.get());
        QSignalSpy any(&counts, &LibraryCounts::countsChanged);
        QSignalSpy duration(&counts, &LibraryCounts::durationChanged);
        QSignalSpy sources(&counts, &LibraryCounts::sourcesChanged);

        const QString first = add(QStringLiteral("https://vimeo.com/1"));
        QCOMPARE(any.size(), 1);
        // A first Vimeo video brings a new source; it has no duration yet, so durationChanged
        // stays silent.
        QCOMPARE(sources.size(), 1);
        QCOMPARE(duration.size(), 0);

        add(QStringLiteral("https://vimeo.com/2"));
        QCOMPARE(any.size(), 2);
        // A second Vimeo video changes the total but not the set of sources.
        QCOMPARE(sources.size(), 1);

        m_library->edit(first, VideoField::shape, [](Video &video) { video.duration = 61.5; });
        QCOMPARE(duration.size(), 1);
        QCOMPARE(counts.totalDuration(), 61.5);
        // A note touches neither the duration nor the sources.
        m_library->setNote(first, QStringLiteral("заметка"));
        QCOMPARE(duration.size(), 1);
        QCOMPARE(sources.size(), 1);

        m_library->deleteVideos({first});
        QCOMPARE(duration.size(), 2);
        QCOMPARE(counts.totalDuration(), 0.0);
        // The 61.5 seconds leave with the video, but vimeo.com/2 keeps the source alive.
        QCOMPARE(sources.size(), 1);
        QCOMPARE(counts.total(), 1);
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestLibraryCounts)
#include "tst_librarycounts.moc"
