#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

// What the player's views need of the player page: whether a link plays inside the program, the
// embed link and the page for it, and the set-up of the web view's profile and script.
class PlayerPages : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString defaultOrigin READ defaultOrigin CONSTANT)

public:
    explicit PlayerPages(QObject *parent = nullptr);

    // The program's own player host, for views shown without the settings (tests, previews).
    [[nodiscard]] static QString defaultOrigin();

    Q_INVOKABLE [[nodiscard]] static bool canPlay(const QString &uri);
    // The embed link for the video's link from `startAt` seconds (0 or less: from the start), with
    // what a YouTube frame must be told of `origin`; "" when the video cannot play inside.
    Q_INVOKABLE [[nodiscard]] static QString embed(const QString &uri, int startAt, const QString &origin);
    Q_INVOKABLE [[nodiscard]] static QString html(const QString &embed);
    // Where the page is said to come from: the origin's "/player.html".
    Q_INVOKABLE [[nodiscard]] static QString pageUrl(const QString &origin);

    // Run in the page's own world at its creation: `Kavrel.postMessage(text)` over the web channel,
    // holding messages back until the channel is up.
    Q_INVOKABLE [[nodiscard]] static QString pageScript();

    // A profile made for one player: in the tests' own network, every request it makes goes to the
    // local server instead.
    Q_INVOKABLE static void prepare(QObject *profile);

    // The one report of a player that could not start.
    Q_INVOKABLE static void failed(const QString &error);

    // Whether players make web views; window tests of screens around the player turn them off and
    // get the black area a page shows before it is ready.
    Q_INVOKABLE [[nodiscard]] static bool webViews();
    static void setWebViews(bool on);
};
