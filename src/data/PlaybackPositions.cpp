#include "data/PlaybackPositions.h"

#include "core/Log.h"
#include "data/Storage.h"

#include <QFile>
#include <algorithm>
#include <cmath>

PlaybackPositions::Verdict PlaybackPositions::verdict(double seconds, std::optional<double> duration)
{
    if (!std::isfinite(seconds))
        return Verdict::nothingNew;
    if (duration && *duration > 0 && seconds >= *duration - kMargin)
        return Verdict::clear;
    return seconds > kMargin ? Verdict::keep : Verdict::nothingNew;
}

PlaybackPositions::PlaybackPositions(QObject *parent) : QObject(parent)
{
    // Often enough that a crash loses a few seconds of watching, seldom enough that a playing video
    // does not keep the disk busy.
    m_timer.setInterval(std::chrono::seconds(5));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &PlaybackPositions::writeNow);
    // One write at a time, in the order asked.
    m_writer.setMaxThreadCount(1);
}

PlaybackPositions::~PlaybackPositions()
{
    m_writer.waitForDone();
}

void PlaybackPositions::open(const QString &path)
{
    m_path = path;
    std::optional<QByteArray> bytes;
    QString fault;
    {
        QFile file(path);
        if (!file.exists())
            return;
        // Never more than the reader takes: a huge file is not read whole to be refused.
        if (file.size() > PositionsFile::kMaxBytes)
            fault = QStringLiteral("larger than %1 KiB").arg(PositionsFile::kMaxBytes / 1024);
        else if (!file.open(QIODevice::ReadOnly))
            fault = file.errorString();
        else
            bytes = file.read(PositionsFile::kMaxBytes + 1);
    }
    std::vector<PlaybackPosition> read;
    if (bytes)
        read = PositionsFile::decode(*bytes, &fault);
    if (!fault.isEmpty()) {
        // Only where to play on from is lost; the next kept position writes the file anew.
        qCWarning(lcLibrary).noquote() << "Kavrel: playback positions could not be read:" << fault;
        return;
    }
    for (const PlaybackPosition &p : read)
        m_kept.insert(p.videoId, {p.seconds, p.at});
}

void PlaybackPositions::note(const QString &videoId, double seconds, std::optional<double> duration)
{
    if (videoId.isEmpty())
        return;
    switch (verdict(seconds, duration)) {
    case Verdict::keep: keep(videoId, int(std::min<double>(seconds, PositionsFile::kMaxSeconds))); break;
    case Verdict::clear: clear(videoId); break;
    case Verdict::nothingNew: break;
    }
}

void PlaybackPositions::finish(const QString &videoId)
{
    clear(videoId);
}

void PlaybackPositions::forget(const QStringList &videoIds)
{
    bool any = false;
    for (const QString &id : videoIds)
        any = m_kept.remove(id) || any;
    if (!any)
        return;
    schedule();
    Q_EMIT listChanged();
}

void PlaybackPositions::keep(const QString &videoId, int seconds)
{
    const auto found = m_kept.find(videoId);
    const bool isNew = found == m_kept.end();
    const bool moved = isNew || found->seconds != seconds;
    const bool wasFront = !isNew && mostRecent() == videoId;
    m_kept.insert(videoId, {seconds, nowUtc()});
    if (isNew && m_kept.size() > PositionsFile::kMaxEntries) {
        // The oldest makes way.
        auto oldest = std::min_element(
            m_kept.begin(), m_kept.end(), [](const Kept &a, const Kept &b) { return a.at < b.at; });
        const QString gone = oldest.key();
        m_kept.erase(oldest);
        Q_EMIT changed(gone);
    }
    // The time of watching moves on with every report, but the file only needs it at the grain of
    // a second of position.
    if (!moved)
        return;
    schedule();
    Q_EMIT changed(videoId);
    if (!wasFront)
        Q_EMIT listChanged();
}

void PlaybackPositions::clear(const QString &videoId)
{
    if (!m_kept.remove(videoId))
        return;
    schedule();
    Q_EMIT changed(videoId);
    Q_EMIT listChanged();
}

std::optional<int> PlaybackPositions::position(const QString &videoId) const
{
    const auto found = m_kept.constFind(videoId);
    return found == m_kept.cend() ? std::nullopt : std::optional(found->seconds);
}

std::optional<DateTime> PlaybackPositions::keptAt(const QString &videoId) const
{
    const auto found = m_kept.constFind(videoId);
    return found == m_kept.cend() ? std::nullopt : std::optional(found->at);
}

double PlaybackPositions::progress(const QString &videoId, std::optional<double> duration) const
{
    const auto found = m_kept.constFind(videoId);
    if (found == m_kept.cend() || !duration || !(*duration > 0))
        return 0;
    return std::clamp(found->seconds / *duration, 0.0, 1.0);
}

std::vector<PlaybackPosition> PlaybackPositions::entries() const
{
    std::vector<PlaybackPosition> out;
    out.reserve(size_t(m_kept.size()));
    for (auto it = m_kept.cbegin(); it != m_kept.cend(); ++it)
        out.push_back({it.key(), it->seconds, it->at});
    // Equal times by id, so the file does not depend on the hash's order.
    std::sort(out.begin(), out.end(),
        [](const auto &a, const auto &b) { return a.at != b.at ? a.at > b.at : a.videoId < b.videoId; });
    return out;
}

QStringList PlaybackPositions::recent() const
{
    QStringList ids;
    for (const PlaybackPosition &p : entries())
        ids.append(p.videoId);
    return ids;
}

QString PlaybackPositions::mostRecent() const
{
    QString id;
    DateTime at{};
    for (auto it = m_kept.cbegin(); it != m_kept.cend(); ++it) {
        if (id.isEmpty() || it->at > at || (it->at == at && it.key() < id)) {
            id = it.key();
            at = it->at;
        }
    }
    return id;
}

void PlaybackPositions::schedule()
{
    if (m_path.isEmpty())
        return;
    m_dirty = true;
    // Not pushed back by every report: a playing video is written every interval, not only once it stops.
    if (!m_timer.isActive())
        m_timer.start();
}

void PlaybackPositions::writeNow()
{
    if (!m_dirty || m_path.isEmpty())
        return;
    m_dirty = false;
    // The text is made here, where the positions live; the disk's wait happens on the writer.
    m_writer.start([this, path = m_path, bytes = PositionsFile::encode(entries())] {
        bool ok = true;
        try {
            writeLibrary(path, bytes);
        } catch (const std::exception &error) {
            ok = false;
            qCWarning(lcLibrary).noquote() << "Kavrel: playback positions could not be saved:" << error.what();
        }
        QMetaObject::invokeMethod(this, [this, ok] { Q_EMIT written(ok); }, Qt::QueuedConnection);
    });
}

void PlaybackPositions::flush()
{
    m_timer.stop();
    writeNow();
    m_writer.waitForDone();
}
