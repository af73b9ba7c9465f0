#pragma once

#include "services/media/MediaControls.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QVariantMap>
#include <qcorotask.h>

class MprisPlayerAdaptor;

// The media session as an MPRIS player on a D-Bus connection: while the session is active the
// player holds org.mpris.MediaPlayer2.kavrel with its object at /org/mpris/MediaPlayer2, tells
// the desktop what changed, and turns the desktop's calls into the session's request signals.
// When the session ends the name goes, so the desktop stops showing a player.
// The object on the bus is this one (its adaptors are its interfaces), so the D-Bus context of a
// call is here too.
class Mpris : public MediaControls, protected QDBusContext
{
    Q_OBJECT

public:
    Mpris(MediaSession *session, const QDBusConnection &bus, QObject *parent = nullptr);
    ~Mpris() override;

    [[nodiscard]] static QString busName();
    [[nodiscard]] static QString objectPath();
    // The track's object path. Ids come from outside (a video's link), so every byte that may
    // not stand in an object path is written as _XX; distinct ids keep distinct paths.
    [[nodiscard]] static QDBusObjectPath trackPath(const QString &id);

    // The name held on the bus now; empty while none is.
    [[nodiscard]] QString ownedName() const { return m_owned; }

    // What the player adaptor shows and does.
    [[nodiscard]] MediaSession *session() const { return m_session; }
    [[nodiscard]] QString playbackStatus() const;
    [[nodiscard]] QVariantMap metadata() const;
    [[nodiscard]] qlonglong position() const;
    [[nodiscard]] bool canControlPlayback() const;
    void seek(qlonglong offset);
    void setPosition(const QDBusObjectPath &track, qlonglong position);
    // Answers the call with an error: the player plays only what the library holds.
    void openUri(const QString &uri);

private:
    void sync();
    QCoro::Task<> claim();
    void release();
    void announce();
    void positionMoved();
    [[nodiscard]] QVariantMap playerProperties() const;

    MediaSession *m_session;
    QDBusConnection m_bus;
    MprisPlayerAdaptor *m_player = nullptr;
    bool m_registered = false;
    bool m_claiming = false;
    // No name could be had; asked again only when the next session starts.
    bool m_claimFailed = false;
    QString m_owned;
    // The player's properties as the bus last heard them.
    QVariantMap m_announced;
    // A seek was asked for this track; the next position it reports is told as Seeked.
    bool m_seekPending = false;
    QString m_seekTrack;
};
