#pragma once

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSize>
#include <QString>
#include <qcorotask.h>

// Thumbnails on disk: each picture link is downloaded once into the thumbnail cache folder, under
// a name made from a hash of the link, and read from there ever after. Lives on the UI thread.
class DiskImage : public QObject
{
    Q_OBJECT

public:
    struct Result
    {
        QImage image;
        QString error; // set exactly when the image is null
    };

    // The one instance of the process, made on first use on the UI thread.
    [[nodiscard]] static DiskImage *instance();

    // The cache file name of a link (thumbnailFileName).
    [[nodiscard]] static QString name(const QString &link);

    // The picture of a link, decoded no larger than `size` (keeping its proportions, never
    // enlarged; an empty size decodes at full size). Downloads it first when no file has it.
    QCoro::Task<Result> load(QString link, QSize size);

    // The folder, once asked for; empty when it could not be had.
    [[nodiscard]] QString folder();

    // The download time limit.
    static constexpr int timeoutMs = 20000;

private:
    explicit DiskImage(QObject *parent = nullptr);

    struct Bytes
    {
        QByteArray data;
        QString error;
    };
    QCoro::Task<Bytes> download(QString link, QString file);
    QCoro::Task<Bytes> fetch(QString link, QString file);
    static QImage decode(const QByteArray &bytes, QSize size);

    QNetworkAccessManager m_network;
    std::optional<QString> m_folder;
    // The download of each link in flight, so a second request for it waits instead of fetching.
    QHash<QString, QFuture<Bytes>> m_downloads;
};
