#pragma once

#include "services/updates/AppUpdate.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>
#include <optional>
#include <qcorotask.h>

class AppServices;
class FileDialogs;

// What the settings screen shows and does. Every choice is written through Prefs or handed to the
// service concerned at once; the screen keeps no state of its own beyond the device name being
// typed and the update check of this opening.
class SettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // input
    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)

    // output
    // "system", "light" or "dark".
    Q_PROPERTY(QString themeMode READ themeMode WRITE setThemeMode NOTIFY themeModeChanged)
    // "system" while no language is stored, else its code.
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(bool autoSort READ autoSort WRITE setAutoSort NOTIFY autoSortChanged)
    Q_PROPERTY(bool nearby READ nearby WRITE setNearby NOTIFY nearbyChanged)
    // The device name field's first text: the chosen name, else the one sharing uses now.
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY deviceNameChanged)
    // How much a backup holds ("3 материала").
    Q_PROPERTY(QString backupSubtitle READ backupSubtitle NOTIFY backupSubtitleChanged)
    Q_PROPERTY(QString versionTitle READ versionTitle CONSTANT)
    // The browser bookmark that sends the page it is clicked on to the add sheet.
    Q_PROPERTY(QString bookmarklet READ bookmarklet CONSTANT)
    // "Сборка 9 · Linux": the build and the platform it runs on.
    Q_PROPERTY(QString buildSubtitle READ buildSubtitle NOTIFY buildSubtitleChanged)
    Q_PROPERTY(UpdateState updateState READ updateState NOTIFY updateStateChanged)
    // The update row's texts; empty while the check runs.
    Q_PROPERTY(QString updateTitle READ updateTitle NOTIFY updateTextsChanged)
    Q_PROPERTY(QString updateSubtitle READ updateSubtitle NOTIFY updateTextsChanged)

public:
    enum class UpdateState { Checking, Available, Latest };
    Q_ENUM(UpdateState)

    explicit SettingsModel(QObject *parent = nullptr);

    [[nodiscard]] AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    // For tests; by default the platform's dialogs.
    void setDialogs(FileDialogs *dialogs) { m_dialogs = dialogs; }

    [[nodiscard]] QString themeMode() const;
    void setThemeMode(const QString &mode);
    [[nodiscard]] QString language() const;
    // "system" (or "") removes the stored language; the interface changes language at once.
    void setLanguage(const QString &code);
    [[nodiscard]] bool autoSort() const;
    void setAutoSort(bool on);
    [[nodiscard]] bool nearby() const;
    // On: sharing starts under the stored id and name. Off: it stops at once.
    void setNearby(bool on);
    [[nodiscard]] QString deviceName() const { return m_deviceName; }
    [[nodiscard]] QString backupSubtitle() const { return m_backupSubtitle; }
    [[nodiscard]] static QString versionTitle();
    [[nodiscard]] static QString bookmarklet();
    [[nodiscard]] QString buildSubtitle() const { return m_buildSubtitle; }
    [[nodiscard]] UpdateState updateState() const { return m_updateState; }
    [[nodiscard]] QString updateTitle() const { return m_updateTitle; }
    [[nodiscard]] QString updateSubtitle() const { return m_updateSubtitle; }

    // The platform the program runs on, as the user knows it ("Linux", "Windows", "Mac").
    [[nodiscard]] static QString platformName();

    // Stores the typed name trimmed. Sharing takes it as its new name; a blank one leaves the name
    // in use until the next start, which then uses the computer's.
    Q_INVOKABLE void submitDeviceName(const QString &text);
    // Every video whose category the user did not choose is classified again.
    Q_INVOKABLE void resortAll();
    // The whole library to a file the user picks; told as a notice once written.
    Q_INVOKABLE void saveBackup();
    QCoro::Task<bool> saveBackupTask();
    // The bookmark onto the clipboard, for a browser that takes no dragged one; told as a notice.
    Q_INVOKABLE void copyBookmarklet();
    // Opens the offered update's download in the browser.
    Q_INVOKABLE void openUpdate();
    // The screen opened: asks whether a newer build exists.
    Q_INVOKABLE void checkForUpdate();
    QCoro::Task<> checkForUpdateTask();

Q_SIGNALS:
    void servicesChanged();
    void themeModeChanged();
    void languageChanged();
    void autoSortChanged();
    void nearbyChanged();
    void deviceNameChanged();
    void backupSubtitleChanged();
    void buildSubtitleChanged();
    void updateStateChanged();
    void updateTextsChanged();
    // A short message for the notice banner, with its glyph.
    void notice(const QString &text, const QString &icon);

private:
    // The texts made in C++, again after a change of language or of the library.
    void refreshTexts();
    void setUpdate(const std::optional<AppUpdate> &update);

    QPointer<AppServices> m_services;
    FileDialogs *m_dialogs;
    QString m_deviceName;
    QString m_backupSubtitle;
    QString m_buildSubtitle;
    UpdateState m_updateState = UpdateState::Checking;
    std::optional<AppUpdate> m_update;
    QString m_updateTitle;
    QString m_updateSubtitle;
    // Each check's answer is taken only when no later check was started.
    int m_checkGeneration = 0;
};
