/*
 * Tests the send sheet's model against two in-process nearby services. The sheet's own service
 * lives on an in-memory discovery network that the test fills by calling advertise. A second
 * service, the peer, runs its server on a local port, and every advertised device points at that
 * port. init builds both services and fresh preferences, library, navigation and app services for
 * each test. Offers that reach the peer are collected, so a test can accept or decline them and
 * watch the model's state, status text and mark follow.
 */
#include "app/AppServices.h"
#include "core/L10n.h"
#include "core/Link.h"
#include "nearby/NearbySendModel.h"
#include "support/MemoryAdvert.h"
#include "support/ScriptedFileDialogs.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <rapidjson/document.h>

namespace {

using State = NearbySendModel::State;
using Mark = NearbySendModel::Mark;

} // namespace

// The send sheet's model: what each device's row says and shows, what is sent, and what a tap
// does, against another device's real service reached over 127.0.0.1.
class TestNearbySend : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The sheet's discovery network, made fresh in each init. m_nearby is built on it, and
    // advertise adds devices to it.
    std::shared_ptr<MemoryDnsSd::Network> m_network;
    // Handed to the app services in init, so every model made here lists the devices this service
    // sees.
    std::unique_ptr<Nearby> m_nearby;
    // The device the sheet sends to, on a network of its own: the test advertises it.
    std::unique_ptr<Nearby> m_peer;
    // Every offer the peer's incoming signal delivers, in arrival order. Tests answer the first
    // one with accept or decline.
    QList<IncomingTransfer> m_offers;
    // Owns each advertisement that advertiseInMemory returns for the rest of the test.
    QList<std::shared_ptr<MemoryDnsSd>> m_adverts;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<Library> m_library;
    std::unique_ptr<Nav> m_nav;
    // Built from the preferences, library and navigation above; the model reaches the library and
    // the sheet's nearby service through it.
    std::unique_ptr<AppServices> m_services;
    // The next addFiles picks up its files list, and asked counts each time the model opened the
    // picker. This object outlives the tests, so init resets both.
    ScriptedFileDialogs m_dialogs;

    // Makes the peer's server known to the sheet's network as a device of protocol `v`.
    void advertise(const QString &id, const QString &name, int v)
    {
        // Whatever id and name it is given, every advert points at the peer's single server port,
        // so any number of rows reach the same peer.
        auto dnsSd = advertiseInMemory(m_network, id, name, u"linux"_qs, v, m_peer->server().port());
        QVERIFY(dnsSd);
        m_adverts.append(dnsSd);
    }

    std::unique_ptr<NearbySendModel> makeModel(const QStringList &videoIds)
    {
        auto model = std::make_unique<NearbySendModel>();
        // Parented to the model, the tester goes with it and fails the running test on any
        // inconsistent row or data signal the model emits from here on.
        new QAbstractItemModelTester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest, model.get());
        model->setDialogs(&m_dialogs);
        model->setVideoIds(videoIds);
        model->setServices(m_services.get());
        return model;
    }

    // Linear search by NameRole text. The first match wins if names repeat, and -1 means no row
    // has that name.
    static int rowOf(const NearbySendModel &model, const QString &name)
    {
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.data(model.index(row), NearbySendModel::NameRole).toString() == name)
                return row;
        }
        return -1;
    }
    // The row's StatusRole text: the platform name on an idle row, or the outcome after a send.
    static QString status(const NearbySendModel &model, int row)
    {
        return model.data(model.index(row), NearbySendModel::StatusRole).toString();
    }

    // Byte i is 'a' + i % 26, so a size of 28 gives a through z and then ab. If the file cannot be
    // opened, the path comes back empty.
    QString writeFile(const QString &name, qsizetype size)
    {
        const QString path = m_dir->filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        for (qsizetype i = 0; i < size; ++i)
            file.putChar(char('a' + i % 26));
        return path;
    }

    // A saved video's id.
    QString addVideo(const QString &url, const QString &title = {})
    {
        // The parsed link is dereferenced without a check, so the url must parse. The title is set
        // only when one is given.
        const AddResult result = m_library->add(*Link::parse(url));
        if (!title.isEmpty())
            m_library->setTitle(result.video->id, title);
        return result.video->id;
    }

    static rapidjson::Document parse(const QByteArray &text)
    {
        rapidjson::Document document;
        // The length is passed explicitly, so the parse reads exactly the array's bytes.
        document.Parse(text.constData(), size_t(text.size()));
        return document;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Standard paths point at test locations for the whole run. Every expected text in this
        // file is the Russian one.
        QStandardPaths::setTestModeEnabled(true);
        L10n::resolve(u"ru"_qs);
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_network = MemoryDnsSd::newNetwork();
        m_nearby = std::make_unique<Nearby>(std::make_unique<MemoryDnsSd>(m_network));
        m_nearby->server().start(u"AAAA"_qs, {}, 0);
        m_nearby->start(u"AAAA"_qs, u"Anna"_qs);
        // The peer sits on a network of its own, so the sheet sees it only through advertise.
        // Files it receives land under the temporary folder.
        m_peer = std::make_unique<Nearby>(std::make_unique<MemoryDnsSd>(MemoryDnsSd::newNetwork()));
        m_peer->setReceiveFolder(m_dir->filePath(u"received"_qs));
        m_peer->server().start(u"BBBB"_qs, {}, 0);
        m_peer->start(u"BBBB"_qs, u"Boris"_qs);
        connect(m_peer.get(), &Nearby::incoming, this, [this](const IncomingTransfer &t) { m_offers.append(t); });
        m_prefs.reset(Prefs::load(m_dir->filePath(u"settings.ini"_qs)));
        m_prefs->setLanguage(u"ru"_qs);
        m_library = std::make_unique<Library>(m_dir->filePath(u"kavrel-library.json"_qs));
        // An hour's delay puts off the library's writes for the length of any test.
        m_library->setSaveDelay(std::chrono::hours(1));
        m_nav = std::make_unique<Nav>();
        m_services = std::make_unique<AppServices>(m_prefs.get(), m_library.get(), m_nav.get());
        m_services->setNearby(m_nearby.get());
        // m_dialogs is a plain member that lives across tests, so its scripted files and call
        // count are cleared here.
        m_dialogs.files.clear();
        m_dialogs.asked = 0;
    }

    void cleanup()
    {
        m_adverts.clear();
        m_offers.clear();
        // The app services go first, then the sheet's service, then the peer. The folder, prefs
        // and library are replaced by the next init.
        m_services.reset();
        m_nearby.reset();
        m_peer.reset();
    }

    // Each row combines a state, progress, protocol version and whether files were added. Moving
    // at 0.426 reads 43 %, so progress shows as a rounded percent. Only version 1 with files gets
    // the links-only warning. With no state the row shows the platform, Linux for os linux.
    void statusAndMark_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<double>("progress");
        QTest::addColumn<int>("v");
        QTest::addColumn<bool>("withFiles");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Mark>("mark");
        QTest::addRow("nothing yet") << State::None << 0.0 << 2 << true << u"Linux"_qs << Mark::Plane;
        QTest::addRow("old peer, links only") << State::None << 0.0 << 1 << false << u"Linux"_qs << Mark::Plane;
        QTest::addRow("old peer, files") << State::None << 0.0 << 1 << true
                                         << u"Там старая версия Kavrel: уйдут только ссылки"_qs << Mark::Plane;
        QTest::addRow("waiting") << State::Waiting << 0.0 << 1 << true << u"Ждём ответа там…"_qs << Mark::Spinner;
        QTest::addRow("moving") << State::Moving << 0.426 << 2 << true << u"43 %"_qs << Mark::Ring;
        QTest::addRow("moving, done") << State::Moving << 1.0 << 2 << true << u"100 %"_qs << Mark::Ring;
        QTest::addRow("sent") << State::Sent << 1.0 << 2 << true << u"Доставлено"_qs << Mark::Check;
        QTest::addRow("declined") << State::Declined << 0.0 << 2 << false << u"Там отказались"_qs << Mark::Exclamation;
        // A cancelled send goes back to the plane mark that an idle row shows, whatever progress
        // it had.
        QTest::addRow("cancelled") << State::Cancelled << 0.3 << 2 << true << u"Отменено"_qs << Mark::Plane;
        QTest::addRow("failed") << State::Failed << 0.0 << 2 << false << u"Не получилось — Kavrel там открыт?"_qs
                                << Mark::Exclamation;
    }

    void statusAndMark()
    {
        // These are static helpers, so a bare device with only os and v set is enough.
        QFETCH(State, state);
        QFETCH(double, progress);
        QFETCH(int, v);
        QFETCH(bool, withFiles);
        NearbyDevice device;
        device.os = u"linux"_qs;
        device.v = v;
        QTEST(NearbySendModel::statusText(state, progress, device, withFiles), "text");
        QTEST(NearbySendModel::markOf(state), "mark");
    }

    void resultsMapToStates()
    {
        // Each SendResult has one end state, and Done reads as Sent.
        QCOMPARE(NearbySendModel::stateOf(SendResult::Done), State::Sent);
        QCOMPARE(NearbySendModel::stateOf(SendResult::Declined), State::Declined);
        QCOMPARE(NearbySendModel::stateOf(SendResult::Failed), State::Failed);
        QCOMPARE(NearbySendModel::stateOf(SendResult::Cancelled), State::Cancelled);
    }

    // A file the dialog gives that lies elsewhere than on this device cannot be sent: skipped.
    void pickedFilesWithoutPathSkipped()
    {
        auto model = makeModel({});
        QCOMPARE(model->summary(), u"Выберите файлы и устройство"_qs);
        const QString path = writeFile(u"clip.mp4"_qs, 2000);
        // The remote URL comes first, so a count of 1 also shows that skipping it does not drop
        // the local file after it.
        m_dialogs.files = {QUrl(u"https://example.com/remote.mp4"_qs), QUrl::fromLocalFile(path)};
        model->addFiles();
        // QTRY polls, because files are added asynchronously after addFiles returns.
        QTRY_COMPARE(model->fileCount(), 1);
        QCOMPARE(model->files().first().path, path);
        QCOMPARE(model->files().first().file.name, u"clip.mp4"_qs);
        QCOMPARE(model->files().first().file.size, 2000);
        // Only the id's suffix is fixed; the rest is not checked.
        QVERIFY(model->files().first().file.id.endsWith(u"-0"_qs));
        // 2000 bytes read as 2 КБ here, and 42 bytes as 42 Б below.
        QCOMPARE(model->summary(), u"Файлов: 1 · 2 КБ"_qs);
    }

    // The document is the backup of the videos with one record per file at the end of its list;
    // with no videos it keeps the backup's keys with empty lists.
    void document()
    {
        const QString id = addVideo(u"https://www.youtube.com/watch?v=dQw4w9WgXcQ"_qs, u"Never Gonna Give You Up"_qs);
        const QString path = writeFile(u"notes.txt"_qs, 42);
        m_dialogs.files = {QUrl::fromLocalFile(path)};

        // The dialogs still hold notes.txt, so both models made in this test pick up the same
        // file.
        auto withVideo = makeModel({id});
        QCOMPARE(withVideo->summary(), u"1 видео"_qs);
        withVideo->addFiles();
        QTRY_COMPARE(withVideo->fileCount(), 1);
        QCOMPARE(withVideo->summary(), u"1 видео · Файлов: 1 · 42 Б"_qs);
        const QByteArray text = withVideo->document();
        // The document is one line of JSON, with no newline in it.
        QVERIFY(!text.contains('\n'));
        rapidjson::Document both = parse(text);
        QVERIFY(both.IsObject());
        // Two entries: the saved video first, then the file's record appended after it.
        QCOMPARE(both["videos"].Size(), 2u);
        QCOMPARE(QString::fromUtf8(both["videos"][0]["url"].GetString()), m_library->byId(id)->url);
        const auto &record = both["videos"][1];
        // A file record has an empty url and takes the file name as its title. Its file object
        // carries the name, the size and the id the model gave the file.
        QCOMPARE(QString::fromUtf8(record["url"].GetString()), QString());
        QCOMPARE(QString::fromUtf8(record["title"].GetString()), u"notes.txt"_qs);
        QCOMPARE(QString::fromUtf8(record["file"]["name"].GetString()), u"notes.txt"_qs);
        QCOMPARE(record["file"]["size"].GetInt64(), 42);
        QCOMPARE(QString::fromUtf8(record["file"]["id"].GetString()), withVideo->files().first().file.id);

        auto filesOnly = makeModel({});
        filesOnly->addFiles();
        QTRY_COMPARE(filesOnly->fileCount(), 1);
        rapidjson::Document files = parse(filesOnly->document());
        QVERIFY(files.IsObject());
        // Even with no videos, every top-level key of the backup is present.
        for (const char *key : {"app", "version", "exportedAt", "folders", "videos"})
            QVERIFY2(files.HasMember(key), key);
        QCOMPARE(files["folders"].Size(), 0u);
        QCOMPARE(files["videos"].Size(), 1u);
        QVERIFY(files["videos"][0].HasMember("file"));
    }

    // With nothing to send, a tap on a device asks for files instead of sending.
    void tapWithNothingOpensTheDialog()
    {
        advertise(u"BBBB"_qs, u"Boris"_qs, 2);
        auto model = makeModel({});
        QTRY_COMPARE(model->rowCount(), 1);
        // Once a device is listed, the hint is empty.
        QCOMPARE(model->hint(), QString());
        model->tap(0);
        QTRY_COMPARE(m_dialogs.asked, 1);
        QCOMPARE(model->state(u"BBBB"_qs), State::None);
        // A short wait, so an offer would have reached the peer over the local socket had the tap
        // sent one.
        QTest::qWait(50);
        QVERIFY(m_offers.isEmpty());
    }

    // Devices are listed by name; with none the hint says how to get one, and with the transport
    // off that it is off.
    void devicesAndHints()
    {
        auto model = makeModel({});
        // With no devices yet, the model reports that it is searching.
        QVERIFY(model->searching());
        QCOMPARE(model->hint(),
            u"Откройте Kavrel на другом устройстве в той же Wi-Fi — iPhone, iPad, Mac, Android или Windows. Оно "
            "появится здесь само."_qs);
        // Advertised in reverse name order, yet the rows come out sorted by name.
        advertise(u"ZZZZ"_qs, u"Zoe"_qs, 2);
        advertise(u"BBBB"_qs, u"Boris"_qs, 2);
        QTRY_COMPARE(model->rowCount(), 2);
        QVERIFY(!model->searching());
        QCOMPARE(model->data(model->index(0), NearbySendModel::NameRole).toString(), u"Boris"_qs);
        QCOMPARE(model->data(model->index(1), NearbySendModel::NameRole).toString(), u"Zoe"_qs);
        // A linux device gets the desktop computer icon.
        QCOMPARE(model->data(model->index(0), NearbySendModel::IconRole).toString(), u"desktopcomputer"_qs);
        // Stopping the sheet's service empties the rows at once, with no wait, and the hint
        // switches to the transport-off text.
        m_nearby->stop();
        QCOMPARE(model->rowCount(), 0);
        QCOMPARE(model->hint(), u"Передача выключена — включите её в Настройках Kavrel."_qs);
    }

    // A tap while the other side has not answered marks the send for cancelling; it still waits,
    // and ends as the answer says.
    void tapWhileWaitingMarksTheCancel()
    {
        const QString id = addVideo(u"https://vimeo.com/76979871"_qs);
        advertise(u"BBBB"_qs, u"Boris"_qs, 2);
        auto model = makeModel({id});
        QTRY_COMPARE(model->rowCount(), 1);
        model->tap(0);
        // Waiting is set by the tap itself, before any offer reaches the peer.
        QCOMPARE(model->state(u"BBBB"_qs), State::Waiting);
        QCOMPARE(model->data(model->index(0), NearbySendModel::MarkRole).value<Mark>(), Mark::Spinner);
        QTRY_COMPARE(m_offers.size(), 1);
        // A second tap on a waiting row only flags the cancel; no second offer goes out.
        model->tap(0);
        QVERIFY(model->cancelRequested(u"BBBB"_qs));
        QCOMPARE(model->state(u"BBBB"_qs), State::Waiting);
        QCOMPARE(m_offers.size(), 1);
        // The peer's decline ends the send as Declined, not Cancelled: the answer decides the
        // outcome.
        m_peer->decline(m_offers.first());
        QTRY_COMPARE(model->state(u"BBBB"_qs), State::Declined);
        QCOMPARE(status(*model, 0), u"Там отказались"_qs);
    }

    // A video and a file to a current peer: moving with progress once accepted, then delivered;
    // the sheet is told to close with the notice a moment later, and the file arrived whole.
    void sendsVideoAndFile()
    {
        const QString id = addVideo(u"https://vimeo.com/76979871"_qs);
        // Sized so that the upload reports progress strictly between 0 and 1 at least once, as
        // checked below.
        const QString path = writeFile(u"clip.bin"_qs, 700000);
        m_dialogs.files = {QUrl::fromLocalFile(path)};
        advertise(u"BBBB"_qs, u"Boris"_qs, 2);
        auto model = makeModel({id});
        model->addFiles();
        QTRY_COMPARE(model->fileCount(), 1);
        QTRY_COMPARE(model->rowCount(), 1);
        QSignalSpy delivered(model.get(), &NearbySendModel::delivered);
        QList<double> progress;
        connect(
            model.get(), &QAbstractItemModel::dataChanged, this, [&] { progress.append(model->progress(u"BBBB"_qs)); });
        model->tap(0);
        QTRY_COMPARE(m_offers.size(), 1);
        QCOMPARE(m_offers.first().files().size(), 1);
        m_peer->accept(m_offers.first());
        QTRY_COMPARE(model->state(u"BBBB"_qs), State::Sent);
        QVERIFY(std::any_of(progress.begin(), progress.end(), [](double p) { return p > 0 && p < 1; }));
        // delivered has not fired at the moment the state becomes Sent. It comes a moment later,
        // which is why QTRY waits for it.
        QCOMPARE(delivered.size(), 0);
        QTRY_COMPARE(delivered.size(), 1);
        QCOMPARE(delivered.first().first().toString(), u"Отправлено на «Boris»"_qs);
        QFile original(path);
        // The peer writes into received under the temporary folder and keeps the file name.
        QFile arrived(m_dir->filePath(u"received/clip.bin"_qs));
        QVERIFY(original.open(QIODevice::ReadOnly) && arrived.open(QIODevice::ReadOnly));
        QVERIFY(original.readAll() == arrived.readAll());
    }

    // A device of the first protocol version gets the links alone: the row says so once files are
    // added, and the send carries the document without uploading anything.
    void oldPeerGetsLinksOnly()
    {
        const QString id = addVideo(u"https://vimeo.com/76979871"_qs);
        const QString path = writeFile(u"clip.bin"_qs, 1000);
        m_dialogs.files = {QUrl::fromLocalFile(path)};
        advertise(u"OLD"_qs, u"Old"_qs, 1);
        auto model = makeModel({id});
        QTRY_COMPARE(model->rowCount(), 1);
        // Before files are added, the version 1 row shows only its platform.
        QCOMPARE(status(*model, 0), u"Linux"_qs);
        model->addFiles();
        QTRY_COMPARE(model->fileCount(), 1);
        QCOMPARE(status(*model, 0), u"Там старая версия Kavrel: уйдут только ссылки"_qs);
        model->tap(0);
        // The send ends as Sent without the peer ever answering.
        QTRY_COMPARE(model->state(u"OLD"_qs), State::Sent);
        QCOMPARE(m_offers.size(), 1);
        // Such a send waits for no answer, so nothing could ever be uploaded for it.
        QVERIFY(!m_offers.first().answer);
        // clip.bin never appears in the peer's folder.
        QVERIFY(!QDir(m_dir->filePath(u"received"_qs)).exists(u"clip.bin"_qs));
    }

    // Closing the sheet leaves the send going; what it reports goes nowhere.
    void closedSheetLetsTheSendGoOn()
    {
        const QString id = addVideo(u"https://vimeo.com/76979871"_qs);
        advertise(u"BBBB"_qs, u"Boris"_qs, 2);
        auto model = makeModel({id});
        QTRY_COMPARE(model->rowCount(), 1);
        model->tap(0);
        QTRY_COMPARE(m_offers.size(), 1);
        // The model is destroyed while the peer still holds the offer unanswered.
        model.reset();
        m_peer->accept(m_offers.first());
        // The test passes if the 100 ms in which the accept goes through, with no model left, run
        // without failure.
        QTest::qWait(100);
    }
};

// Runs with a core application only, with no GUI objects.
QTEST_GUILESS_MAIN(TestNearbySend)
#include "tst_nearbysendmodel.moc"
