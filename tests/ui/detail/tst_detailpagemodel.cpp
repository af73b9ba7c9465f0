/*
 * Runs DetailPageModel's rules against fresh services from ServicesFixture, with no window: each
 * test function sits between openServices in init and closeServices in cleanup, so videos and
 * folders never carry from one test to the next. The age test pins the shared AgeClock and reads
 * the same video through a VideoListModel card and the page's byline. The static helpers
 * isLongText, splitTags, withoutFirst and suggestionsLeft are checked through data rows. Edits go
 * through the page and are read back from the library, including the note's delayed write and the
 * music queue's filtering.
 */
#include "app/AppServices.h"
#include "core/DateTime.h"
#include "core/L10n.h"
#include "detail/DetailPageModel.h"
#include "library/AgeClock.h"
#include "library/VideoListModel.h"
#include "support/ServicesFixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The detail page's rules without a window: what a page does with a description, tags and folders,
// and the age it tells beside the card's.
class TestDetailPageModel : public QObject, ServicesFixture
{
    Q_OBJECT



private Q_SLOTS:
    void initTestCase()
    {
        // Qt's test mode sends the standard locations to test-only directories, so the services
        // never open the user's own data.
        QStandardPaths::setTestModeEnabled(true);
        L10n::resolve(QStringLiteral("ru"));
    }

    void init() { openServices(); }

    void cleanup() { closeServices(); }

    // A card and the detail of the same video tell its age against one clock, and both move on
    // when it ticks: never "только что" on the card beside "1 минуту назад" on the detail.
    void cardAndDetailTellTheSameAge_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("detail");
        // 59 s still reads "только что" and 61 s is the first minute; 7300 s is 2 h 1 min 40 s, so
        // both texts round down to two hours.
        QTest::addRow("at once") << 0 << "только что" << "только что";
        QTest::addRow("59 s") << 59 << "только что" << "только что";
        QTest::addRow("61 s") << 61 << "1 мин назад" << "1 минуту назад";
        QTest::addRow("2 h") << 7300 << "2 ч назад" << "2 часа назад";
    }
    void cardAndDetailTellTheSameAge()
    {
        QFETCH(int, seconds);
        QFETCH(QString, card);
        QFETCH(QString, detail);
        // Resolved again inside each row, so every row reads Russian whatever ran before it.
        L10n::resolve(QStringLiteral("ru"));
        const Video *video = m_library->add(*Link::parse(QStringLiteral("https://vimeo.com/777"))).video;
        // Made on a morning, so that two hours later is still the same day wherever and whenever
        // the test runs (later in the evening the card would rightly say "вчера").
        const DateTime created = fromQDateTime(QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::LocalTime));
        m_library->edit(video->id, VideoField::metadata, [&](Video &v) { v.createdAt = created; });
        // Pinning "now" to the moment of creation makes the age zero, which is why both texts
        // start at "только что".
        AgeClock::instance().pin(created);
        VideoListModel list;
        list.setLibrary(m_library.get());
        DetailPageModel page;
        page.setServices(m_services.get());
        page.setVideoId(video->id);
        const auto cardText = [&] { return list.data(list.index(0), VideoListModel::DateTextRole).toString(); };
        const auto byline = [&] { return page.video().value(QStringLiteral("byline")).toString(); };
        QCOMPARE(cardText(), u"только что"_qs);
        QVERIFY(byline().contains(u"только что"_qs));
        QSignalSpy cardChanged(&list, &QAbstractItemModel::dataChanged);
        // Moving the pin is the only step between the two reads, so the dataChanged the spy sees
        // must come from the clock itself.
        AgeClock::instance().pin(created + std::chrono::seconds(seconds));
        // The card is told to read its age again.
        QVERIFY(!cardChanged.isEmpty());
        QCOMPARE(cardText(), card);
        QVERIFY2(byline().contains(detail), qPrintable(byline()));
        // Unpinning with nullopt hands the clock back to real time for later rows and tests.
        AgeClock::instance().pin(std::nullopt);
    }

    void longText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isLong");

        const QString lines = QStringLiteral("a\nb\nc\nd\n");
        // "a\nb\nc\nd\n" is 8 characters, padded with 252 x to exactly 260 with 4 breaks; together
        // with the next rows this puts the limit past 260 characters or at 5 breaks.
        QTest::newRow("260 characters with 4 breaks") << lines + QString(260 - lines.size(), u'x') << false;
        QTest::newRow("261 characters") << QString(261, u'x') << true;
        QTest::newRow("5 breaks, short") << QStringLiteral("1\n2\n3\n4\n5\n6") << true;
        QTest::newRow("empty") << QString() << false;
    }

    void longText()
    {
        QFETCH(QString, text);
        QFETCH(bool, isLong);
        QCOMPARE(DetailPageModel::isLongText(text), isLong);
    }

    void tagWords_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("words");

        // Commas and any whitespace both separate, runs of them collapse, and empty pieces are
        // dropped.
        QTest::newRow("commas, spaces and runs of both") << "a, b  c,,d" << QStringList{"a", "b", "c", "d"};
        QTest::newRow("tabs and new lines") << " свет\tзвук\nмонтаж " << QStringList{"свет", "звук", "монтаж"};
        QTest::newRow("only separators") << " ,, " << QStringList{};
    }

    void tagWords()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, words);
        QCOMPARE(DetailPageModel::splitTags(answer), words);
    }

    void tagEdits()
    {
        // Only the first "a" goes; a word that is absent leaves the list as it was.
        QCOMPARE(
            DetailPageModel::withoutFirst({"a", "b", "a", "c"}, QStringLiteral("a")), (QStringList{"b", "a", "c"}));
        QCOMPARE(DetailPageModel::withoutFirst({"a"}, QStringLiteral("z")), QStringList{"a"});
        // Matching is case-sensitive, so "Свет" stays while "свет" and "звук" go, and the
        // remaining words keep their order.
        QCOMPARE(DetailPageModel::suggestionsLeft({"свет", "звук", "Свет", "план"}, {"звук", "свет"}),
            (QStringList{"Свет", "план"}));
    }

    // The page's edits reach the library; the note waits for a pause in typing but is never lost
    // when the page goes away.
    void pageEdits()
    {
        Video *video = m_library->add(*Link::parse(QStringLiteral("https://vimeo.com/555"))).video;
        const QString id = video->id;
        auto page = std::make_unique<DetailPageModel>();
        page->setServices(m_services.get());
        page->setVideoId(id);
        QVERIFY(page->exists());

        // The answer is split by the same rules as splitTags, and the page's own tag list matches
        // the library at once.
        page->addTags(QStringLiteral("свет, звук  план"));
        QCOMPARE(m_library->byId(id)->tags, (QStringList{"свет", "звук", "план"}));
        QCOMPARE(page->video().value(QStringLiteral("tags")).toStringList(), m_library->byId(id)->tags);
        page->removeTag(QStringLiteral("звук"));
        QCOMPARE(m_library->byId(id)->tags, (QStringList{"свет", "план"}));

        // The padded name still yields one folder; the page's video goes into it, so its row is
        // selected and counts one video.
        page->createFolder(QStringLiteral("  Монтаж "));
        QCOMPARE(m_library->folders().size(), size_t(1));
        const QString folderId = m_library->folders().front()->id;
        QCOMPARE(m_library->byId(id)->folderIds, QStringList{folderId});
        QCOMPARE(page->folders().value(0).toMap().value(QStringLiteral("selected")).toBool(), true);
        QCOMPARE(page->folders().value(0).toMap().value(QStringLiteral("count")).toInt(), 1);
        page->toggleFolder(folderId);
        QCOMPARE(m_library->byId(id)->folderIds, QStringList());
        // A name of spaces only creates no folder.
        page->createFolder(QStringLiteral("  "));
        QCOMPARE(m_library->folders().size(), size_t(1));

        QSignalSpy changes(m_library.get(), &Library::videosChanged);
        // Two edits within the pause save nothing yet, but timecodes are parsed from the latest
        // text at once: "0:42" gives 42 seconds.
        page->editNote(QStringLiteral("склейка на 0:4"));
        page->editNote(QStringLiteral("склейка на 0:42"));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(page->noteTimecodes().size(), 1);
        QCOMPARE(page->noteTimecodes().value(0).toMap().value(QStringLiteral("seconds")).toInt(), 42);
        // QTRY waits out the pause; both edits land as a single videosChanged.
        QTRY_COMPARE(m_library->byId(id)->note, QStringLiteral("склейка на 0:42"));
        QCOMPARE(changes.count(), 1);

        page->editNote(QStringLiteral("последняя буква"));
        // Destroying the page writes the pending note immediately, without waiting for the pause.
        page.reset();
        QCOMPARE(m_library->byId(id)->note, QStringLiteral("последняя буква"));
    }

    // Paging to another video writes the note typed for the one before to that one.
    void noteFollowsItsVideo()
    {
        const QString first = m_library->add(*Link::parse(QStringLiteral("https://vimeo.com/601"))).video->id;
        const QString second = m_library->add(*Link::parse(QStringLiteral("https://vimeo.com/602"))).video->id;
        DetailPageModel page;
        page.setServices(m_services.get());
        page.setVideoId(first);
        page.editNote(QStringLiteral("первая"));
        // Switching videos writes the pending note to the old one first; the page's note then
        // starts empty for the new one.
        page.setVideoId(second);
        QCOMPARE(m_library->byId(first)->note, QStringLiteral("первая"));
        QCOMPARE(m_library->byId(second)->note, QString());
        QCOMPARE(page.note(), QString());
    }

    void musicQueue()
    {
        auto add = [this](const QString &url, const QString &category) {
            Video *video = m_library->add(*Link::parse(url)).video;
            m_library->setCategory(video->id, category);
            return video->id;
        };
        const QString song = add(QStringLiteral("https://vimeo.com/701"), QStringLiteral("sound"));
        const QString talk = add(QStringLiteral("https://vimeo.com/702"), QStringLiteral("tutorials"));
        const QString other = add(QStringLiteral("https://vimeo.com/703"), QStringLiteral("sound"));
        DetailPageModel page;
        page.setServices(m_services.get());
        page.setVideoId(song);
        // Only "sound" videos stay, in the order given; "GONE" is not in the library and the
        // "tutorials" video is left out.
        page.setQueue({talk, other, QStringLiteral("GONE"), song});
        QCOMPARE(page.musicQueue(), (QStringList{other, song}));
        // The shown video, itself "sound", stays even when the queue does not name it.
        page.setQueue({talk});
        QCOMPARE(page.musicQueue(), QStringList{song});
    }
};

// No GUI application is needed, since these models are tested without a window.
QTEST_GUILESS_MAIN(TestDetailPageModel)
#include "tst_detailpagemodel.moc"
