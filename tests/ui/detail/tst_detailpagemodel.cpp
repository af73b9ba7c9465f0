#include "app/AppServices.h"
#include "core/L10n.h"
#include "detail/DetailPageModel.h"
#include "detail/DetailQueue.h"
#include "library/AgeClock.h"
#include "library/VideoListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The detail screen's rules without a window: which ids the pager pages through as videos are
// asked for and deleted, and what a page does with a description, tags and folders.
class TestDetailModels : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<Library> m_library;
    std::unique_ptr<Nav> m_nav;
    std::unique_ptr<AppServices> m_services;

    static QStringList letters(const QString &text) { return text.isEmpty() ? QStringList() : text.split(u' '); }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        L10n::resolve(QStringLiteral("ru"));
    }

    void init()
    {
        m_prefs.reset(Prefs::load(m_dir.filePath(QStringLiteral("settings.ini"))));
        m_library = std::make_unique<Library>(m_dir.filePath(QStringLiteral("kavrel-library.json")));
        m_library->setSaveDelay(std::chrono::hours(1));
        m_nav = std::make_unique<Nav>();
        m_services = std::make_unique<AppServices>(m_prefs.get(), m_library.get(), m_nav.get());
    }

    void cleanup()
    {
        m_services.reset();
        m_nav.reset();
        m_library.reset();
    }

    // Ids are single letters, the queue a line of them.
    // A card and the detail of the same video tell its age against one clock, and both move on
    // when it ticks: never "только что" on the card beside "1 минуту назад" on the detail.
    void cardAndDetailTellTheSameAge_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("detail");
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
        L10n::resolve(QStringLiteral("ru"));
        const Video *video = m_library->add(*Link::parse(QStringLiteral("https://vimeo.com/777"))).video;
        const DateTime created = video->createdAt;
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
        AgeClock::instance().pin(created + std::chrono::seconds(seconds));
        // The card is told to read its age again.
        QVERIFY(!cardChanged.isEmpty());
        QCOMPARE(cardText(), card);
        QVERIFY2(byline().contains(detail), qPrintable(byline()));
        AgeClock::instance().pin(std::nullopt);
    }

    void show_data()
    {
        QTest::addColumn<QString>("ids");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<int>("pagedTo");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("askedIds");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("queue");
        QTest::addColumn<int>("index");

        // The opening rule, then what a video asked for afterwards does.
        QTest::newRow("the list holds the video") << "a b c d"
                                                  << "c" << -1 << "c"
                                                  << "a b c d" << int(DetailQueue::Stay) << "a b c d" << 2;
        QTest::newRow("the list lacks it: it goes first") << "a b c"
                                                          << "x" << -1 << "x"
                                                          << "a b c" << int(DetailQueue::Stay) << "x a b c" << 0;
        QTest::newRow("the same video with another list keeps the queue")
            << "a b c"
            << "b" << -1 << "b"
            << "q r" << int(DetailQueue::Stay) << "a b c" << 1;
        QTest::newRow("the video the pager paged to") << "a b c d"
                                                      << "a" << 2 << "c"
                                                      << "a b c d" << int(DetailQueue::Stay) << "a b c d" << 2;
        QTest::newRow("the next one slides") << "a b c d"
                                             << "b" << -1 << "c"
                                             << "a b c d" << int(DetailQueue::Animate) << "a b c d" << 2;
        QTest::newRow("the previous one slides") << "a b c d"
                                                 << "b" << -1 << "a"
                                                 << "a b c d" << int(DetailQueue::Animate) << "a b c d" << 0;
        QTest::newRow("two steps away starts over") << "a b c d"
                                                    << "a" << -1 << "c"
                                                    << "c d" << int(DetailQueue::Jump) << "c d" << 0;
        QTest::newRow("a video outside the queue starts over") << "a b c"
                                                               << "a" << -1 << "z"
                                                               << "y z" << int(DetailQueue::Jump) << "y z" << 1;
        QTest::newRow("outside the new list too") << "a b"
                                                  << "a" << -1 << "z"
                                                  << "a b" << int(DetailQueue::Jump) << "z a b" << 0;
    }

    void show()
    {
        QFETCH(QString, ids);
        QFETCH(QString, opened);
        QFETCH(int, pagedTo);
        QFETCH(QString, asked);
        QFETCH(QString, askedIds);
        QFETCH(int, step);
        QFETCH(QString, queue);
        QFETCH(int, index);

        DetailQueue model;
        QAbstractItemModelTester tester(&model);
        model.reset(opened, letters(ids));
        if (pagedTo >= 0)
            model.setIndex(pagedTo);
        QCOMPARE(int(model.show(asked, letters(askedIds))), step);
        QCOMPARE(model.ids(), letters(queue));
        QCOMPARE(model.index(), index);
        QCOMPARE(model.currentId(), letters(queue).value(index));
    }

    void paging()
    {
        DetailQueue model;
        model.reset(QStringLiteral("x"), letters(QStringLiteral("a b")));
        QCOMPARE(model.step(-1), -1);
        QCOMPARE(model.step(1), 1);
        model.setIndex(2);
        QCOMPARE(model.step(1), -1);
        QCOMPARE(model.step(-2), 0);
        model.setIndex(7);
        QCOMPARE(model.index(), 2);
    }

    void prune_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("gone");
        QTest::addColumn<QString>("left");
        QTest::addColumn<int>("newIndex");

        QTest::newRow("others go: the shown one is followed") << "a b c d e" << 3 << "a c"
                                                              << "b d e" << 1;
        QTest::newRow("the shown one goes: the first") << "a b c d" << 2 << "c"
                                                       << "a b d" << 0;
        QTest::newRow("nothing goes") << "a b c" << 1 << ""
                                      << "a b c" << 1;
        QTest::newRow("the last ones go") << "a b c d" << 1 << "c d"
                                          << "a b" << 1;
        QTest::newRow("everything goes") << "a b" << 1 << "a b"
                                         << "" << 0;
    }

    void prune()
    {
        QFETCH(QString, queue);
        QFETCH(int, index);
        QFETCH(QString, gone);
        QFETCH(QString, left);
        QFETCH(int, newIndex);

        DetailQueue model;
        QAbstractItemModelTester tester(&model);
        model.reset(letters(queue).value(index), letters(queue));
        QSignalSpy emptied(&model, &DetailQueue::emptied);
        const QStringList goneIds = letters(gone);
        QCOMPARE(model.prune([&](const QString &id) { return !goneIds.contains(id); }), !goneIds.isEmpty());
        QCOMPARE(model.ids(), letters(left));
        QCOMPARE(model.index(), newIndex);
        QCOMPARE(emptied.count(), left.isEmpty() ? 1 : 0);
    }

    // Deleting from the library takes the ids out of the queue, row by row, not by a reset.
    void followsTheLibrary()
    {
        QStringList ids;
        for (int i = 0; i < 5; ++i)
            ids.append(m_library->add(*Link::parse(QStringLiteral("https://vimeo.com/%1").arg(100 + i))).video->id);
        DetailQueue model;
        QAbstractItemModelTester tester(&model);
        model.setServices(m_services.get());
        model.reset(ids[1], ids + QStringList{QStringLiteral("MISSING")});
        // An id the library never had is skipped from the start.
        QCOMPARE(model.ids(), ids);
        model.setIndex(3);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        m_library->deleteVideos({ids[0], ids[2]});
        QCOMPARE(model.ids(), (QStringList{ids[1], ids[3], ids[4]}));
        QCOMPARE(model.currentId(), ids[3]);
        QCOMPARE(resets.count(), 0);
    }

    void longText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isLong");

        const QString lines = QStringLiteral("a\nb\nc\nd\n");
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
        QCOMPARE(
            DetailPageModel::withoutFirst({"a", "b", "a", "c"}, QStringLiteral("a")), (QStringList{"b", "a", "c"}));
        QCOMPARE(DetailPageModel::withoutFirst({"a"}, QStringLiteral("z")), QStringList{"a"});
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

        page->addTags(QStringLiteral("свет, звук  план"));
        QCOMPARE(m_library->byId(id)->tags, (QStringList{"свет", "звук", "план"}));
        QCOMPARE(page->video().value(QStringLiteral("tags")).toStringList(), m_library->byId(id)->tags);
        page->removeTag(QStringLiteral("звук"));
        QCOMPARE(m_library->byId(id)->tags, (QStringList{"свет", "план"}));

        page->createFolder(QStringLiteral("  Монтаж "));
        QCOMPARE(m_library->folders().size(), size_t(1));
        const QString folderId = m_library->folders().front()->id;
        QCOMPARE(m_library->byId(id)->folderIds, QStringList{folderId});
        QCOMPARE(page->folders().value(0).toMap().value(QStringLiteral("selected")).toBool(), true);
        QCOMPARE(page->folders().value(0).toMap().value(QStringLiteral("count")).toInt(), 1);
        page->toggleFolder(folderId);
        QCOMPARE(m_library->byId(id)->folderIds, QStringList());
        page->createFolder(QStringLiteral("  "));
        QCOMPARE(m_library->folders().size(), size_t(1));

        QSignalSpy changes(m_library.get(), &Library::videosChanged);
        page->editNote(QStringLiteral("склейка на 0:4"));
        page->editNote(QStringLiteral("склейка на 0:42"));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(page->noteTimecodes().size(), 1);
        QCOMPARE(page->noteTimecodes().value(0).toMap().value(QStringLiteral("seconds")).toInt(), 42);
        QTRY_COMPARE(m_library->byId(id)->note, QStringLiteral("склейка на 0:42"));
        QCOMPARE(changes.count(), 1);

        page->editNote(QStringLiteral("последняя буква"));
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
        page.setQueue({talk, other, QStringLiteral("GONE"), song});
        QCOMPARE(page.musicQueue(), (QStringList{other, song}));
        page.setQueue({talk});
        QCOMPARE(page.musicQueue(), QStringList{song});
    }
};

QTEST_GUILESS_MAIN(TestDetailModels)
#include "tst_detailpagemodel.moc"
