#pragma once

#include <QObject>
#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqml.h>

// Where the now-playing screen is asked for: the detail screen's music hero calls open, the shell
// shows the screen (one at a time; asking again replaces what it plays). One per QML engine.
class NowPlaying : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit NowPlaying(QObject *parent = nullptr);

    // Plays the videos `ids` from `startId`, shuffled or in their order. `context` is the item
    // asking, in the window that shows the screen.
    Q_INVOKABLE void open(QQuickItem *context, const QStringList &ids, const QString &startId, bool shuffle = false);

Q_SIGNALS:
    void openRequested(QQuickItem *context, const QStringList &ids, const QString &startId, bool shuffle);
};
