#pragma once

#include <QImage>
#include <QQuickImageResponse>
#include <QSize>
#include <QString>

// One picture request of the image system, answered from DiskImage on the UI thread.
class ThumbResponse : public QQuickImageResponse
{
    Q_OBJECT

public:
    ThumbResponse(QString link, QSize size);

    [[nodiscard]] QQuickTextureFactory *textureFactory() const override;
    [[nodiscard]] QString errorString() const override { return m_error; }

private:
    void start();

    QString m_link;
    QSize m_size;
    QImage m_image;
    QString m_error;
};
