#pragma once

#include "services/updates/AppUpdate.h"

#include <QByteArray>
#include <QPointer>
#include <QtGlobal>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

class QNetworkAccessManager;

// The member of the manifest's "downloads" that holds this platform's download link. A build
// offered for another platform only is no offer here.
#if defined(Q_OS_WIN)
inline constexpr char kDownloadPlatform[] = "windows";
#elif defined(Q_OS_MACOS)
inline constexpr char kDownloadPlatform[] = "mac";
#else
inline constexpr char kDownloadPlatform[] = "linux";
#endif

// Asks the manifest on the program's web host whether a newer build for this platform exists.
// Nothing is downloaded or installed: an offer opens its link in the browser.
class Updates
{
public:
    struct Settings
    {
        QString host = QStringLiteral(KAVREL_UPDATE_HOST);
        int currentBuild = KAVREL_BUILD_NUMBER;
        std::chrono::milliseconds limit{10000};
    };

    explicit Updates(QNetworkAccessManager *network = nullptr);
    Updates(QNetworkAccessManager *network, Settings settings);
    ~Updates();

    [[nodiscard]] const Settings &settings() const { return m_settings; }

    // Never fails: no answer, a bad answer and no newer build all give none. Only a manifest over
    // its byte limit is logged (one line).
    [[nodiscard]] QCoro::Task<std::optional<AppUpdate>> check() const;
    // platform names the member of "downloads" read (this build's own by default).
    [[nodiscard]] static std::optional<AppUpdate> fromManifest(
        const QByteArray &body, int currentBuild, const char *platform = kDownloadPlatform);

    // Opens the download link in the user's browser, then calls then (when given).
    static void launchUpdate(const AppUpdate &update, const std::function<void()> &then = {});

private:
    std::unique_ptr<QNetworkAccessManager> m_own;
    QPointer<QNetworkAccessManager> m_network;
    Settings m_settings;
};
