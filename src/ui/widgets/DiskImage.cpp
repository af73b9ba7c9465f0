/*
 * Loads thumbnails. load() reads the cached file named after the link; otherwise it downloads the
 * picture through download(), which shares one fetch among concurrent requests for the same link.
 * That fetch() writes the body to the cache file. The bytes are then decoded on a worker thread,
 * no larger than the requested size. Errors come back as text in Result, not as exceptions, and
 * the folder is looked up once and remembered, empty on failure.
 */
#include "widgets/DiskImage.h"

#include "data/Storage.h"
#include "services/web/Http.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QPromise>
#include <QThread>
#include <QtConcurrent>
#include <qcorofuture.h>

DiskImage::DiskImage(QObject *parent)
    : QObject(parent)
{
    m_network.setTransferTimeout(timeoutMs);
}

DiskImage *DiskImage::instance()
{
    static DiskImage *self = [] {
        auto *d = new DiskImage;
        // Moving the instance to the application's thread and parenting it to the application ties
        // its events and its lifetime to the application object.
        d->moveToThread(QCoreApplication::instance()->thread());
        d->setParent(QCoreApplication::instance());
        return d;
    }();
    return self;
}

QString DiskImage::name(const QString &link)
{
    return thumbnailFileName(link);
}

QString DiskImage::folder()
{
    if (!m_folder) {
        try {
            m_folder = cacheFolder();
        } catch (const StorageError &) {
            // A StorageError is remembered as an empty folder, so it is not asked for again and
            // load() reports the cache as missing.
            m_folder = QString();
        }
    }
    return *m_folder;
}

QImage DiskImage::decode(const QByteArray &bytes, QSize size)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // When the reader cannot tell the full size, or neither side is limited, the picture is
    // decoded as it is.
    if (full.isValid() && (size.width() > 0 || size.height() > 0)) {
        // Decoding straight to the drawn size keeps a long grid's picture memory small.
        QSize target = full;
        // For example, a 400 × 300 picture with size 100 × 50 becomes 100 × 75 under the width
        // limit, then 66 × 50 under the height limit.
        if (size.width() > 0 && target.width() > size.width())
            target = full.scaled(size.width(), full.height(), Qt::KeepAspectRatio);
        if (size.height() > 0 && target.height() > size.height())
            target = target.scaled(target.width(), size.height(), Qt::KeepAspectRatio);
        if (target != full)
            reader.setScaledSize(target.expandedTo(QSize(1, 1)));
    }
    return reader.read();
}

QCoro::Task<DiskImage::Result> DiskImage::load(QString link, QSize size)
{
    const QString dir = folder();
    const QString file = dir.isEmpty() ? QString() : dir + QLatin1Char('/') + name(link);

    QByteArray bytes;
    // A cache file that is unreadable or empty counts as not cached, so it is downloaded again and
    // overwritten.
    if (!file.isEmpty() && QFile::exists(file)) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
    }
    if (bytes.isEmpty()) {
        if (file.isEmpty())
            co_return Result{{}, QStringLiteral("Thumbnail cache folder is not available: ") + link};
        Bytes got = co_await download(link, file);
        if (!got.error.isEmpty())
            co_return Result{{}, got.error};
        bytes = std::move(got.data);
    }

    // Decoding runs on the global thread pool, and the coroutine resumes when it is done.
    QImage image = co_await QtConcurrent::run(&DiskImage::decode, bytes, size);
    if (image.isNull())
        co_return Result{{}, QStringLiteral("Thumbnail could not be decoded: ") + link};
    co_return Result{std::move(image), {}};
}

QCoro::Task<DiskImage::Bytes> DiskImage::download(QString link, QString file)
{
    // A download of the same link already under way is awaited instead, and its result, whether
    // data or error, is shared.
    if (auto it = m_downloads.constFind(link); it != m_downloads.constEnd()) {
        QFuture<Bytes> running = *it;
        co_return co_await running;
    }
    QPromise<Bytes> promise;
    // The future is registered before the first suspension, so a request that arrives while
    // fetch() runs finds it.
    m_downloads.insert(link, promise.future());
    promise.start();
    Bytes got = co_await fetch(link, file);
    // The entry is removed once the fetch ends, so a later request after a failure tries again.
    m_downloads.remove(link);
    promise.addResult(got);
    promise.finish();
    co_return got;
}

QCoro::Task<DiskImage::Bytes> DiskImage::fetch(QString link, QString file)
{
    // A picture larger than any thumbnail is dropped unread (logged as one line), like a failure.
    Http::Response response;
    try {
        // Http::Error is turned into an error string, so the coroutine never lets it escape.
        response = co_await Http::get(&m_network, QNetworkRequest(QUrl(link)),
            {std::chrono::milliseconds(timeoutMs), true, Http::pictureBytes});
    } catch (const Http::Error &error) {
        co_return Bytes{{}, QStringLiteral("Thumbnail ") + QString::fromStdString(error.what()) + QStringLiteral(": ")
                + link};
    }
    QByteArray body = std::move(response.body);
    const int status = response.status;
    // Any status but 200, or an empty body, is an error, and nothing is written to the cache.
    if (status != 200 || body.isEmpty())
        co_return Bytes{{}, QStringLiteral("Thumbnail %1: %2").arg(status).arg(link)};

    QFile out(file);
    // A failed write goes unreported: the bytes are still returned and decoded, and only the next
    // load downloads them again.
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(body);
    co_return Bytes{std::move(body), {}};
}
