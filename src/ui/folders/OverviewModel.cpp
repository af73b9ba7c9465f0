/*
 * Builds the folders overview from one pass over the library. setServices wires library, settings,
 * language and playback-position signals to stale or changed; these mark the model stale and queue
 * at most one refreshIfStale. refresh sorts every video into buckets for smart collections, music,
 * folders and categories. It then builds the rows and the tiles and hands each list to its
 * OverviewList. It also records the ids it sampled, so changed can ignore new pictures of videos
 * no mosaic draws. A refresh runs only while active and complete; m_stale carries a missed one
 * until then.
 */
#include "folders/OverviewModel.h"

#include "app/AppServices.h"
#include "app/Nav.h"
#include "core/CategoryInfo.h"
#include "core/Fmt.h"
#include "core/L10n.h"
#include "core/LanguageNotifier.h"
#include "core/Source.h"
#include "library/CategoryOrder.h"
#include "library/VideoListModel.h"
#include "theme/KavrelIcons.h"

#include <QHash>
#include <array>

namespace {

// The number of videos each mosaic samples from a collection.
constexpr qsizetype kSample = 3;

QVariantMap sampleOf(const Video &video)
{
    // A video without a thumbnail yields an empty string, and isLetterboxed is given that same
    // empty string.
    const QString thumbnail = video.thumbnailUrl.value_or(QString());
    return {{QStringLiteral("thumbnail"), thumbnail}, {QStringLiteral("sourceIcon"), Sources::icon(video.source)},
        {QStringLiteral("music"), video.categoryName == u"sound"},
        {QStringLiteral("letterboxed"), VideoListModel::isLetterboxed(thumbnail, video.aspectRatio, video.url)}};
}

// A collection's running tally: count sees every video taken, and first keeps only the first
// kSample in arrival order, e.g. five videos taken give count 5 and the first three pointers.
struct Bucket
{
    int count = 0;
    // These point into the library's videos and live only for the refresh that fills them.
    QList<const Video *> first;
    void take(const Video *video)
    {
        ++count;
        if (first.size() < kSample)
            first.append(video);
    }
};

} // namespace

OverviewModel::OverviewModel(QObject *parent) :
    QObject(parent), m_rows(new OverviewList(this)), m_tiles(new OverviewList(this))
{
}

void OverviewModel::setServices(AppServices *services)
{
    // The same services again: nothing to rewire and no refresh.
    if (services == m_services)
        return;
    // Drops every connection to the previous services before wiring the new ones, so the old
    // library no longer marks this model stale.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_services = services;
    if (services) {
        const Library *library = services->library();
        const Prefs *prefs = services->prefs();
        m_connections << connect(library, &Library::videosInserted, this, &OverviewModel::stale)
                      << connect(library, &Library::videosRemoved, this, &OverviewModel::stale)
                      << connect(library, &Library::videosChanged, this, &OverviewModel::changed)
                      << connect(library, &Library::foldersChanged, this, &OverviewModel::stale)
                      << connect(library, &Library::libraryReset, this, &OverviewModel::stale)
                      << connect(prefs, &Prefs::pinnedCategoriesChanged, this, &OverviewModel::stale)
                      << connect(L10n::notifier(), &LanguageNotifier::languageChanged, this, &OverviewModel::stale)
                      // Positions kept while a video plays: only a video coming or going, or
                      // another one watched last, changes what the row shows.
                      << connect(services->positions(), &PlaybackPositions::listChanged, this, &OverviewModel::stale);
    }
    Q_EMIT servicesChanged();
    // A new source always makes what is shown out of date; the refresh itself waits while hidden
    // or before componentComplete.
    m_stale = true;
    if (m_active && m_complete)
        refresh();
}

void OverviewModel::componentComplete()
{
    // QML sets properties between classBegin and here, so counting now builds once instead of once
    // per property set.
    m_complete = true;
    if (m_active && m_stale)
        refresh();
}

void OverviewModel::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
    // Shown again: what changed meanwhile is on screen from the first frame.
    if (m_active && m_stale && m_complete)
        refresh();
}

void OverviewModel::stale()
{
    m_stale = true;
    // While hidden or incomplete nothing is queued, and m_stale stays set for setActive or
    // componentComplete. m_scheduled merges a burst of notifications into the one call already
    // queued.
    if (!m_active || !m_complete || m_scheduled)
        return;
    m_scheduled = true;
    // Queued, so every signal arriving in the same event-loop turn costs a single refresh.
    QMetaObject::invokeMethod(this, &OverviewModel::refreshIfStale, Qt::QueuedConnection);
}

void OverviewModel::changed(const QStringList &ids, VideoFields fields)
{
    // Any field in Nav::filterFields() triggers a recount, whichever videos changed.
    if (fields & Nav::filterFields()) {
        stale();
        return;
    }
    // What a mosaic draws of a video: its picture, its source's glyph, its shape.
    if (fields & (VideoField::thumbnail | VideoField::link | VideoField::shape)) {
        // The first shown id is enough; stale() needs calling only once.
        for (const QString &id : ids) {
            if (m_shownIds.contains(id)) {
                stale();
                return;
            }
        }
    }
}

void OverviewModel::refreshIfStale()
{
    // Cleared first, so a change arriving during the refresh can queue another.
    m_scheduled = false;
    // If the page went hidden after queuing, m_stale stays set and setActive refreshes on return.
    if (m_active && m_stale)
        refresh();
}

void OverviewModel::refresh()
{
    m_stale = false;
    // Without services both lists are emptied.
    if (!m_services) {
        m_rows->apply({});
        m_tiles->apply({});
        return;
    }
    const Library &library = *m_services->library();
    const LibraryCounts &counts = *m_services->counts();
    const PlaybackPositions &positions = *m_services->positions();
    // One instant for the whole pass, so every time-based smart collection is matched against the
    // same now.
    const DateTime now = nowUtc();

    // One walk over the library for what the counts do not keep: the smart collections' sizes,
    // the videos in any folder, and the first videos of every collection.
    std::array<Bucket, SmartCollections::count> smart; // by SmartCollection; those not on the overview stay empty
    Bucket music;
    QHash<QString, Bucket> folders;
    QHash<QString, Bucket> categories;
    int inFolders = 0;
    for (const auto &owned : library.videos()) {
        const Video *video = owned.get();
        // Smart collections driven by playback position are skipped here and filled from
        // positions.recent() below.
        for (const SmartCollectionInfo &info : SmartCollections::table())
            if (info.onOverview && !info.byPosition && info.matches(*video, now))
                smart[size_t(info.value)].take(video);
        if (video->isMusic())
            music.take(video);
        // inFolders counts a video once however many folders hold it: a video in two folders adds
        // 1 to inFolders and 1 to each folder's bucket.
        if (!video->folderIds.isEmpty()) {
            ++inFolders;
            for (const QString &id : video->folderIds)
                folders[id].take(video);
        }
        // A video with an empty category key lands in no tile bucket.
        if (const QString key = video->categoryKey(); !key.isEmpty())
            categories[key].take(video);
    }

    // Where the user stopped: a few hundred at most, shown the latest first.
    for (const SmartCollectionInfo &info : SmartCollections::table()) {
        if (!info.onOverview || !info.byPosition)
            continue;
        // Ids whose video is no longer in the library are skipped, so the row's count is the
        // number still found.
        for (const QString &id : positions.recent())
            if (const Video *video = library.byId(id))
                smart[size_t(info.value)].take(video);
    }

    // Every video any mosaic draws; it becomes m_shownIds for changed().
    QSet<QString> shown;
    const auto sample = [&](const QList<const Video *> &videos) {
        QVariantList out;
        for (const Video *video : videos) {
            out.append(sampleOf(*video));
            shown.insert(video->id);
        }
        return out;
    };

    QList<OverviewList::Entry> rows;
    for (const SmartCollectionInfo &info : SmartCollections::table()) {
        if (!info.onOverview)
            continue;
        const CollectionRef ref = CollectionRef::ofSmart(info.value);
        const Bucket &bucket = smart[size_t(info.value)];
        // Smart rows follow the table's order; their subtitle is the bucket's count.
        rows.append({ref, ref.icon(library), ref.title(library), Fmt::videos(bucket.count), sample(bucket.first)});
    }
    const CollectionRef musicRef = CollectionRef::music();
    // The subtitle comes from the counts' "sound" category; the music bucket supplies only the
    // sample.
    rows.append({musicRef, musicRef.icon(library), musicRef.title(library),
        Fmt::links(counts.category(QStringLiteral("sound"))), sample(music.first)});
    // Folders keep library order; a folder absent from the map gets a default bucket from value(),
    // so an empty sample.
    for (const auto &folder : library.folders()) {
        // The symbol as the folder editor draws it: an unknown one is the plain folder.
        rows.append({CollectionRef::ofFolder(folder->id), KavrelIcons::symbol(folder->symbol), folder->name,
            Fmt::videos(counts.folder(folder->id)), sample(folders.value(folder->id).first)});
    }

    QList<OverviewList::Entry> tiles;
    const auto categoryCounts = counts.categories();
    // Tiles follow CategoryOrder's ordering of the counted categories.
    for (const QString &key : CategoryOrder::ordered(categoryCounts, *m_services->prefs(), true)) {
        const CollectionRef ref = CollectionRef::ofCategory(key);
        const auto info = CategoryInfo::of(key);
        // A key CategoryInfo does not know keeps its place as a blank entry with no glyph, title
        // or count.
        if (!info) {
            tiles.append({ref, {}, {}, {}, {}, true});
            continue;
        }
        tiles.append(
            {ref, info->icon(), info->title(), Fmt::items(counts.category(key)), sample(categories.value(key).first)});
    }

    // Replaced wholesale, so videos that left every mosaic stop triggering recounts.
    m_shownIds = std::move(shown);
    m_rows->apply(rows);
    m_tiles->apply(tiles);

    // The folder count and inFolders joined by a middle dot; summaryChanged fires only when the
    // text differs.
    const QString summary
        = Fmt::folders(qint64(library.folders().size())) + QStringLiteral(" · ") + Fmt::videos(inFolders);
    if (summary != m_summary) {
        m_summary = summary;
        Q_EMIT summaryChanged();
    }
    // hasFoldersChanged fires only when the library goes from no folders to some or back.
    if (const bool any = !library.folders().empty(); any != m_hasFolders) {
        m_hasFolders = any;
        Q_EMIT hasFoldersChanged();
    }
}

void OverviewModel::showInLibrary(const CollectionRef &ref) const
{
    if (!m_services)
        return;
    Nav &nav = *m_services->nav();
    switch (ref.kind()) {
    case CollectionRef::Kind::smart: nav.filter(*ref.smart()); break;
    // Music opens as the all collection narrowed to category "sound".
    case CollectionRef::Kind::music: nav.filter(SmartCollection::all, QStringLiteral("sound")); break;
    // A folder opens as the all collection with no category and the folder's id.
    case CollectionRef::Kind::folder: nav.filter(SmartCollection::all, std::nullopt, ref.folderId()); break;
    case CollectionRef::Kind::category: nav.filter(SmartCollection::all, ref.category()); break;
    }
}
