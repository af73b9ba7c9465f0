#include "app/AppServices.h"
#include "core/L10n.h"
#include "core/Link.h"
#include "files/FileDialogs.h"
#include "services/nearby/MemoryDnsSd.h"
#include "services/updates/Updates.h"
#include "services/web/RerouteNetwork.h"
#include "settings/SettingsModel.h"
#include "support/FixtureServer.h"

#include <QDesktopServices>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <qcorotimer.h>

using namespace std::chrono_literals;

namespace {

// The save dialog: records the name it suggests and answers the path the test gives (nothing:
// the user cancelled).
class SaveDialog : public FileDialogs
{
public:
    std::optional<QString> answer;
    QStringList suggested;
    // The user takes a while to answer.
    bool slow = false;

    QCoro::Task<std::optional<QString>> chooseOpen(FileRequest) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> chooseSave(FileRequest request) override
    {
        suggested << request.suggestedName;
        const std::optional<QString> path = answer;
        if (slow)
            co_await QCoro::sleepFor(50ms);
        co_return path;
    }
};

// Receives the links QDesktopServices would hand to the browser.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

// The settings screen's logic: what each choice stores and which service it calls, the backup
// row, and the update row through the check's states against a manifest served from 127.0.0.1.
class TestSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<Library> m_library;
    Nav m_nav;
    std::unique_ptr<AppServices> m_services;
    std::shared_ptr<MemoryDnsSd::Network> m_network;
    std::unique_ptr<Nearby> m_nearby;

    QString settingsFile() const { return m_dir->filePath(QStringLiteral("settings.ini")); }
    std::unique_ptr<SettingsModel> makeModel()
    {
        auto model = std::make_unique<SettingsModel>();
        model->setServices(m_services.get());
        return model;
    }

    static QByteArray manifest(int build, const QByteArray &notes)
    {
        return "{\"version\":\"1.1\",\"build\":" + QByteArray::number(build)
            + ",\"downloads\":{\"" + kDownloadPlatform + "\":\"https://kavrel.app/Kavrel-1.1.msix\"}" + notes + "}";
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        L10n::resolve(QStringLiteral("ru"));
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_prefs.reset(Prefs::load(settingsFile()));
        m_prefs->setLanguage(QStringLiteral("ru"));
        m_library = std::make_unique<Library>(m_dir->filePath(QStringLiteral("lib.json")));
        m_library->setSaveDelay(std::chrono::hours(1));
        m_network = MemoryDnsSd::newNetwork();
        m_nearby = std::make_unique<Nearby>(std::make_unique<MemoryDnsSd>(m_network));
        m_nearby->setReceiveFolder(m_dir->filePath(QStringLiteral("received")));
        m_services = std::make_unique<AppServices>(m_prefs.get(), m_library.get(), &m_nav);
        m_services->setNearby(m_nearby.get());
    }

    void cleanup()
    {
        m_services.reset();
        m_nearby.reset();
        m_library.reset();
        m_prefs.reset();
        m_dir.reset();
        L10n::resolve(QStringLiteral("ru"));
    }

    // The segmented choices store what they show; "Авто" removes the stored language, and the
    // interface speaks the chosen one at once.
    void themeAndLanguage()
    {
        auto model = makeModel();
        QSignalSpy language(model.get(), &SettingsModel::languageChanged);
        QCOMPARE(model->language(), u"ru"_qs);

        model->setLanguage(u"en"_qs);
        QCOMPARE(model->language(), u"en"_qs);
        QCOMPARE(language.count(), 1);
        QCOMPARE(L10n::language(), u"en"_qs);
        QCOMPARE(::tr(u"Настройки"_qs), u"Settings"_qs);
        QCOMPARE(model->buildSubtitle(), u"Build 9 · "_qs + SettingsModel::platformName());
        m_prefs.reset();
        QCOMPARE(QSettings(settingsFile(), QSettings::IniFormat).value(u"language"_qs), QVariant(u"en"_qs));
        m_prefs.reset(Prefs::load(settingsFile()));
        m_services = std::make_unique<AppServices>(m_prefs.get(), m_library.get(), &m_nav);
        model->setServices(m_services.get());

        model->setLanguage(u"system"_qs);
        QCOMPARE(model->language(), u"system"_qs);
        QCOMPARE(m_prefs->language(), std::nullopt);
        m_prefs.reset();
        QVERIFY(!QSettings(settingsFile(), QSettings::IniFormat).contains(u"language"_qs));
        m_prefs.reset(Prefs::load(settingsFile()));
        m_services = std::make_unique<AppServices>(m_prefs.get(), m_library.get(), &m_nav);
        model->setServices(m_services.get());

        for (const QString &mode : {u"dark"_qs, u"light"_qs, u"system"_qs}) {
            model->setThemeMode(mode);
            QCOMPARE(model->themeMode(), mode);
            QCOMPARE(Prefs::name(m_prefs->themeMode()), mode);
        }
        // A name that is no theme changes nothing.
        model->setThemeMode(u"dark"_qs);
        model->setThemeMode(u"purple"_qs);
        QCOMPARE(model->themeMode(), u"dark"_qs);
    }

    // Off stops sharing at once; on starts it again under the stored id and name, which another
    // device on the network then sees.
    void nearbySwitch()
    {
        m_prefs->setNearbyName(u"Кухня"_qs);
        m_services->startNearby();
        QVERIFY(m_nearby->running());
        Nearby watcher(std::make_unique<MemoryDnsSd>(m_network));
        watcher.setReceiveFolder(m_dir->filePath(QStringLiteral("watcher")));
        watcher.start(u"WATCHER"_qs, u"Watcher"_qs);
        QTRY_COMPARE(watcher.devices().size(), 1);

        auto model = makeModel();
        QVERIFY(model->nearby());
        model->setNearby(false);
        QVERIFY(!m_nearby->running());
        QVERIFY(!m_prefs->nearby());
        QTRY_VERIFY(watcher.devices().isEmpty());

        model->setNearby(true);
        QVERIFY(m_nearby->running());
        QVERIFY(m_prefs->nearby());
        QTRY_COMPARE(watcher.devices().size(), 1);
        QCOMPARE(watcher.devices().first().id, m_prefs->nearbyId());
        QCOMPARE(watcher.devices().first().name, u"Кухня"_qs);
        watcher.stop();
    }

    // The field starts from the chosen name, else from the one in use; a submitted name is stored
    // trimmed and renames the running service; an empty one is stored empty and leaves the name in
    // use until the next start; a stopped service is not started by a rename.
    void deviceName()
    {
        m_services->startNearby();
        const QString inUse = m_nearby->name();
        QCOMPARE(inUse, Nearby::defaultDeviceName());
        QCOMPARE(makeModel()->deviceName(), inUse);

        auto model = makeModel();
        model->submitDeviceName(u"  Ноутбук  "_qs);
        QCOMPARE(m_prefs->nearbyName(), u"Ноутбук"_qs);
        QCOMPARE(m_nearby->name(), u"Ноутбук"_qs);
        QVERIFY(m_nearby->running());
        QCOMPARE(makeModel()->deviceName(), u"Ноутбук"_qs);

        model->submitDeviceName(u"   "_qs);
        QCOMPARE(m_prefs->nearbyName(), QString());
        QCOMPARE(m_nearby->name(), u"Ноутбук"_qs);
        QVERIFY(m_nearby->running());
        // The next start takes the computer's name.
        m_nearby->stop();
        m_services->startNearby();
        QCOMPARE(m_nearby->name(), Nearby::defaultDeviceName());

        m_nearby->stop();
        model->submitDeviceName(u"Спальня"_qs);
        QCOMPARE(m_prefs->nearbyName(), u"Спальня"_qs);
        QVERIFY(!m_nearby->running());
    }

    // "Сохранить копию": the subtitle counts the videos; the dialog suggests the dated name; the
    // written file is a backup of the library and the notice says so. A cancelled dialog tells
    // nothing, and neither does a screen closed before the answer.
    void saveBackup()
    {
        for (const char *url : {"https://vimeo.com/1001", "https://vimeo.com/1002", "https://vimeo.com/1003"})
            m_library->add(*Link::parse(QString::fromLatin1(url)));
        auto model = makeModel();
        QCOMPARE(model->backupSubtitle(), u"3 материала"_qs);
        m_library->add(*Link::parse(u"https://vimeo.com/1004"_qs));
        QCOMPARE(model->backupSubtitle(), u"4 материала"_qs);

        SaveDialog dialog;
        model->setDialogs(&dialog);
        QSignalSpy notices(model.get(), &SettingsModel::notice);
        QVERIFY(!QCoro::waitFor(model->saveBackupTask()));
        QCOMPARE(notices.count(), 0);
        QCOMPARE(dialog.suggested.size(), 1);
        const QRegularExpression dated(u"^Kavrel — \\d{1,2} [а-я]+ \\d{4}\\.json$"_qs);
        QVERIFY2(dated.match(dialog.suggested.first()).hasMatch(), qPrintable(dialog.suggested.first()));

        dialog.answer = m_dir->filePath(u"copy.json"_qs);
        QVERIFY(QCoro::waitFor(model->saveBackupTask()));
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.first().first().toString(), u"Копия сохранена"_qs);
        QFile file(*dialog.answer);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QVERIFY(written.contains("vimeo.com/1004"));
        QVERIFY(written.contains("\"videos\""));

        auto closing = makeModel();
        dialog.slow = true;
        closing->setDialogs(&dialog);
        QSignalSpy late(closing.get(), &SettingsModel::notice);
        auto task = closing->saveBackupTask();
        closing.reset();
        QVERIFY(QCoro::waitFor(task));
        QCOMPARE(late.count(), 0);
    }

    void resortAllTellsIt()
    {
        auto model = makeModel();
        QSignalSpy notices(model.get(), &SettingsModel::notice);
        model->resortAll();
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.first().at(0).toString(), u"Kavrel раскладывает заново"_qs);
        QCOMPARE(notices.first().at(1).toString(), u"sparkles"_qs);
    }

    // The update row: nothing while the check runs, the offer when a newer build exists (its
    // notes, else a hint to tap), "the latest version" after no offer and after a failed check.
    void updateRow_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        const int available = int(SettingsModel::UpdateState::Available);
        const int latest = int(SettingsModel::UpdateState::Latest);
        QTest::addRow("newer, with notes")
            << 200 << manifest(12, ",\"notes\":\"Быстрее\"") << available << u"Доступна версия 1.1"_qs << u"Быстрее"_qs;
        QTest::addRow("newer, no notes") << 200 << manifest(10, "") << available << u"Доступна версия 1.1"_qs
                                         << u"Нажмите, чтобы скачать"_qs;
        QTest::addRow("this build") << 200 << manifest(9, "") << latest << u"Установлена последняя версия"_qs
                                    << QString();
        QTest::addRow("not found") << 404 << QByteArray() << latest << u"Установлена последняя версия"_qs << QString();
        QTest::addRow("not json") << 200 << QByteArray("<html>") << latest << u"Установлена последняя версия"_qs
                                  << QString();
    }
    void updateRow()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, state);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        FixtureServer server;
        FixtureServer::Reply reply;
        reply.status = status;
        reply.body = body;
        reply.delay = 200ms;
        server.route("updates.test", "/version.json", reply);
        RerouteNetwork network(u"127.0.0.1"_qs, server.port());
        m_services->setUpdates(std::make_unique<Updates>(&network, Updates::Settings{u"updates.test"_qs, 9, 3000ms}));

        auto model = makeModel();
        auto check = model->checkForUpdateTask();
        QCOMPARE(model->updateState(), SettingsModel::UpdateState::Checking);
        QCOMPARE(model->updateTitle(), QString());
        QCoro::waitFor(check);
        QCOMPARE(int(model->updateState()), state);
        QCOMPARE(model->updateTitle(), title);
        QCOMPARE(model->updateSubtitle(), subtitle);
        QCOMPARE(server.requests().size(), 1);

        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(u"https"_qs, &catcher, "open");
        model->openUpdate();
        QDesktopServices::unsetUrlHandler(u"https"_qs);
        const QList<QUrl> expected = state == int(SettingsModel::UpdateState::Available)
            ? QList<QUrl>{QUrl(u"https://kavrel.app/Kavrel-1.1.msix"_qs)}
            : QList<QUrl>{};
        QCOMPARE(catcher.opened, expected);

        // The texts follow the language.
        if (state == int(SettingsModel::UpdateState::Latest)) {
            m_prefs->setLanguage(u"en"_qs);
            QCOMPARE(model->updateTitle(), u"You have the latest version"_qs);
        }
    }

    // An answer that comes after the screen closed harms nothing.
    void lateUpdateAnswer()
    {
        FixtureServer server;
        FixtureServer::Reply reply;
        reply.body = manifest(12, "");
        reply.delay = 200ms;
        server.route("updates.test", "/version.json", reply);
        RerouteNetwork network(u"127.0.0.1"_qs, server.port());
        m_services->setUpdates(std::make_unique<Updates>(&network, Updates::Settings{u"updates.test"_qs, 9, 3000ms}));
        auto model = makeModel();
        auto check = model->checkForUpdateTask();
        model.reset();
        QCoro::waitFor(check);
        QCOMPARE(server.requests().size(), 1);
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settingsmodel.moc"
