#include "add/AddSheetModel.h"
#include "add/BulkAddModel.h"
#include "app/AppServices.h"
#include "core/L10n.h"
#include "core/LinkParser.h"
#include "services/metadata/MetadataService.h"
#include "services/web/RerouteNetwork.h"
#include "support/FixtureServer.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {
const QString kVimeo = QStringLiteral("https://vimeo.com/76979871");
const QString kVimeoTitle = QStringLiteral("Grading the Arctic: a colour breakdown");

// A chat's worth of links: one per line, each a distinct web page.
QString pages(int count, const QString &host = QStringLiteral("example.org"))
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("ссылка %1: https://%2/clip-%1").arg(i).arg(host);
    return lines.join(u'\n');
}

QStringList urls(const BulkAddModel &model)
{
    QStringList list;
    for (int i = 0; i < model.count(); ++i)
        list << model.data(model.index(i), BulkAddModel::UrlRole).toString();
    return list;
}

QList<bool> column(const BulkAddModel &model, int role)
{
    QList<bool> list;
    for (int i = 0; i < model.count(); ++i)
        list << model.data(model.index(i), role).toBool();
    return list;
}
} // namespace

// The add sheet opened with a text that names several videos: the list of them, what is checked,
// the previews fetched a few at a time (from a local server) and saving them all at once.
class TestBulkAdd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FixtureServer> m_server;
    std::unique_ptr<RerouteNetwork> m_network;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<Library> m_library;
    Nav m_nav;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<AddSheetModel> m_model;

    BulkAddModel &bulk() { return *m_model->bulk(); }
    void waitForPreviews() { QTRY_COMPARE(column(bulk(), BulkAddModel::LoadingRole).count(true), 0); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<FixtureServer>();
        m_server->route("vimeo.com", "/api/oembed.json",
            FixtureServer::file(u"metadata/vimeo-oembed-thumbnail-sizes.json"_qs, "application/json"));
        m_network = std::make_unique<RerouteNetwork>(u"127.0.0.1"_qs, m_server->port());
        m_prefs.reset(Prefs::load(m_dir.filePath(QStringLiteral("settings.ini"))));
        L10n::resolve(QStringLiteral("ru"));
        m_library = std::make_unique<Library>(m_dir.filePath(QStringLiteral("lib.json")));
        m_library->setSaveDelay(std::chrono::hours(1));
        m_services = std::make_unique<AppServices>(m_prefs.get(), m_library.get(), &m_nav);
        m_services->setMetadata(std::make_unique<MetadataService>(m_network.get()));
        m_model = std::make_unique<AddSheetModel>();
        m_model->setServices(m_services.get());
    }

    void cleanup()
    {
        m_model.reset();
        m_services.reset();
        m_library.reset();
        m_prefs.reset();
        m_network.reset();
        m_server.reset();
    }

    // Which links a text makes rows of: in the text's order, one per video whatever form each
    // link takes, and pages of any site as well as videos.
    void extract_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keys");
        QTest::addRow("text order")
            << u"сначала https://vimeo.com/2 потом youtu.be/dQw4w9WgXcQ и https://example.org/a"_qs
            << QStringList{u"vimeo:2"_qs, u"youtube:dQw4w9WgXcQ"_qs, u"web:example.org/a"_qs};
        QTest::addRow("one video in three forms")
            << u"https://youtu.be/dQw4w9WgXcQ?si=x\nhttps://www.youtube.com/watch?v=dQw4w9WgXcQ&feature=share\n"
               "https://m.youtube.com/shorts/dQw4w9WgXcQ https://vimeo.com/2"_qs
            << QStringList{u"youtube:dQw4w9WgXcQ"_qs, u"vimeo:2"_qs};
        QTest::addRow("tracking parameters")
            << u"https://example.org/a?utm_source=tg https://example.org/a"_qs << QStringList{u"web:example.org/a"_qs};
        QTest::addRow("no link") << u"просто слова, без ссылок."_qs << QStringList{};
    }
    void extract()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, keys);
        const BulkAddModel::Found found = BulkAddModel::extract(text);
        QCOMPARE(found.keys, keys);
        QCOMPARE(found.links.size(), keys.size());
        QVERIFY(!found.capped);
    }

    // A text from outside may hold any number of links: the list takes the first thousand videos
    // and says the rest were left out; a thousand exactly are all taken.
    void extractIsBounded()
    {
        const BulkAddModel::Found thousand = BulkAddModel::extract(pages(BulkAddModel::kMaxLinks));
        QCOMPARE(thousand.links.size(), BulkAddModel::kMaxLinks);
        QVERIFY(!thousand.capped);
        // Repeats of links already taken do not count against the bound.
        const BulkAddModel::Found repeated = BulkAddModel::extract(pages(BulkAddModel::kMaxLinks) + u'\n' + pages(10));
        QVERIFY(!repeated.capped);

        const BulkAddModel::Found more = BulkAddModel::extract(pages(BulkAddModel::kMaxLinks + 5));
        QCOMPARE(more.links.size(), BulkAddModel::kMaxLinks);
        QVERIFY(more.capped);
        QCOMPARE(more.links.last().toString(), u"https://example.org/clip-999"_qs);
        m_model->open(pages(BulkAddModel::kMaxLinks + 5));
        QCOMPARE(bulk().capNote(), u"В тексте больше ссылок — показаны первые 1000"_qs);
    }

    // Two or more videos make the list; one video, even named twice in two forms, keeps the
    // one-link sheet as it was.
    void whichSheet_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("list");
        QTest::addColumn<int>("rows");
        QTest::addRow("two videos") << u"https://vimeo.com/1 и https://vimeo.com/2"_qs << true << 2;
        QTest::addRow("a video and a page") << u"https://example.org/news https://vimeo.com/2"_qs << true << 2;
        QTest::addRow("one video twice") << u"https://youtu.be/dQw4w9WgXcQ https://youtube.com/watch?v=dQw4w9WgXcQ"_qs
                                         << false << 0;
        QTest::addRow("one link") << kVimeo << false << 0;
    }
    void whichSheet()
    {
        QFETCH(QString, text);
        QFETCH(bool, list);
        QFETCH(int, rows);
        QSignalSpy mode(m_model.get(), &AddSheetModel::listModeChanged);
        m_model->open(text);
        QCOMPARE(m_model->listMode(), list);
        QCOMPARE(mode.size(), list ? 1 : 0);
        QCOMPARE(bulk().count(), rows);
        // The one-link preview is not at work behind the list.
        QCOMPARE(m_model->hasLink(), !list);
        QCOMPARE(m_model->canSave(), true);
    }

    // Links the library holds are marked and start unchecked; the title line counts the new ones
    // and the save button the checked ones.
    void alreadySaved()
    {
        const Video *saved = m_library->add(*Link::parse(u"https://www.youtube.com/watch?v=dQw4w9WgXcQ"_qs)).video;
        m_library->setTitle(saved->id, u"Клип из закладок"_qs);
        m_library->add(*Link::parse(u"https://vimeo.com/2"_qs));
        m_model->open(u"https://youtu.be/dQw4w9WgXcQ https://vimeo.com/1 https://vimeo.com/2 https://example.org/x"_qs);
        QCOMPARE(urls(bulk()),
            (QStringList{u"https://youtu.be/dQw4w9WgXcQ"_qs, u"https://vimeo.com/1"_qs, u"https://vimeo.com/2"_qs,
                u"https://example.org/x"_qs}));
        QCOMPARE(column(bulk(), BulkAddModel::ExistingRole), (QList<bool>{true, false, true, false}));
        QCOMPARE(column(bulk(), BulkAddModel::CheckedRole), (QList<bool>{false, true, false, true}));
        QCOMPARE(bulk().heading(), u"Найдено 4 ссылки, новых — 2"_qs);
        QCOMPARE(bulk().saveLabel(), u"Сохранить 2"_qs);
        // A saved link shows the title it has in the library; one without a title, its link.
        QCOMPARE(bulk().data(bulk().index(0), BulkAddModel::AccessibleNameRole).toString(),
            u"Клип из закладок, Уже в Kavrel"_qs);
        QCOMPARE(bulk().data(bulk().index(2), BulkAddModel::TitleRole).toString(), u"https://vimeo.com/2"_qs);

        QSignalSpy checked(&bulk(), &BulkAddModel::checkedChanged);
        bulk().toggle(0);
        bulk().toggle(3);
        QCOMPARE(column(bulk(), BulkAddModel::CheckedRole), (QList<bool>{true, true, false, false}));
        QCOMPARE(bulk().saveLabel(), u"Сохранить 2"_qs);
        QCOMPARE(checked.size(), 2);
        bulk().checkAll();
        QCOMPARE(bulk().saveLabel(), u"Сохранить 4"_qs);
        for (int row = 0; row < 4; ++row)
            bulk().setChecked(row, false);
        QVERIFY(!m_model->canSave());

        // A link saved meanwhile (from another sheet, a nearby device) is marked as it comes.
        m_library->add(*Link::parse(u"https://vimeo.com/1"_qs));
        QCOMPARE(column(bulk(), BulkAddModel::ExistingRole), (QList<bool>{true, true, true, false}));
        QCOMPARE(bulk().heading(), u"Найдено 4 ссылки, новых — 1"_qs);
    }

    // Each row shows its link until its preview brings a title, and keeps the link when the
    // preview fails.
    void titlesArrive()
    {
        FixtureServer::Reply slow
            = FixtureServer::file(u"metadata/vimeo-oembed-thumbnail-sizes.json"_qs, "application/json");
        slow.delay = 300ms;
        m_server->route("vimeo.com", "/api/oembed.json", slow);
        m_model->open(kVimeo + u" https://example.org/missing"_qs);
        QCOMPARE(bulk().data(bulk().index(0), BulkAddModel::TitleRole).toString(), kVimeo);
        QCOMPARE(column(bulk(), BulkAddModel::LoadingRole), (QList<bool>{true, true}));
        waitForPreviews();
        QCOMPARE(bulk().data(bulk().index(0), BulkAddModel::TitleRole).toString(), kVimeoTitle);
        QCOMPARE(bulk().data(bulk().index(1), BulkAddModel::TitleRole).toString(), u"https://example.org/missing"_qs);
    }

    // A thousand links open at once, all checked, with four previews under way and never more.
    void thousandLinks()
    {
        FixtureServer::Reply slow;
        slow.status = 404;
        slow.delay = 50ms;
        for (int i = 0; i < 12; ++i)
            m_server->route("example.org", QStringLiteral("/clip-%1").arg(i).toUtf8(), slow);
        int most = 0;
        connect(&bulk(), &BulkAddModel::dataChanged, this, [&] { most = std::max(most, bulk().fetching()); });
        m_model->open(pages(1000));
        QVERIFY(m_model->listMode());
        QCOMPARE(bulk().count(), 1000);
        QCOMPARE(bulk().checkedCount(), 1000);
        QCOMPARE(bulk().heading(), u"Найдено 1000 ссылок, новых — 1000"_qs);
        QCOMPARE(bulk().capNote(), QString());
        QCOMPARE(bulk().fetching(), BulkAddModel::kParallelFetches);
        // The first dozen rows answered one after another, in the text's order.
        QTRY_VERIFY(!bulk().data(bulk().index(11), BulkAddModel::LoadingRole).toBool());
        QVERIFY(most <= BulkAddModel::kParallelFetches);
        const auto asked = m_server->requestsTo("example.org");
        QVERIFY(asked.size() >= 12);
        QCOMPARE(asked.first().target, QByteArray("/clip-0"));

        // Closed, the sheet asks for nothing more.
        m_model->close();
        QTRY_COMPARE(bulk().fetching(), 0);
        const qsizetype before = m_server->requestsTo("example.org").size();
        QTest::qWait(200);
        QCOMPARE(m_server->requestsTo("example.org").size(), before);
    }

    // Saving adds every checked new link and files every checked saved one, with the shared
    // choices, in one change of the library; what a preview brought is in the new video at once.
    void saveAddsTheChecked()
    {
        const QString folder = m_library->createFolder(u"Референсы"_qs)->id;
        const Video *old = m_library->add(*Link::parse(u"https://vimeo.com/2"_qs)).video;
        const QString oldId = old->id;
        m_model->open(
            kVimeo + u" https://vimeo.com/2 https://example.org/a https://example.org/b\nhttps://example.org/c"_qs);
        waitForPreviews();
        bulk().toggle(1); // the saved one: filed into the folder
        bulk().toggle(3); // left out
        m_model->toggleFolder(folder);
        m_model->setFavorite(true);
        m_model->chooseCategory(u"color"_qs);
        QSignalSpy inserted(m_library.get(), &Library::videosInserted);
        QSignalSpy changed(m_library.get(), &Library::videosChanged);
        QSignalSpy notices(m_model.get(), &AddSheetModel::notice);
        QSignalSpy finished(m_model.get(), &AddSheetModel::finished);
        m_model->save();

        QCOMPARE(finished.size(), 1);
        QCOMPARE(notices.first().at(0).toString(), u"Сохранено в Kavrel: 4"_qs);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(0).toStringList().size(), 3);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toStringList(), QStringList{oldId});
        // The library's top reads in the text's order.
        QStringList top;
        for (int i = 0; i < 4; ++i)
            top << m_library->videos().at(i)->url;
        QCOMPARE(top,
            (QStringList{kVimeo, u"https://example.org/a"_qs, u"https://example.org/c"_qs, u"https://vimeo.com/2"_qs}));
        QVERIFY(!m_library->matching(*Link::parse(u"https://example.org/b"_qs)));
        for (int i = 0; i < 3; ++i) {
            const Video &video = *m_library->videos().at(i);
            QCOMPARE(video.folderIds, QStringList{folder});
            QVERIFY(video.isFavorite);
            QVERIFY(video.isCategoryManual);
        }
        const Video &vimeo = *m_library->videos().at(0);
        QCOMPARE(vimeo.title, kVimeoTitle);
        QCOMPARE(vimeo.metadataState, MetadataState::ready);
        // A failed preview leaves the video to the sorter.
        QCOMPARE(m_library->videos().at(1)->metadataState, MetadataState::pending);
        // The saved one gains the folder and nothing else.
        const Video &updated = *m_library->byId(oldId);
        QCOMPARE(updated.folderIds, QStringList{folder});
        QVERIFY(!updated.isFavorite);
        QVERIFY(!updated.isCategoryManual);

        // Once closed, saving again does nothing.
        m_model->save();
        QCOMPARE(m_library->videos().size(), size_t(4));
    }
};

QTEST_MAIN(TestBulkAdd)
#include "tst_bulkaddmodel.moc"
