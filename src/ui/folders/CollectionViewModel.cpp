#include "folders/CollectionViewModel.h"

#include "app/AppServices.h"
#include "core/Fmt.h"
#include "core/L10n.h"
#include "core/LanguageNotifier.h"
#include "data/Library.h"
#include "library/VideoListModel.h"

CollectionViewModel::CollectionViewModel(QObject *parent) : QObject(parent), m_videos(new VideoListModel(this))
{
    // The collection's own condition decides what is listed, whatever the library tab filters.
    m_videos->setNavFilter(false);
    connect(m_videos, &QAbstractItemModel::rowsInserted, this, &CollectionViewModel::updateContents);
    connect(m_videos, &QAbstractItemModel::rowsRemoved, this, &CollectionViewModel::updateContents);
    connect(m_videos, &QAbstractItemModel::modelReset, this, &CollectionViewModel::updateContents);
    // A new title or picture leaves the count, the length and the music as they were.
    connect(m_videos, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
            if (roles.isEmpty() || roles.contains(VideoListModel::DurationTextRole)
                || roles.contains(VideoListModel::MusicRole))
                updateContents();
        });
    connect(L10n::notifier(), &LanguageNotifier::languageChanged, this, [this] {
        updateHeader();
        updateContents();
    });
    updateHeader();
    updateContents();
}

void CollectionViewModel::setServices(AppServices *services)
{
    if (services == m_services)
        return;
    m_services = services;
    connectServices();
    Q_EMIT servicesChanged();
    configure();
}

void CollectionViewModel::setRef(const CollectionRef &ref)
{
    if (ref == m_ref)
        return;
    m_ref = ref;
    Q_EMIT refChanged();
    configure();
}

void CollectionViewModel::componentComplete()
{
    m_complete = true;
    configure();
}

void CollectionViewModel::connectServices()
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    if (!m_services)
        return;
    // A folder renamed, given another symbol or deleted while its page is open.
    m_connections << connect(m_services->library(), &Library::foldersChanged, this, &CollectionViewModel::updateHeader)
                  << connect(m_services->library(), &Library::libraryReset, this, &CollectionViewModel::updateHeader)
                  << connect(m_services->prefs(), &Prefs::sortChanged, this,
                         [this] { m_videos->setSort(m_services->prefs()->sort()); });
}

void CollectionViewModel::configure()
{
    if (!m_complete)
        return;
    updateHeader();
    if (!m_services) {
        m_videos->setLibrary(nullptr);
        return;
    }
    // In this order the list is built once, when it gets its library; the navigation only lends
    // the selection and the pane.
    m_videos->setNav(m_services->nav());
    m_videos->setSort(m_services->prefs()->sort());
    // "Recent" counts its days from the moment the page opened, as the library's list does from
    // the moment its filter was chosen.
    PlaybackPositions *positions = m_services->positions();
    m_videos->setPositions(positions);
    // Where the user stopped watching lists the latest first, whatever the sort.
    m_videos->setRecentPlayFirst(m_ref.smart() && SmartCollections::of(*m_ref.smart()).byPosition);
    m_videos->setMatcher(
        [ref = m_ref, now = nowUtc(), positions](const Video &video) { return ref.contains(video, now, positions); },
        false);
    m_videos->setLibrary(m_services->library());
}

void CollectionViewModel::updateHeader()
{
    const Library *library = m_services ? m_services->library() : nullptr;
    const bool isFolder = library && m_ref.folderId() && library->folder(*m_ref.folderId());
    const QString title = library ? m_ref.title(*library) : QString();
    const QString icon = library ? m_ref.icon(*library) : QString();
    const QString emptyText = isFolder
        ? ::tr(QStringLiteral("Добавьте видео в эту папку из карточки или при сохранении."))
        : ::tr(QStringLiteral("Здесь появятся подходящие видео."));
    if (title != m_title) {
        m_title = title;
        Q_EMIT titleChanged();
    }
    if (icon != m_icon) {
        m_icon = icon;
        Q_EMIT iconChanged();
    }
    if (isFolder != m_isFolder) {
        m_isFolder = isFolder;
        Q_EMIT isFolderChanged();
    }
    if (emptyText != m_emptyText) {
        m_emptyText = emptyText;
        Q_EMIT emptyTextChanged();
    }
}

void CollectionViewModel::updateContents()
{
    double total = 0;
    bool hasMusic = false;
    const int count = m_videos->count();
    for (int row = 0; row < count; ++row) {
        const Video *video = m_videos->videoAt(row);
        total += video->duration.value_or(0);
        hasMusic = hasMusic || video->isMusic();
    }
    QString summary = Fmt::items(count);
    if (total >= 60)
        summary += QStringLiteral(" · ") + Fmt::longDuration(total);
    if (summary != m_summary) {
        m_summary = summary;
        Q_EMIT summaryChanged();
    }
    if (hasMusic != m_hasMusic) {
        m_hasMusic = hasMusic;
        Q_EMIT hasMusicChanged();
    }
}

QStringList CollectionViewModel::musicIds() const
{
    QStringList ids;
    for (int row = 0; row < m_videos->count(); ++row)
        if (const Video *video = m_videos->videoAt(row); video->isMusic())
            ids.append(m_videos->idAt(row));
    return ids;
}
