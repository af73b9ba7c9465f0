/*
 * Backs the settings screen: the theme, language, auto-sort and nearby choices are read from and
 * written to the services' Prefs, and Prefs signals are forwarded as this model's own. Setters do
 * nothing until setServices is given an AppServices; getters then return "system" or false. Saving
 * a backup and checking for updates run as coroutines nobody waits for, each holding a QPointer to
 * itself because the model may be gone when the dialog or the answer returns. refreshTexts builds
 * the translated subtitles and runs again on a language change, a change of the library counts and
 * every move of the update state.
 */
#include "settings/SettingsModel.h"

#include "app/AppServices.h"
#include "core/AppIdentity.h"
#include "core/Fmt.h"
#include "core/L10n.h"
#include "core/LanguageNotifier.h"
#include "data/Backup.h"
#include "data/KavrelLink.h"
#include "files/FileIO.h"
#include "files/PlatformFileDialogs.h"
#include "services/nearby/NearbyDevice.h"
#include "services/nearby/NearbyWire.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

FileDialogs &platformDialogs()
{
    // One function-local instance, built on first use and shared by every model that was not given
    // other dialogs.
    static PlatformFileDialogs dialogs;
    return dialogs;
}

// What themeMode and language report when nothing is chosen or no services are set.
const QString kSystem = QStringLiteral("system");
const QString kSparkles = QStringLiteral("sparkles");

} // namespace

SettingsModel::SettingsModel(QObject *parent) : QObject(parent), m_dialogs(&platformDialogs())
{
    connect(L10n::notifier(), &LanguageNotifier::languageChanged, this, &SettingsModel::refreshTexts);
    // Subtitles exist before any services are set; the backup one then counts 0.
    refreshTexts();
}

void SettingsModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    if (m_services) {
        // Removes every connection from the old prefs and counts to this, the forwarded signals
        // included.
        disconnect(m_services->prefs(), nullptr, this, nullptr);
        disconnect(m_services->counts(), nullptr, this, nullptr);
    }
    m_services = services;
    if (services) {
        Prefs *prefs = services->prefs();
        connect(prefs, &Prefs::themeModeChanged, this, &SettingsModel::themeModeChanged);
        connect(prefs, &Prefs::languageChanged, this, &SettingsModel::languageChanged);
        connect(prefs, &Prefs::autoSortChanged, this, &SettingsModel::autoSortChanged);
        connect(prefs, &Prefs::nearbyChanged, this, &SettingsModel::nearbyChanged);
        connect(services->counts(), &LibraryCounts::countsChanged, this, &SettingsModel::refreshTexts);
        // The field starts from what the user chose, else from the name other devices see now.
        QString name = prefs->nearbyName();
        // Stored name first, then the running sharing's name, then Nearby::deviceName derived from
        // the stored (empty) name.
        if (name.isEmpty() && services->nearby())
            name = services->nearby()->name();
        if (name.isEmpty())
            name = Nearby::deviceName(prefs->nearbyName());
        if (m_deviceName != name) {
            m_deviceName = name;
            Q_EMIT deviceNameChanged();
        }
    }
    refreshTexts();
    Q_EMIT servicesChanged();
    // All forwarded properties are announced, since they now read another Prefs even where the
    // values are equal.
    Q_EMIT themeModeChanged();
    Q_EMIT languageChanged();
    Q_EMIT autoSortChanged();
    Q_EMIT nearbyChanged();
}

QString SettingsModel::themeMode() const
{
    return m_services ? Prefs::name(m_services->prefs()->themeMode()) : kSystem;
}

void SettingsModel::setThemeMode(const QString &mode)
{
    if (!m_services)
        return;
    // Names themeModeFromName does not know are ignored.
    if (const auto parsed = Prefs::themeModeFromName(mode))
        m_services->prefs()->setThemeMode(*parsed);
}

QString SettingsModel::language() const
{
    // No stored language reads as "system".
    return m_services ? m_services->prefs()->language().value_or(kSystem) : kSystem;
}

void SettingsModel::setLanguage(const QString &code)
{
    if (!m_services)
        return;
    if (code.isEmpty() || code == kSystem)
        m_services->prefs()->setLanguage(std::nullopt);
    else if (L10n::isSupported(code))
        m_services->prefs()->setLanguage(code);
}

bool SettingsModel::autoSort() const
{
    return m_services && m_services->prefs()->autoSort();
}

void SettingsModel::setAutoSort(bool on)
{
    if (m_services)
        m_services->prefs()->setAutoSort(on);
}

bool SettingsModel::nearby() const
{
    return m_services && m_services->prefs()->nearby();
}

void SettingsModel::setNearby(bool on)
{
    if (!m_services)
        return;
    m_services->prefs()->setNearby(on);
    if (on)
        m_services->startNearby();
    else if (Nearby *nearby = m_services->nearby())
        nearby->stop();
}

QString SettingsModel::versionTitle()
{
    return QStringLiteral("Kavrel ") + appVersion();
}

QString SettingsModel::bookmarklet()
{
    return KavrelLink::bookmarklet();
}

void SettingsModel::copyBookmarklet()
{
    QGuiApplication::clipboard()->setText(bookmarklet());
    Q_EMIT notice(::tr(QStringLiteral("Закладка скопирована")), QStringLiteral("bookmark"));
}

QString SettingsModel::platformName()
{
    // The same names the nearby devices are shown with.
    NearbyDevice self;
    // A device with only its os word set, so kind() labels this computer the way peers label it.
    self.os = QString::fromLatin1(NearbyWire::osWord());
    return self.kind();
}

void SettingsModel::submitDeviceName(const QString &text)
{
    if (!m_services)
        return;
    const QString trimmed = text.trimmed();
    // Stored even when blank, so a blank entry clears the chosen name.
    m_services->prefs()->setNearbyName(trimmed);
    Nearby *nearby = m_services->nearby();
    // Renaming restarts the service, which must not bring up sharing the user turned off; a stopped
    // service takes the stored name when it starts. A blank name renames nothing.
    if (nearby && nearby->running() && !trimmed.isEmpty() && trimmed != nearby->name())
        nearby->rename(trimmed);
}

void SettingsModel::resortAll()
{
    if (!m_services)
        return;
    // Without a sorter nothing is sorted, yet the notice is still shown.
    if (Sorter *sorter = m_services->sorter())
        sorter->resortAll();
    Q_EMIT notice(::tr(QStringLiteral("Kavrel раскладывает заново")), kSparkles);
}

void SettingsModel::saveBackup()
{
    // The task is dropped; its result is only read when awaited directly.
    saveBackupTask(); // not awaited: the dialog's answer comes when it comes
}

QCoro::Task<bool> SettingsModel::saveBackupTask()
{
    if (!m_services)
        co_return false;
    // After the co_await this object may be destroyed; the QPointer then reads null and no notice
    // is sent.
    QPointer<SettingsModel> self(this);
    // The library is exported before the dialog opens, so the file holds it as it was at the
    // click.
    const QString text = QString::fromUtf8(Backup::exportLibrary(*m_services->library()));
    FileIO files(*m_dialogs);
    // False when the dialog was cancelled or nothing was written.
    const bool written = co_await files.saveTextFile(Backup::fileName(), text);
    // A screen closed meanwhile tells nothing; a cancelled dialog neither.
    if (written && self)
        Q_EMIT self->notice(::tr(QStringLiteral("Копия сохранена")), QStringLiteral("check_mark"));
    co_return written;
}

void SettingsModel::openUpdate()
{
    if (m_update)
        Updates::launchUpdate(*m_update);
}

void SettingsModel::checkForUpdate()
{
    checkForUpdateTask(); // not awaited: the row appears when the answer comes
}

QCoro::Task<> SettingsModel::checkForUpdateTask()
{
    QPointer<SettingsModel> self(this);
    // Each call takes a new number: if checks 1 and 2 both run, the answer of 1 arrives with
    // m_checkGeneration at 2 and is dropped.
    const int generation = ++m_checkGeneration;
    // Only entering Checking clears the offered update and its texts; a check started during
    // another just bumps the generation.
    if (m_updateState != UpdateState::Checking) {
        m_updateState = UpdateState::Checking;
        m_update.reset();
        refreshTexts();
        Q_EMIT updateStateChanged();
    }
    Updates *updates = m_services ? m_services->updates() : nullptr;
    // Without an update service (tests of the interface) the check answers none at once.
    std::optional<AppUpdate> update;
    // Without an update service update stays empty, which setUpdate reports as Latest.
    if (updates)
        update = co_await updates->check();
    // self is tested before reading the generation, since the model may be destroyed while
    // awaiting.
    if (!self || generation != self->m_checkGeneration)
        co_return;
    self->setUpdate(update);
}

void SettingsModel::setUpdate(const std::optional<AppUpdate> &update)
{
    m_update = update;
    const UpdateState state = update ? UpdateState::Available : UpdateState::Latest;
    const bool changed = m_updateState != state;
    m_updateState = state;
    refreshTexts();
    // The texts are refreshed even when the state stays Available, because the version or notes
    // may differ.
    if (changed)
        Q_EMIT updateStateChanged();
}

void SettingsModel::refreshTexts()
{
    // 0 items without services.
    const QString backup = Fmt::items(m_services ? m_services->counts()->total() : 0);
    if (backup != m_backupSubtitle) {
        m_backupSubtitle = backup;
        Q_EMIT backupSubtitleChanged();
    }
    const QString build
        = ::tr(QStringLiteral("Сборка")) + u' ' + QString::number(KAVREL_BUILD_NUMBER) + QStringLiteral(" · ") + platformName();
    if (build != m_buildSubtitle) {
        m_buildSubtitle = build;
        Q_EMIT buildSubtitleChanged();
    }
    QString title;
    QString subtitle;
    // An update gives a title with its version and its notes, or a prompt when there are none;
    // Latest gives a title alone; Checking leaves both empty.
    if (m_update) {
        title = ::trf(QStringLiteral("Доступна версия {v}"), {{QStringLiteral("v"), m_update->version}});
        subtitle = m_update->notes.isEmpty() ? ::tr(QStringLiteral("Нажмите, чтобы скачать")) : m_update->notes;
    } else if (m_updateState == UpdateState::Latest) {
        title = ::tr(QStringLiteral("Установлена последняя версия"));
    }
    // One signal covers both texts.
    if (title != m_updateTitle || subtitle != m_updateSubtitle) {
        m_updateTitle = title;
        m_updateSubtitle = subtitle;
        Q_EMIT updateTextsChanged();
    }
}
