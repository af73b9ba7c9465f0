/*
 * Passes a play request on through openRequested, using `startId` as a one-item queue when `ids`
 * is empty.
 */
#include "nowplaying/NowPlaying.h"

NowPlaying::NowPlaying(QObject *parent) : QObject(parent) { }

void NowPlaying::open(QQuickItem *context, const QStringList &ids, const QString &startId, bool shuffle)
{
    if (ids.isEmpty() && startId.isEmpty())
        return;
    Q_EMIT openRequested(context, ids.isEmpty() ? QStringList{startId} : ids, startId, shuffle);
}
