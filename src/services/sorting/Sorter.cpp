#include "services/sorting/Sorter.h"

#include "core/LinkParser.h"
#include "core/Log.h"
#include "data/Library.h"
#include "data/Prefs.h"
#include "services/sorting/KeywordClassifier.h"
#include "services/metadata/Metadata.h"
#include "services/metadata/MetadataService.h"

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
    connect(m_library, &Library::videoChanged, this, &Sorter::onVideoChanged);
    connect(m_library, &Library::libraryChanged, this, &Sorter::scan);
    // Switching auto-sort does not scan by itself; the next library change looks at everything.
    connect(m_prefs, &Prefs::autoSortChanged, this, [this] { m_fullScanDue = true; });
    scan();
}

QStringList Sorter::queuedIds() const
{
    return QStringList(m_queue.begin(), m_queue.end());
}

void Sorter::onVideoChanged(Video *video)
{
    m_dirty.push_back(video);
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
    // Read once: the setting is a lookup in the preferences store, too slow for every video.
    const bool autoSort = m_prefs->autoSort();
    if (m_fullScans || m_fullScanDue || m_dirty.empty()) {
        for (const auto &video : m_library->videos())
            consider(*video, autoSort);
        m_fullScanDue = false;
    } else {
        for (const Video *video : m_dirty)
            consider(*video, autoSort);
    }
    m_dirty.clear();
    if (!m_running && !m_paused && !m_queue.empty())
        run(); // not awaited: the loop goes on by itself
}

QCoro::Task<> Sorter::run()
{
    QPointer<Sorter> self(this);
    m_running = true;
    QElapsedTimer slice;
    slice.start();
    while (!m_queue.empty()) {
        const QString id = m_queue.front();
        m_queue.pop_front();
        m_queued.remove(id);
        m_done.insert(id);
        Video *video = m_library ? m_library->byId(id) : nullptr;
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
        m_library->changed(video);

        const QString id = video->id;
        const auto link = Link::parse(video->url);
        // (Not a conditional expression: GCC 12 frees a co_await result inside one too early.)
        Metadata metadata;
        if (link)
            metadata = co_await m_metadata->fetch(*link);
        // The user may have deleted the video during the fetch; its record is gone then.
        if (!self || !m_library || m_library->byId(id) != video)
            co_return;

        video->fetchAttempts += 1;
        apply(*video, metadata);
        const bool usable = !metadata.title.isEmpty() || metadata.thumbnailUrl || !video->title.isEmpty();
        video->metadataState = usable ? MetadataState::ready : MetadataState::failed;
        m_library->changed(video);
    }
    if (m_prefs->autoSort() && !video->isCategoryManual && !video->classifiedAt) {
        classify(*video);
        video->touch(); // the rules read the search text, which must see the new category
        m_library->applyFolderRules(*video);
        m_library->changed(video);
    }
}

void Sorter::apply(Video &video, const Metadata &m)
{
    if (!m.title.isEmpty() && !video.isTitleCustom)
        video.title = m.title;
    if (!m.author.isEmpty())
        video.author = m.author;
    if (m.authorUrl)
        video.authorUrl = m.authorUrl;
    if (!m.description.isEmpty())
        video.summary = m.description;
    if (m.thumbnailUrl)
        video.thumbnailUrl = m.thumbnailUrl;
    if (m.aspectRatio && std::isfinite(*m.aspectRatio) && *m.aspectRatio > 0.3 && *m.aspectRatio < 4)
        video.aspectRatio = *m.aspectRatio;
    if (m.duration && *m.duration > 0)
        video.duration = m.duration;
    if (m.publishedAt)
        video.publishedAt = m.publishedAt;
    if (m.resolvedUrl) {
        const Link &target = *m.resolvedUrl;
        video.url = target.toString();
        video.canonicalKey = LinkParser::canonicalKey(target);
        video.source = Sources::detect(target);
        if (!video.thumbnailUrl)
            video.thumbnailUrl = LinkParser::youTubeThumbnail(target);
        if (LinkParser::isVertical(target))
            video.aspectRatio = kVertical;
    }
}

void Sorter::classify(Video &video)
{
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
        video.suggestedTags = suggested;
    }
    video.classifiedAt = nowUtc();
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
