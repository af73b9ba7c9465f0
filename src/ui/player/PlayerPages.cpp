/*
 * Static helpers for the QML player views. Link checks, embed links and page HTML are passed on to
 * InlinePlayer, the page address is built from an origin, and the page script and profile set-up
 * are handed out. The web-view switch is one process-wide flag: webViews reads it and only
 * setWebViews changes it. The page script is built on the first call and the same string is
 * returned afterwards.
 */
#include "player/PlayerPages.h"

#include "player/InlinePlayer.h"
#include "player/PlayerNetworkModule.h"
#include "core/Log.h"
#include "data/Prefs.h"

#include <QFile>

PlayerPages::PlayerPages(QObject *parent) : QObject(parent) { }

QString PlayerPages::defaultOrigin()
{
    return Prefs::defaultPlayerOrigin();
}

namespace {
// Starts true, so players make web views unless setWebViews(false) has been called.
bool webViewsOn = true;
}

bool PlayerPages::webViews()
{
    return webViewsOn;
}

void PlayerPages::setWebViews(bool on)
{
    webViewsOn = on;
}

bool PlayerPages::canPlay(const QString &uri)
{
    return InlinePlayer::canPlay(uri);
}

QString PlayerPages::embed(const QString &uri, int startAt, const QString &origin)
{
    // A startAt of 0 or less becomes no start time, so the link plays from the start: 90 passes
    // 90, while 0 or -5 passes nothing.
    const auto link = InlinePlayer::embed(uri, startAt > 0 ? std::optional<int>(startAt) : std::nullopt);
    // An empty string when InlinePlayer gives no embed link for the uri.
    return link ? InlinePlayer::withOrigin(*link, origin).toString() : QString();
}

QString PlayerPages::html(const QString &embed)
{
    // An embed string that does not parse as a Link yields an empty page.
    const auto link = Link::parse(embed);
    return link ? InlinePlayer::html(*link) : QString();
}

QString PlayerPages::pageUrl(const QString &origin)
{
    return origin + QStringLiteral("/player.html");
}

QString PlayerPages::pageScript()
{
    // The web channel's own client, from the Qt WebChannel library's resources.
    static const QString script = [] {
        // The static's initialiser runs on the first call only. The script it builds keeps posts
        // in `waiting` until QWebChannel connects. It retries every 20 ms, up to 250 times (about
        // five seconds), while qt.webChannelTransport is absent, then sends the held messages in
        // order.
        QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        QString client;
        // If the resource cannot be opened, only a warning is logged and the wrapper is built
        // around an empty client.
        if (file.open(QIODevice::ReadOnly))
            client = QString::fromUtf8(file.readAll());
        else
            qCWarning(lcUi) << "Kavrel: the web channel's script is missing";
        // Inside a function, so the page's own scripts see nothing but `Kavrel`.
        return u"(function () {\n"_qs + client + uR"(
const waiting = [];
let target = null;
window.Kavrel = {
  postMessage(text) {
    if (target) target.post(String(text));
    else waiting.push(String(text));
  }
};
function connect(tries) {
  if (typeof qt === 'undefined' || !qt.webChannelTransport) {
    if (tries > 0) setTimeout(() => connect(tries - 1), 20);
    return;
  }
  new QWebChannel(qt.webChannelTransport, (channel) => {
    target = channel.objects.kavrel;
    for (const text of waiting.splice(0)) target.post(text);
  });
}
connect(250);
})();
)"_qs;
    }();
    return script;
}

void PlayerPages::prepare(QObject *profile)
{
    PlayerNetworkModule::install(profile);
}

void PlayerPages::failed(const QString &error)
{
    qCWarning(lcUi).noquote() << "Kavrel: WebView2 failed:" << error;
}
