#include "add/AddSheetModel.h"
#include "app/AppServices.h"
#include "core/L10n.h"
#include "core/LinkParser.h"
#include "services/metadata/MetadataService.h"
#include "services/web/RerouteNetwork.h"
#include "support/FixtureServer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {
const QString kVimeo = QStringLiteral("https://vimeo.com/76979871");
const QString kVimeoTitle = QStringLiteral("Grading the Arctic: a colour breakdown");
const QString kShortTikTok = QStringLiteral("https://vm.tiktok.com/ZMabc/");
const QString kFullTikTok = QStringLiteral("https://www.tiktok.com/@scout2015/video/6718335390845095173");
} // namespace

// One open add sheet without its window: what the text handed to it becomes, the preview that
// its link fetches (from a local server), the choices and every way saving ends.
class TestAddSheet : public QObject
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

    Library &library() { return *m_library; }
    static QString form(const QString &text) { return LinkParser::firstUrl(text)->toString(); }

    void waitForPreview() { QTRY_VERIFY(m_model->metadata().has_value() && !m_model->loading()); }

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

    // What a text handed to the sheet becomes: the link in the field, the words around it in the
    // note when they may be one.
    void textHandedOver_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("noteBefore");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("link");
        const QString yt = u"https://youtu.be/dQw4w9WgXcQ?si=Ab12"_qs;
        QTest::addRow("caption and link") << u"Свет в горах  https://vimeo.com/76979871 \n"_qs << QString()
                                          << form(kVimeo) << u"Свет в горах"_qs << true;
        QTest::addRow("bare link") << kVimeo << QString() << form(kVimeo) << QString() << true;
        QTest::addRow("a YouTube share text")
            << u"Смотрите на youtube: "_qs + yt << QString() << form(yt) << QString() << true;
        // Every other link leaves the note as well.
        QTest::addRow("other links go too")
            << u"раз https://vimeo.com/76979871 два https://www.vimeo.com/76979871"_qs << QString() << form(kVimeo)
            << u"раз два"_qs << true;
        // A page and a video are two links: the sheet lists them, and its link field and note stay empty.
        QTest::addRow("two links make a list") << u"раз https://example.org/x два https://vimeo.com/76979871"_qs
                                               << QString() << QString() << QString() << false;
        // The gaps the links leave, tabs and runs of spaces close up; the lines of a caption stay.
        QTest::addRow("spaces run together")
            << u"Свет\tв   горах https://vimeo.com/76979871  \n\n  на 1:24   \n"_qs << QString() << form(kVimeo)
            << u"Свет в горах\nна 1:24"_qs << true;
        QTest::addRow("399 characters") << QString(399, u'я') + u' ' + kVimeo << QString() << form(kVimeo)
                                        << QString(399, u'я') << true;
        QTest::addRow("400 characters") << QString(400, u'я') + u' ' + kVimeo << QString() << form(kVimeo) << QString()
                                        << true;
        QTest::addRow("a note already written")
            << u"подпись "_qs + kVimeo << u"моя"_qs << form(kVimeo) << u"моя"_qs << true;
        QTest::addRow("no link") << u"  просто слова  "_qs << QString() << u"просто слова"_qs << QString() << false;
    }
    void textHandedOver()
    {
        QFETCH(QString, text);
        QFETCH(QString, noteBefore);
        QFETCH(QString, field);
        QFETCH(QString, note);
        QFETCH(bool, link);
        m_model->setNote(noteBefore);
        m_model->open(text);
        QCOMPARE(m_model->linkText(), field);
        QCOMPARE(m_model->note(), note);
        QCOMPARE(m_model->hasLink(), link);
        // A link is looked at at once, without the typing pause.
        QCOMPARE(m_model->loading(), link);
    }

    // An empty opening reads the clipboard quietly; the paste button tells what it found.
    void clipboard_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("focus");
        QTest::addRow("quiet, no link") << u"слова"_qs << true << QString() << true;
        QTest::addRow("pressed, no link") << u"слова"_qs << false << u"В буфере нет ссылки"_qs << true;
        QTest::addRow("quiet, a link") << kVimeo << true << QString() << false;
        QTest::addRow("pressed, a link") << kVimeo << false << QString() << false;
    }
    void clipboard()
    {
        QFETCH(QString, clipboard);
        QFETCH(bool, quiet);
        QFETCH(QString, notice);
        QFETCH(bool, focus);
        QGuiApplication::clipboard()->setText(clipboard);
        QSignalSpy notices(m_model.get(), &AddSheetModel::notice);
        QSignalSpy focused(m_model.get(), &AddSheetModel::focusLinkField);
        if (quiet)
            m_model->open(QString());
        else
            m_model->pasteFromClipboard(false);
        QCOMPARE(notices.size(), notice.isEmpty() ? 0 : 1);
        if (!notice.isEmpty()) {
            QCOMPARE(notices.first().at(0).toString(), notice);
            QCOMPARE(notices.first().at(1).toString(), u"doc_on_clipboard"_qs);
        }
        QCOMPARE(focused.size(), focus ? 1 : 0);
        QCOMPARE(m_model->hasLink(), !focus);
    }

    // Typing waits for a pause; each edit starts the wait again, and only the last link is fetched.
    void typingWaitsForAPause()
    {
        m_model->setDebounce(150ms);
        m_model->edit(u"https://vimeo.com/1"_qs);
        QTest::qWait(60);
        m_model->edit(kVimeo);
        QVERIFY(!m_model->loading());
        QCOMPARE(m_model->generation(), 0);
        QTRY_COMPARE(m_model->generation(), 1);
        waitForPreview();
        QCOMPARE(m_model->previewTitle(), kVimeoTitle);
        QCOMPARE(m_model->previewByline(), u"North Light Films · Vimeo"_qs);
        QCOMPARE(m_server->requestsTo("vimeo.com").size(), 1);
    }

    // A slow answer for a link the user has replaced changes nothing; neither does one that comes
    // after the sheet closed.
    void onlyTheLatestFetchCounts()
    {
        FixtureServer::Reply slow
            = FixtureServer::file(u"metadata/vimeo-oembed-thumbnail-sizes.json"_qs, "application/json");
        slow.delay = 400ms;
        m_server->route("vimeo.com", "/api/oembed.json", slow);
        m_model->setText(u"https://vimeo.com/111"_qs);
        m_model->setText(u"https://example.org/page"_qs);
        QTRY_VERIFY(!m_model->loading());
        QTest::qWait(600);
        QCOMPARE(m_model->previewTitle(), u"example.org"_qs);

        m_model->setText(kVimeo);
        m_model->close();
        QTest::qWait(300);
        QVERIFY(!m_model->metadata() || m_model->metadata()->title.isEmpty());
    }

    // Clearing the field drops the preview and the suggestion at once, and keeps what the user chose.
    void clearingKeepsTheChoices()
    {
        library().createFolder(u"Цвет"_qs);
        m_model->setText(u"Цветокоррекция и грейдинг "_qs + kVimeo);
        waitForPreview();
        m_model->chooseCategory(u"color"_qs);
        m_model->toggleFolder(library().folders().front()->id);
        m_model->changed(QString(), true);
        QVERIFY(!m_model->hasLink());
        QVERIFY(!m_model->metadata());
        QCOMPARE(m_model->suggestedCategory(), QString());
        QCOMPARE(m_model->chosenCategory(), u"color"_qs);
        QCOMPARE(m_model->selectedFolders().size(), 1);
        QCOMPARE(m_model->note(), u"Цветокоррекция и грейдинг"_qs);
    }

    void suggestion_data()
    {
        QTest::addColumn<double>("confidence");
        QTest::addColumn<QString>("key");
        QTest::addRow("0.25 exactly") << 0.25 << QString();
        QTest::addRow("0.33") << 0.33 << u"color"_qs;
        QTest::addRow("nothing matched") << KeywordVerdict::nothing().confidence << QString();
    }
    void suggestion()
    {
        QFETCH(double, confidence);
        QFETCH(QString, key);
        QCOMPARE(AddSheetModel::suggestion({ItemCategory::color, confidence}).value_or(QString()), key);
    }

    // The pill names the chosen category, else the suggestion, else says the program decides; the
    // choice can be taken back.
    void categoryPill()
    {
        QCOMPARE(m_model->categoryTitle(), u"Kavrel решит сам"_qs);
        QCOMPARE(m_model->categoryIcon(), u"sparkles"_qs);
        m_model->setText(kVimeo);
        waitForPreview();
        QVERIFY(!m_model->suggestedCategory().isEmpty());
        QCOMPARE(m_model->categoryKey(), m_model->suggestedCategory());
        m_model->chooseCategory(u"custom:Свадьбы"_qs);
        QCOMPARE(m_model->categoryTitle(), u"Свадьбы"_qs);
        QCOMPARE(m_model->categoryIcon(), u"sparkles"_qs);
        // "" takes the choice back: the suggestion shows again, and saving leaves the category to
        // the sorter.
        m_model->chooseCategory(QString());
        QCOMPARE(m_model->chosenCategory(), QString());
        QCOMPARE(m_model->categoryKey(), m_model->suggestedCategory());
        m_model->save();
        const Video *video = m_library->matching(*Link::parse(kVimeo));
        QVERIFY(video);
        QVERIFY(!video->isCategoryManual);
    }

    void folderHint()
    {
        const QString a = library().createFolder(u"Переходы"_qs)->id;
        const QString b = library().createFolder(u"Референсы"_qs)->id;
        m_model->toggleFolder(a);
        QCOMPARE(m_model->folderHint(), u"В папку «Переходы»"_qs);
        m_model->toggleFolder(b);
        QCOMPARE(m_model->folderHint(), QString());
        m_model->toggleFolder(a);
        QCOMPARE(m_model->folderHint(), u"В папку «Референсы»"_qs);
        // A folder deleted meanwhile leaves the selection.
        library().deleteFolder(b);
        QCOMPARE(m_model->selectedFolders(), QStringList());
        m_model->createFolder(u"  Новая  "_qs);
        QCOMPARE(m_model->folderHint(), u"В папку «Новая»"_qs);
        m_model->createFolder(u"   "_qs);
        QCOMPARE(library().folders().size(), size_t(2));
    }

    // A new video takes the preview at once: the sorter then only classifies it.
    void saveAddsWithThePreview()
    {
        const QString folder = library().createFolder(u"Цвет"_qs)->id;
        QSignalSpy inserted(m_library.get(), &Library::videosInserted);
        QSignalSpy changed(m_library.get(), &Library::videosChanged);
        QSignalSpy notices(m_model.get(), &AddSheetModel::notice);
        QSignalSpy finished(m_model.get(), &AddSheetModel::finished);
        m_model->setText(u"на 1:24 "_qs + kVimeo);
        waitForPreview();
        m_model->toggleFolder(folder);
        m_model->setFavorite(true);
        m_model->save();

        QCOMPARE(finished.size(), 1);
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().at(0).toString(), u"Сохранено в Kavrel"_qs);
        // Told once, complete.
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(changed.size(), 0);
        const Video *video = m_library->matching(*Link::parse(kVimeo));
        QVERIFY(video);
        QCOMPARE(video->title, kVimeoTitle);
        QCOMPARE(video->author, u"North Light Films"_qs);
        QCOMPARE(video->authorUrl, std::optional(u"https://vimeo.com/northlight"_qs));
        QCOMPARE(video->summary, u"How we built the look of the film in DaVinci Resolve."_qs);
        QVERIFY(video->thumbnailUrl.has_value());
        QCOMPARE(video->duration, std::optional(367.0));
        QCOMPARE(video->metadataState, MetadataState::ready);
        QCOMPARE(video->fetchAttempts, 1);
        QCOMPARE(video->note, u"на 1:24"_qs);
        QCOMPARE(video->folderIds, QStringList{folder});
        QVERIFY(video->isFavorite);
        // Nothing chosen: the sorter classifies it.
        QVERIFY(!video->isCategoryManual);
        // Once closed, saving again does nothing.
        m_model->save();
        QCOMPARE(m_library->videos().size(), size_t(1));
    }

    // A preview belongs to the link it was fetched for. The field's link replaced (pasted, or typed
    // and saved within the wait) and saved before its own preview came: the new link is saved as
    // it is, for the sorter to fetch, with nothing of the other video's.
    void saveBeforeTheNewPreview_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("pasted");
        const QString slow = u"https://example.org/slow-clip"_qs;
        QTest::addRow("pasted") << kVimeo << slow << true;
        QTest::addRow("typed, saved within the wait") << kVimeo << slow << false;
        QTest::addRow("after a short link, pasted") << kShortTikTok << slow << true;
        QTest::addRow("after a short link, typed") << kShortTikTok << slow << false;
        // Its own preview: the short link is saved as the link it leads to, complete.
        QTest::addRow("a short link with its preview") << kShortTikTok << QString() << true;
    }
    void saveBeforeTheNewPreview()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, pasted);
        m_server->route("vm.tiktok.com", "/ZMabc/", FixtureServer::redirect(301, kFullTikTok.toUtf8()));
        m_server->route(
            "www.tiktok.com", "/oembed", FixtureServer::file(u"metadata/tiktok-oembed.json"_qs, "application/json"));
        FixtureServer::Reply slow = FixtureServer::file(u"metadata/title-only.html"_qs, "text/html");
        slow.delay = 1500ms;
        m_server->route("example.org", "/slow-clip", slow);

        m_model->setText(first);
        waitForPreview();
        QVERIFY(!m_model->previewTitle().isEmpty());
        if (!second.isEmpty()) {
            if (pasted)
                m_model->setText(second);
            else
                m_model->edit(second);
        }
        m_model->save();

        QCOMPARE(library().videos().size(), size_t(1));
        const Video *video = library().videos().front().get();
        if (second.isEmpty()) {
            QCOMPARE(video->url, kFullTikTok);
            QCOMPARE(video->canonicalKey, LinkParser::canonicalKey(*Link::parse(kFullTikTok)));
            QCOMPARE(video->metadataState, MetadataState::ready);
            QVERIFY(!video->title.isEmpty());
            return;
        }
        const Link link = *LinkParser::firstUrl(second);
        QCOMPARE(video->url, link.toString());
        QCOMPARE(video->canonicalKey, LinkParser::canonicalKey(link));
        QCOMPARE(video->source, Source::web);
        QCOMPARE(video->title, QString());
        QCOMPARE(video->author, QString());
        QCOMPARE(video->thumbnailUrl, std::optional<QString>());
        QCOMPARE(video->duration, std::optional<double>());
        QCOMPARE(video->metadataState, MetadataState::pending);
        QCOMPARE(video->fetchAttempts, 0);
    }

    // A preview that brought neither title nor picture leaves the video to the sorter.
    void saveWithoutAPreview()
    {
        m_model->setText(u"https://example.org/clip"_qs);
        QTRY_VERIFY(!m_model->loading());
        m_model->chooseCategory(u"custom:Свадьбы"_qs);
        m_model->save();
        const Video *video = m_library->matching(*Link::parse(u"https://example.org/clip"_qs));
        QVERIFY(video);
        QCOMPARE(video->metadataState, MetadataState::pending);
        QCOMPARE(video->fetchAttempts, 0);
        // The custom category goes to the library, which keeps it by hand under "other".
        QCOMPARE(video->customCategory, u"Свадьбы"_qs);
        QCOMPARE(video->categoryName, u"other"_qs);
        QVERIFY(video->isCategoryManual);
    }

    // A saved link: the sheet says so, and saving adds only new folders and a note where none was.
    void duplicate_data()
    {
        QTest::addColumn<QString>("noteBefore");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("noteAfter");
        QTest::addRow("no note yet") << QString() << u"  новая  "_qs << u"новая"_qs;
        QTest::addRow("a blank note") << u"  "_qs << u"новая"_qs << u"новая"_qs;
        QTest::addRow("a note already") << u"старая"_qs << u"новая"_qs << u"старая"_qs;
        QTest::addRow("nothing written") << u"старая"_qs << QString() << u"старая"_qs;
    }
    void duplicate()
    {
        QFETCH(QString, noteBefore);
        QFETCH(QString, note);
        QFETCH(QString, noteAfter);
        const QString a = library().createFolder(u"A"_qs)->id;
        const QString b = library().createFolder(u"B"_qs)->id;
        const QString c = library().createFolder(u"C"_qs)->id;
        AddOptions options;
        options.folderIds = {b};
        options.note = noteBefore;
        const Video *saved = library().add(*Link::parse(kVimeo), options).video;
        const QString id = saved->id;

        QSignalSpy notices(m_model.get(), &AddSheetModel::notice);
        m_model->setText(kVimeo);
        QCOMPARE(m_model->existingId(), id);
        m_model->setNote(note);
        m_model->toggleFolder(c);
        m_model->toggleFolder(b);
        m_model->toggleFolder(a);
        m_model->setFavorite(true);
        m_model->chooseCategory(u"humor"_qs);
        m_model->save();

        QCOMPARE(library().videos().size(), size_t(1));
        const Video *video = library().byId(id);
        QCOMPARE(video->folderIds, (QStringList{b, c, a}));
        QCOMPARE(video->note, noteAfter);
        // Favourite and category stay as they were.
        QVERIFY(!video->isFavorite);
        QVERIFY(!video->isCategoryManual);
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().at(0).toString(), u"Уже в Kavrel — обновили папки и заметку"_qs);
    }

    // The sheet notices a link saved while it is open, and one deleted.
    void existingFollowsTheLibrary()
    {
        QSignalSpy existing(m_model.get(), &AddSheetModel::existingChanged);
        m_model->setText(kVimeo);
        QCOMPARE(m_model->existingId(), QString());
        const QString id = library().add(*Link::parse(kVimeo)).video->id;
        QCOMPARE(m_model->existingId(), id);
        library().deleteVideos({id});
        QCOMPARE(m_model->existingId(), QString());
        QCOMPARE(existing.size(), 2);
    }

    // The preview's picture: the fetched one, else YouTube's for the link.
    void previewThumbnail()
    {
        m_model->setText(u"https://youtu.be/dQw4w9WgXcQ"_qs);
        QCOMPARE(m_model->previewThumbnail(),
            LinkParser::youTubeThumbnail(*Link::parse(u"https://youtu.be/dQw4w9WgXcQ"_qs)).value());
        QVERIFY(m_model->skeleton());
        QTRY_VERIFY(!m_model->loading());
        QVERIFY(!m_model->skeleton());
        m_model->setText(kVimeo);
        waitForPreview();
        QVERIFY(m_model->previewThumbnail().startsWith(u"https://i.vimeocdn.com/"_qs));
    }

    void previewSize_data()
    {
        QTest::addColumn<double>("available");
        QTest::addColumn<double>("aspect");
        QTest::addColumn<QSizeF>("size");
        QTest::addRow("landscape, narrow") << 320.0 << 16.0 / 9 << QSizeF(320, 180);
        QTest::addRow("landscape, wide: 280 high") << 800.0 << 16.0 / 9 << QSizeF(280 * 16.0 / 9, 280);
        QTest::addRow("wider than 16:9") << 320.0 << 3.0 << QSizeF(320, 180);
        QTest::addRow("square") << 600.0 << 1.0 << QSizeF(280, 280);
        QTest::addRow("portrait") << 600.0 << 9.0 / 16 << QSizeF(210, 280);
        QTest::addRow("portrait, very narrow") << 150.0 << 0.75 << QSizeF(150, 200);
    }
    void previewSize()
    {
        QFETCH(double, available);
        QFETCH(double, aspect);
        QFETCH(QSizeF, size);
        const QSizeF got = AddSheetModel::previewSize(available, aspect);
        QVERIFY2(qFuzzyCompare(got.width(), size.width()) && qFuzzyCompare(got.height(), size.height()),
            qPrintable(u"%1×%2"_qs.arg(got.width()).arg(got.height())));
    }
};

QTEST_MAIN(TestAddSheet)
#include "tst_addsheetmodel.moc"
