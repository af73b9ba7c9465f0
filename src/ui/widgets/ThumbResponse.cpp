#include "widgets/ThumbResponse.h"

#include "widgets/DiskImage.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

ThumbResponse::ThumbResponse(QString link, QSize size)
    : m_link(std::move(link))
    , m_size(size)
{
    // The image system asks from its own thread; the network and the cache live on the UI thread.
    moveToThread(QCoreApplication::instance()->thread());
    QMetaObject::invokeMethod(this, &ThumbResponse::start, Qt::QueuedConnection);
}

QQuickTextureFactory *ThumbResponse::textureFactory() const
{
    return QQuickTextureFactory::textureFactoryForImage(m_image);
}

void ThumbResponse::start()
{
    [](QPointer<ThumbResponse> self, QString link, QSize size) -> QCoro::Task<> {
        DiskImage::Result result = co_await DiskImage::instance()->load(link, size);
        // The image system may have given up on this request while it loaded.
        if (!self)
            co_return;
        self->m_image = std::move(result.image);
        self->m_error = std::move(result.error);
        Q_EMIT self->finished();
    }(this, m_link, m_size);
}
