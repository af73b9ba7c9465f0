#pragma once

#include <QObject>
#include <QString>

// The music the program is playing, as the desktop's media controls see it: what plays, whether
// it plays, and which commands make sense now. The now-playing screen publishes here while it is
// open; the platform's media-control backend (MPRIS on Linux) shows it and hands the desktop's
// commands (media keys, the panel's controls) back as the request signals. One per program.
class MediaSession : public QObject
{
    Q_OBJECT
    // Something is playing or paused and can be commanded.
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString artist READ artist NOTIFY changed)
    // The video's id, stable for as long as it stays in the queue.
    Q_PROPERTY(QString trackId READ trackId NOTIFY changed)
    Q_PROPERTY(QString artUrl READ artUrl NOTIFY changed)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(bool canPlay READ canPlay NOTIFY changed)
    Q_PROPERTY(bool canGoNext READ canGoNext NOTIFY changed)
    Q_PROPERTY(bool canGoPrevious READ canGoPrevious NOTIFY changed)
    // Whole seconds into the track, as last reported.
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    // Seconds; 0 when unknown.
    Q_PROPERTY(double length READ length NOTIFY changed)

public:
    explicit MediaSession(QObject *parent = nullptr);

    struct Track
    {
        QString id;
        QString title;
        QString artist;
        QString artUrl;
        double length = 0;
        bool operator==(const Track &) const = default;
    };

    [[nodiscard]] bool active() const { return m_active; }
    [[nodiscard]] QString title() const { return m_track.title; }
    [[nodiscard]] QString artist() const { return m_track.artist; }
    [[nodiscard]] QString trackId() const { return m_track.id; }
    [[nodiscard]] QString artUrl() const { return m_track.artUrl; }
    [[nodiscard]] double length() const { return m_track.length; }
    [[nodiscard]] bool playing() const { return m_playing; }
    [[nodiscard]] bool canPlay() const { return m_canPlay; }
    [[nodiscard]] bool canGoNext() const { return m_canGoNext; }
    [[nodiscard]] bool canGoPrevious() const { return m_canGoPrevious; }
    [[nodiscard]] double position() const { return m_position; }

    // The publisher's side. Each tells its listeners only when something really changed.
    Q_INVOKABLE void publish(const QString &id, const QString &title, const QString &artist, const QString &artUrl,
        double length, bool canPlay, bool canGoPrevious, bool canGoNext);
    Q_INVOKABLE void setPlaying(bool playing);
    Q_INVOKABLE void setPosition(double seconds);
    // Nothing plays any more (the now-playing screen closed).
    Q_INVOKABLE void end();

Q_SIGNALS:
    void changed();
    void positionChanged();

    // The desktop's commands, for the publisher.
    void playRequested();
    void pauseRequested();
    void toggleRequested();
    void nextRequested();
    void previousRequested();
    void stopRequested();
    // Seconds relative to the position.
    void seekRequested(double offset);
    // The desktop asks to show the program's window.
    void raiseRequested();

private:
    bool m_active = false;
    Track m_track;
    bool m_playing = false;
    bool m_canPlay = false;
    bool m_canGoNext = false;
    bool m_canGoPrevious = false;
    double m_position = 0;
};
