#pragma once

#include <QQuickAsyncImageProvider>

// "image://thumb/<link, percent-encoded>": a video's thumbnail through the disk cache. The image
// system keeps decoded pictures in memory by source and size.
class ThumbProvider : public QQuickAsyncImageProvider
{
public:
    static constexpr const char *id = "thumb";

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;
};
