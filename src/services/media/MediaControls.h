#pragma once

#include <QObject>

class MediaSession;

// The desktop's media controls (media keys, the panel's player) for the program's media session.
// Each platform's backend derives from this and defines `platform` in its own source file: MPRIS
// on Linux and the BSDs.
class MediaControls : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Shows `session` to this platform's media controls for as long as the result lives, which
    // `parent` owns. Without the facility (no session bus) it stays quiet and does nothing.
    static MediaControls *platform(MediaSession *session, QObject *parent);
};
