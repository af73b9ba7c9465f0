/*
 * Turns each percent-encoded id back into a link and answers with a new ThumbResponse.
 */
#include "widgets/ThumbProvider.h"

#include "widgets/ThumbResponse.h"

#include <QUrl>

QQuickImageResponse *ThumbProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    return new ThumbResponse(QUrl::fromPercentEncoding(id.toUtf8()), requestedSize);
}
