/*
 * Backs the selection header. It follows navigation's selected ids to keep a title and a count,
 * resolves those ids to library videos, and runs the actions menu. Favorite, watched and copy are
 * done here on the selected videos. The ids in kHandedOn are passed out through bulkAction for a
 * sheet to finish. The selection itself lives in navigation; this object only reads it and asks
 * navigation to end or toggle it.
 */
#include "library/LibrarySelection.h"

#include "library/LibraryMenuItem.h"
#include "library/VideoListModel.h"
#include "app/AppServices.h"
#include "core/L10n.h"
#include "core/LanguageNotifier.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

// The actions handed on, by entry id.
const QStringList kHandedOn{QStringLiteral("folder"), QStringLiteral("category"), QStringLiteral("device"),
    QStringLiteral("kavrel"), QStringLiteral("page"), QStringLiteral("delete")};

} // namespace

LibrarySelection::LibrarySelection(QObject *parent) : QObject(parent)
{
    connect(L10n::notifier(), &LanguageNotifier::languageChanged, this, [this] {
        // Resetting the count forces update past its equal-count check, so the title is rebuilt in
        // the new language.
        m_count = -1;
        update();
    });
    // m_count starts at -1, so this first call always sets a title and emits.
    update();
}

void LibrarySelection::setServices(AppServices *services)
{
    if (services == m_services)
        return;
    // The previous navigation's selectionChanged stops updating this object before the new one is
    // connected.
    disconnect(m_navConnection);
    m_services = services;
    if (services)
        m_navConnection = connect(services->nav(), &Nav::selectionChanged, this, &LibrarySelection::update);
    Q_EMIT servicesChanged();
    update();
}

void LibrarySelection::setVideos(VideoListModel *videos)
{
    if (videos == m_videos)
        return;
    m_videos = videos;
    Q_EMIT videosChanged();
}

void LibrarySelection::update()
{
    // No services counts as nothing selected.
    const int count = m_services ? int(m_services->nav()->selected().size()) : 0;
    if (count == m_count)
        return;
    m_count = count;
    // canAct is derived from m_count and notified through titleChanged, so the two change together
    // here.
    m_title = count > 0 ? ::trf(QStringLiteral("Выбрано: {n}"), {{QStringLiteral("n"), QString::number(count)}})
                        : ::tr(QStringLiteral("Выберите видео"));
    Q_EMIT titleChanged();
}

QStringList LibrarySelection::selectedIds() const
{
    QStringList ids;
    // The ids are built from selectedVideos, so ids the library no longer has are left out of what
    // bulkAction receives.
    for (const Video *video : selectedVideos())
        ids.append(video->id);
    return ids;
}

QList<const Video *> LibrarySelection::selectedVideos() const
{
    QList<const Video *> videos;
    if (!m_services)
        return videos;
    const Library &library = *m_services->library();
    // Follows navigation's order of the selected ids; ids that byId cannot find are skipped.
    for (const QString &id : m_services->nav()->selected())
        if (const Video *video = library.byId(id))
            videos.append(video);
    return videos;
}

void LibrarySelection::done()
{
    if (m_services)
        m_services->nav()->endSelection();
}

void LibrarySelection::toggleAll()
{
    // Both are needed: the list gives the ids shown, and navigation decides whether to select them
    // all or clear the selection.
    if (m_services && m_videos)
        m_services->nav()->toggleAll(m_videos->ids());
}

QVariantList LibrarySelection::actionsMenu() const
{
    // These ids must match the ones trigger tests and the ones in kHandedOn; delete is the only
    // entry marked destructive.
    return {
        LibraryMenuItem::entry(
            QStringLiteral("favorite"), ::tr(QStringLiteral("В избранное")), QStringLiteral("heart")),
        LibraryMenuItem::entry(QStringLiteral("watched"), ::tr(QStringLiteral("Просмотрено")), QStringLiteral("eye")),
        LibraryMenuItem::entry(
            QStringLiteral("folder"), ::tr(QStringLiteral("В папку…")), QStringLiteral("folder_solid")),
        LibraryMenuItem::entry(
            QStringLiteral("category"), ::tr(QStringLiteral("Категория…")), QStringLiteral("sparkles")),
        LibraryMenuItem::separator(),
        LibraryMenuItem::entry(
            QStringLiteral("device"), ::tr(QStringLiteral("Отправить на устройство")), QStringLiteral("wifi")),
        LibraryMenuItem::entry(
            QStringLiteral("kavrel"), ::tr(QStringLiteral("Отправить в Kavrel")), QStringLiteral("paperplane_fill")),
        LibraryMenuItem::entry(
            QStringLiteral("page"), ::tr(QStringLiteral("Сохранить как страницу")), QStringLiteral("doc_richtext")),
        LibraryMenuItem::entry(
            QStringLiteral("copy"), ::tr(QStringLiteral("Скопировать ссылки")), QStringLiteral("doc_on_doc")),
        LibraryMenuItem::separator(),
        LibraryMenuItem::entry(
            QStringLiteral("delete"), ::tr(QStringLiteral("Удалить")), QStringLiteral("delete"), false, true),
    };
}

void LibrarySelection::trigger(const QString &id)
{
    if (!m_services)
        return;
    // Videos are resolved once, up front; with nothing selected, every branch acts on an empty
    // list.
    const QList<const Video *> videos = selectedVideos();
    Library &library = *m_services->library();
    if (id == u"favorite" || id == u"watched") {
        // One notification for all of them.
        Library::Batch batch(library);
        for (const Video *video : videos) {
            // These entries only set the flag to true; they never clear it.
            if (id == u"favorite")
                library.setFavorite(video->id, true);
            else
                library.setWatched(video->id, true);
        }
    } else if (id == u"copy") {
        QStringList urls;
        for (const Video *video : videos)
            urls.append(video->url);
        // The clipboard gets one URL per line, in selection order.
        QGuiApplication::clipboard()->setText(urls.join(u'\n'));
        Q_EMIT notice(::tr(QStringLiteral("Ссылка скопирована")), QStringLiteral("link"));
    } else if (kHandedOn.contains(id)) {
        Q_EMIT bulkAction(id, selectedIds());
    }
}
