#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

// What a screen holds to command the embedded player and to follow it. The web view's side (the
// platform player) attaches once its page is ready and runs every `script` it is handed; until
// then, and after it detaches, commands do nothing. The page reports through `handle`.
//
// States are the embedded YouTube player's: -1 not started, 0 ended, 1 playing, 2 paused,
// 3 buffering, 5 cued. Other sources report nothing, so their state stays -1.
class PlayerController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(double time READ time NOTIFY changed)
    Q_PROPERTY(int state READ state NOTIFY changed)
    // Playing or buffering: what the play/pause button shows.
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(bool attached READ attached WRITE setAttached NOTIFY attachedChanged)

public:
    explicit PlayerController(QObject *parent = nullptr);

    [[nodiscard]] double time() const { return m_time; }
    [[nodiscard]] int state() const { return m_state; }
    [[nodiscard]] bool playing() const { return m_state == 1 || m_state == 3; }
    [[nodiscard]] bool attached() const { return m_attached; }
    void setAttached(bool attached);

    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void toggle();
    Q_INVOKABLE void seek(int seconds);
    // From the reported position, never before the start (the arrow keys' steps).
    Q_INVOKABLE void seekBy(int seconds);
    // A new video is about to load: nothing is known of it yet.
    Q_INVOKABLE void reset();

    // One message from the page, as the text it sent. Anything that is not a JSON object of at
    // most `maxMessageBytes` is ignored: the page relays what a web site's frame says.
    Q_INVOKABLE void handle(const QString &text);

    static constexpr qsizetype maxMessageBytes = 4096;

Q_SIGNALS:
    // The state or the position changed; at most once per message, and position reports closer
    // than half a second to the last one kept do not count.
    void changed();
    // The player reported the end of the video; told before `changed`.
    void ended();
    void attachedChanged();
    // A script for the platform player to run in the page; only while attached.
    void script(const QString &text);

private:
    void run(const QString &text);

    double m_time = 0;
    int m_state = -1;
    bool m_attached = false;
};
