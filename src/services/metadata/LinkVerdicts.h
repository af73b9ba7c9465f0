#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QUrl>

// What the web says of a saved video: still there, gone, or nothing that counts as a verdict.
enum class LinkVerdict : quint8 {
    alive,
    gone, // deleted, made private or blocked, in the platform's own words or by a 404 or 410
    unknown, // no verdict this time
};
Q_DECLARE_METATYPE(LinkVerdict)

// Reads the verdict out of the platforms' answers. The answers are outside input: each reader takes
// any bytes (the caller caps their length) and never fails.
class LinkVerdicts
{
public:
    // What YouTube's watch page says of its video.
    [[nodiscard]] static LinkVerdict fromYouTubePage(const QByteArray &html);
    // What Rutube's or Dailymotion's API answer says: a record can still tell that the video was
    // deleted, hidden or blocked.
    [[nodiscard]] static LinkVerdict fromRutube(const QByteArray &json);
    [[nodiscard]] static LinkVerdict fromDailymotion(const QByteArray &json);
    // Whether a page a link was sent on to asks the visitor to sign in first.
    [[nodiscard]] static bool isSignIn(const QUrl &url);
};
