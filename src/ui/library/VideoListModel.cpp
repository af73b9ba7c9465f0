#include "VideoListModel.h"

#include "app/Nav.h"
#include "core/Fmt.h"
#include "core/Hosts.h"
#include "core/Source.h"
#include "data/Library.h"

VideoListModel::VideoListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void VideoListModel::setLibrary(Library *library)
{
    if (library == m_library)
        return;
    disconnect(m_libraryConnection);
    m_library = library;
    if (library)
        m_libraryConnection = connect(library, &Library::libraryChanged, this, &VideoListModel::rebuild);
    Q_EMIT inputChanged();
    rebuild();
}

void VideoListModel::setNav(Nav *nav)
{
    if (nav == m_nav)
        return;
    disconnect(m_navConnection);
    m_nav = nav;
    if (nav)
        m_navConnection = connect(nav, &Nav::navChanged, this, &VideoListModel::navChanged);
    Q_EMIT inputChanged();
    navChanged();
}

QStringList VideoListModel::ids() const { return m_ids; }

Video *VideoListModel::video(int row) const
{
    return row >= 0 && row < count() ? m_rows[size_t(row)] : nullptr;
}

void VideoListModel::rebuild()
{
    std::vector<Video *> rows;
    QStringList ids;
    if (m_library) {
        rows.reserve(m_library->videos().size());
        const DateTime now = nowUtc();
        for (const auto &v : m_library->videos()) {
            if (!passesFilter(*v, now))
                continue;
            rows.push_back(v.get());
            ids.append(v->id);
        }
    }
    if (ids == m_ids) {
        // The same videos in the same order: their fields may have changed in place.
        m_rows = std::move(rows);
        if (!m_rows.empty())
            Q_EMIT dataChanged(index(0), index(count() - 1));
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    m_ids = std::move(ids);
    endResetModel();
    Q_EMIT countChanged();
}

bool VideoListModel::passesFilter(const Video &video, DateTime now) const
{
    if (!m_nav)
        return true;
    if (!SmartFilters::matches(m_nav->smart(), video, now))
        return false;
    if (m_nav->category() && video.categoryKey() != *m_nav->category())
        return false;
    return !m_nav->folderId() || video.folderIds.contains(*m_nav->folderId());
}

void VideoListModel::navChanged()
{
    // A new filter lists other videos; anything else changes only what the cards mark.
    const Filter filter = m_nav ? Filter{m_nav->smart(), m_nav->category(), m_nav->folderId()} : Filter{};
    if (filter != m_filter) {
        m_filter = filter;
        rebuild();
        return;
    }
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0), index(count() - 1), {SelectedRole, SelectingRole, CurrentRole});
}

void VideoListModel::open(int row)
{
    Video *v = video(row);
    if (!v || !m_nav)
        return;
    if (m_nav->selecting())
        m_nav->toggle(v->id);
    else
        m_nav->openPane(v, m_ids);
}

bool VideoListModel::claimArrival(const QString &videoId)
{
    if (!m_library || m_library->highlightId != videoId || m_library->poppedIds.contains(videoId))
        return false;
    const auto &videos = m_library->videos();
    const auto it = std::find_if(videos.begin(), videos.end(), [&](const auto &v) { return v->id == videoId; });
    if (it == videos.end())
        return false;
    const auto age = std::chrono::duration_cast<std::chrono::seconds>(nowUtc() - (*it)->createdAt);
    if (age.count() >= 30)
        return false;
    m_library->poppedIds.insert(videoId);
    return true;
}

QVariantMap VideoListModel::get(const QString &videoId) const
{
    QVariantMap result;
    const qsizetype row = m_ids.indexOf(videoId);
    if (row < 0)
        return result;
    const QModelIndex at = index(int(row));
    const auto names = roleNames();
    for (auto it = names.begin(); it != names.end(); ++it)
        result.insert(QString::fromUtf8(it.value()), data(at, it.key()));
    return result;
}

int VideoListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

bool VideoListModel::isLetterboxed(const QString &thumbnailLink, double aspectRatio, const QString &url)
{
    if (!thumbnailLink.contains(Hosts::youTubeImages))
        return false;
    if (!thumbnailLink.contains(u"/hqdefault") && !thumbnailLink.contains(u"/sddefault"))
        return false;
    const bool portraitShort = aspectRatio < 0.95 && url.contains(u"/shorts/");
    return !portraitShort;
}

QVariant VideoListModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const Video &v = *m_rows[size_t(index.row())];
    switch (role) {
    case VideoIdRole:
        return v.id;
    case TitleRole:
        return v.displayTitle();
    case TitleEmptyRole:
        return v.title.isEmpty();
    case AuthorRole:
        return v.author;
    case DateTextRole:
        return Fmt::shortDate(v.createdAt);
    case SourceIconRole:
        return Sources::icon(v.source);
    case SourceNameRole:
        return Sources::displayName(v.source);
    case ThumbnailRole:
        return v.thumbnailUrl.value_or(QString());
    case DurationTextRole:
        return Fmt::duration(v.duration);
    case FavoriteRole:
        return v.isFavorite;
    case WatchedRole:
        return v.isWatched;
    case MetadataStateRole:
        return metadataStateName(v.metadataState);
    case HasNoteRole:
        return !v.note.isEmpty();
    case AspectRole:
        return v.gridAspect();
    case MusicRole:
        // The placeholder's note glyph follows the category alone, whatever custom name it carries.
        return v.categoryName == u"sound";
    case LetterboxedRole:
        return isLetterboxed(v.thumbnailUrl.value_or(QString()), v.aspectRatio, v.url);
    case SummaryRole:
        return v.aiSummary;
    case SelectedRole:
        return m_nav && m_nav->isSelected(v.id);
    case SelectingRole:
        return m_nav && m_nav->selecting();
    case CurrentRole:
        return m_nav && m_nav->pane() == &v;
    default:
        return {};
    }
}

QHash<int, QByteArray> VideoListModel::roleNames() const
{
    return {
        {VideoIdRole, "videoId"},
        {TitleRole, "title"},
        {TitleEmptyRole, "titleEmpty"},
        {AuthorRole, "author"},
        {DateTextRole, "dateText"},
        {SourceIconRole, "sourceIcon"},
        {SourceNameRole, "sourceName"},
        {ThumbnailRole, "thumbnail"},
        {DurationTextRole, "durationText"},
        {FavoriteRole, "favorite"},
        {WatchedRole, "watched"},
        {MetadataStateRole, "metadataState"},
        {HasNoteRole, "hasNote"},
        {AspectRole, "aspect"},
        {MusicRole, "music"},
        {LetterboxedRole, "letterboxed"},
        {SummaryRole, "summary"},
        {SelectedRole, "selected"},
        {SelectingRole, "selecting"},
        {CurrentRole, "current"},
    };
}
