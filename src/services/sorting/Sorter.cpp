#include "services/sorting/Sorter.h"

#include "core/LinkParser.h"
#include "core/Log.h"
#include "data/Library.h"
#include "data/Prefs.h"
#include "services/metadata/Metadata.h"
#include "services/metadata/MetadataService.h"
#include "services/sorting/KeywordClassifier.h"

#include <QElapsedTimer>
#include <cmath>
#include <qcorotimer.h>

using namespace std::chrono_literals;

namespace {

constexpr double kVertical = 0.5625;

// How long the loop may keep the event loop busy before it lets the window breathe.
constexpr qint64 kSliceMs = 2;

} // namespace

Sorter::Sorter(Library *library, Prefs *prefs, MetadataService *metadata, QObject *parent) :
    QObject(parent), m_library(library), m_prefs(prefs), m_metadata(metadata)
{
    if (!m_metadata) {
        m_ownMetadata = std::make_unique<MetadataService>();
        m_metadata = m_ownMetadata.get();
    }
}

Sorter::~Sorter() = default;

void Sorter::start()
{
    m_autoSort = m_prefs->autoSort();
    connect(m_library, &Library::videosInserted, this, &Sorter::onInserted);
    connect(m_library, &Library::videosChanged, this, &Sorter::onChanged);
    connect(m_library, &Library::libraryReset, this, [this] {
        m_fullScanDue = true;
        scan();
    });
    // A removed video is skipped when its turn comes; folders do not decide what needs work.
    connect(m_prefs, &Prefs::autoSortChanged, this, &Sorter::onPrefsChanged);
    scan();
}

void Sorter::onPrefsChanged()
{
    const bool autoSort = m_prefs->autoSort();
    if (autoSort == m_autoSort)
        return;
    m_autoSort = autoSort;
    // Switching auto-sort does not scan by itself; the next library change looks at everything.
    m_fullScanDue = true;
}

QStringList Sorter::queuedIds() const
{
    return QStringList(m_queue.begin(), m_queue.end());
}

void Sorter::onInserted(const QStringList &ids)
{
    m_dirty += ids;
    scan();
}

void Sorter::onChanged(const QStringList &ids, VideoFields fields)
{
    // Only the fetch state and the category decide whether a video needs work.
    if (!(fields & (VideoFields(VideoField::metadata) | VideoField::category)))
        return;
    if (fields & VideoField::metadata) {
        // A video put back to pending (its title given back to the fetch) is taken again, even
        // when it was handled earlier in this run.
        for (const QString &id : ids)
            if (m_done.contains(id))
                if (const Video *video = m_library->byId(id); video && video->metadataState == MetadataState::pending)
                    m_done.remove(id);
    }
    m_dirty += ids;
    scan();
}

bool Sorter::needsWork(const Video &video, bool autoSort)
{
    switch (video.metadataState) {
    case MetadataState::pending:
    case MetadataState::loading: return true;
    case MetadataState::failed:
        if (video.fetchAttempts < 2)
            return true;
        break;
    case MetadataState::ready: break;
    }
    return autoSort && !video.isCategoryManual && !video.classifiedAt;
}

void Sorter::consider(const Video &video, bool autoSort)
{
    if (m_done.contains(video.id) || m_queued.contains(video.id) || !needsWork(video, autoSort))
        return;
    m_queue.push_back(video.id);
    m_queued.insert(video.id);
}

// A video whose fields did not change since the last scan needs what it needed then, and what it
// needed then is already queued or done; so after a notification that names its video, that video
// is all there is to look at. The result is the queue a pass over the whole library would give.
void Sorter::scan()
{
    if (!m_library)
        return;
    if (m_fullScans || m_fullScanDue) {
        for (const auto &video : m_library->videos())
            consider(*video, m_autoSort);
        m_fullScanDue = false;
    } else {
        for (const QString &id : std::as_const(m_dirty))
            if (const Video *video = m_library->byId(id))
                consider(*video, m_autoSort);
    }
    m_dirty.clear();
    if (!m_running && !m_paused && !m_queue.empty())
        run(); // not awaited: the loop goes on by itself
}

QCoro::Task<> Sorter::run()
{
    QPointer<Sorter> self(this);
    m_running = true;
    // Started from inside a notification: the work begins once every listener has been told, so
    // none hears of a change to a video before it has heard of the video.
    co_await QCoro::sleepFor(0ms);
    if (!self)
        co_return;
    QElapsedTimer slice;
    slice.start();
    while (!m_queue.empty()) {
        const QString id = m_queue.front();
        m_queue.pop_front();
        m_queued.remove(id);
        m_done.insert(id);
        Video *video = m_library ? m_library->editable(m_library->byId(id)) : nullptr;
        if (!video)
            continue; // deleted while it waited
        const QString url = video->url;
        try {
            co_await process(video);
        } catch (const std::exception &error) {
            qCWarning(lcSorter).noquote()
                << u"Kavrel: processing "_qs + url + u" failed: "_qs + QString::fromUtf8(error.what());
        }
        if (!self)
            co_return;
        // Reclassifying a large library never holds the window for more than a slice at a time.
        if (slice.elapsed() >= kSliceMs) {
            co_await QCoro::sleepFor(0ms);
            if (!self)
                co_return;
            slice.restart();
        }
    }
    m_running = false;
    Q_EMIT idle();
}

QCoro::Task<> Sorter::process(Video *video)
{
    QPointer<Sorter> self(this);
    if (video->metadataState != MetadataState::ready) {
        video->metadataState = MetadataState::loading;
        m_library->changed(video, VideoField::metadata);

        const QString id = video->id;
        const auto link = Link::parse(video->url);
        // (Not a conditional expression: GCC 12 frees a co_await result inside one too early.)
        Metadata metadata;
        if (link)
            metadata = co_await m_metadata->fetch(*link);
        // The user may have deleted the video during the fetch; its record is gone then.
        if (!self || !m_library || m_library->editable(m_library->byId(id)) != video)
            co_return;

        video->fetchAttempts += 1;
        const VideoFields written = apply(*video, metadata);
        const bool usable = !metadata.title.isEmpty() || metadata.thumbnailUrl || !video->title.isEmpty();
        video->metadataState = usable ? MetadataState::ready : MetadataState::failed;
        m_library->changed(video, written | VideoField::metadata);
    }
    if (m_autoSort && !video->isCategoryManual && !video->classifiedAt) {
        VideoFields written = classify(*video);
        video->touch(); // the rules read the search text, which must see the new category
        const qsizetype folders = video->folderIds.size();
        m_library->applyFolderRules(*video);
        if (video->folderIds.size() != folders)
            written |= VideoField::folders;
        m_library->changed(video, written);
    }
}

VideoFields Sorter::apply(Video &video, const Metadata &m)
{
    VideoFields written;
    if (!m.title.isEmpty() && !video.isTitleCustom) {
        video.title = m.title;
        written |= VideoField::title;
    }
    if (!m.author.isEmpty()) {
        video.author = m.author;
        written |= VideoField::author;
    }
    if (m.authorUrl) {
        video.authorUrl = m.authorUrl;
        written |= VideoField::author;
    }
    if (!m.description.isEmpty()) {
        video.summary = m.description;
        written |= VideoField::text;
    }
    if (m.thumbnailUrl) {
        video.thumbnailUrl = m.thumbnailUrl;
        written |= VideoField::thumbnail;
    }
    if (m.aspectRatio && std::isfinite(*m.aspectRatio) && *m.aspectRatio > 0.3 && *m.aspectRatio < 4) {
        video.aspectRatio = *m.aspectRatio;
        written |= VideoField::shape;
    }
    if (m.duration && *m.duration > 0) {
        video.duration = m.duration;
        written |= VideoField::shape;
    }
    if (m.publishedAt)
        video.publishedAt = m.publishedAt; // (told with the fetch state, which is always written)
    if (m.resolvedUrl) {
        const Link &target = *m.resolvedUrl;
        video.url = target.toString();
        video.canonicalKey = LinkParser::canonicalKey(target);
        video.source = Sources::detect(target);
        written |= VideoField::link;
        if (!video.thumbnailUrl) {
            video.thumbnailUrl = LinkParser::youTubeThumbnail(target);
            written |= VideoField::thumbnail;
        }
        if (LinkParser::isVertical(target)) {
            video.aspectRatio = kVertical;
            written |= VideoField::shape;
        }
    }
    return written;
}

VideoFields Sorter::classify(Video &video)
{
    VideoFields written = VideoField::category;
    if (!video.isCategoryManual) {
        const auto link = video.uri();
        const QString linkText = link ? link->host() + link->path() : QString();
        const KeywordVerdict verdict
            = KeywordClassifier::classify(video.author, linkText, video.summary, video.title, video.note, video.tags);
        ItemCategory category = verdict.category;
        if (category == ItemCategory::sound && video.aspectRatio < 0.95)
            category = ItemCategory::musicVideos;
        video.setCategory(category);
        video.customCategory.clear();

        QStringList suggested;
        for (const QString &tag : LinkParser::hashtags(video.title + u' ' + video.summary)) {
            if (video.tags.contains(tag))
                continue;
            suggested.append(tag);
            if (suggested.size() == 5)
                break;
        }
        if (video.suggestedTags != suggested) {
            video.suggestedTags = suggested;
            written |= VideoField::tags;
        }
    }
    video.classifiedAt = nowUtc();
    return written;
}

void Sorter::resortAll()
{
    if (!m_library)
        return;
    for (const auto &video : m_library->videos())
        if (!video->isCategoryManual)
            video->classifiedAt.reset();
    m_done.clear();
    m_library->changed();
}
