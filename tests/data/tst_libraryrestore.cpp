#include "core/Link.h"
#include "data/Library.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList idsOf(const Library &library)
{
    QStringList ids;
    for (const auto &video : library.videos())
        ids << video->id;
    return ids;
}

} // namespace

// Taking videos out for an undo and putting them back: the records as they were, at their places
// however the list changed meanwhile, without folders that are gone and without a second copy of
// a link that came back another way.
class TestLibraryRestore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Library> m_library;
    QStringList m_ids; // newest first, as the library lists them
    int m_run = 0;

    QString add(const QString &url) { return m_library->add(*Link::parse(url), AddOptions{.select = false}).video->id; }

private Q_SLOTS:
    void init()
    {
        m_library = std::make_unique<Library>(m_dir.filePath(QStringLiteral("library%1.json").arg(++m_run)));
        m_ids.clear();
        for (int i = 1; i <= 5; ++i)
            m_ids.prepend(add(QStringLiteral("https://vimeo.com/%1").arg(i)));
    }

    void takeGivesPlacesAndCopies()
    {
        m_library->setNote(m_ids[3], QStringLiteral("заметка"));
        QSignalSpy removed(m_library.get(), &Library::videosRemoved);
        const auto taken = m_library->takeVideos({m_ids[3], m_ids[1], QStringLiteral("nobody")});
        QCOMPARE(int(taken.size()), 2);
        QCOMPARE(taken[0].index, 1);
        QCOMPARE(taken[0].video.id, m_ids[1]);
        QCOMPARE(taken[1].index, 3);
        QCOMPARE(taken[1].video.note, QStringLiteral("заметка"));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(idsOf(*m_library), (QStringList{m_ids[0], m_ids[2], m_ids[4]}));
    }

    // Put back in any order, they stand where they stood; told once, as an insertion.
    void restoreKeepsTheOrder()
    {
        const QByteArray before = m_library->encode();
        auto taken = m_library->takeVideos({m_ids[0], m_ids[2], m_ids[4]});
        std::reverse(taken.begin(), taken.end());
        QSignalSpy inserted(m_library.get(), &Library::videosInserted);
        QSignalSpy reset(m_library.get(), &Library::libraryReset);
        QCOMPARE(m_library->restoreVideos(std::move(taken)), 3);
        QCOMPARE(idsOf(*m_library), m_ids);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(m_library->encode(), before);
    }

    // A video added since (the newest) does not shift the others off their places.
    void restoreAfterTheListChanged()
    {
        auto taken = m_library->takeVideos({m_ids[1], m_ids[4]});
        const QString newest = add(QStringLiteral("https://vimeo.com/99"));
        m_library->restoreVideos(std::move(taken));
        QCOMPARE(idsOf(*m_library), QStringList{newest} + m_ids);
    }

    void restoreLeavesGoneFoldersAndKnownLinks()
    {
        const QString kept = m_library->createFolder(QStringLiteral("Горы"))->id;
        const QString dropped = m_library->createFolder(QStringLiteral("Море"))->id;
        m_library->toggleFolder(m_ids[0], kept);
        m_library->toggleFolder(m_ids[0], dropped);
        auto taken = m_library->takeVideos({m_ids[0], m_ids[1]});
        m_library->deleteFolder(dropped);
        // The second one's link was saved again meanwhile: it is there already.
        const QString again = add(QStringLiteral("https://vimeo.com/4"));
        QCOMPARE(m_library->restoreVideos(std::move(taken)), 1);
        QCOMPARE(m_library->byId(m_ids[0])->folderIds, QStringList{kept});
        QVERIFY(!m_library->byId(m_ids[1]));
        QVERIFY(m_library->byId(again));
        QCOMPARE(int(m_library->videos().size()), 5);
    }
};

QTEST_MAIN(TestLibraryRestore)
#include "tst_libraryrestore.moc"
