#pragma once

#include "services/updates/AppUpdate.h"

#include <QByteArray>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

class QNetworkAccessManager;

// Asks the manifest on the program's web host whether a newer build for Windows exists. Nothing
// is downloaded or installed: an offer opens its link in the browser.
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

    // Never fails and logs nothing: no answer, a bad answer and no newer build all give none.
    [[nodiscard]] QCoro::Task<std::optional<AppUpdate>> check() const;
    [[nodiscard]] static std::optional<AppUpdate> fromManifest(const QByteArray &body, int currentBuild);

    // Opens the download link in the user's browser, then calls then (when given).
    static void launchUpdate(const AppUpdate &update, const std::function<void()> &then = {});

private:
    std::unique_ptr<QNetworkAccessManager> m_own;
    QPointer<QNetworkAccessManager> m_network;
    Settings m_settings;
};
