/*
 * Turns each video command into library edits and overlay requests. A QML call starts a coroutine
 * task that asks the ActionSurface for a menu, sheet, prompt, confirmation or save path, waits for
 * the answer, then acts on the Library from AppServices. The surface is the one set for tests, or
 * by default one shared QmlActionSurface. An await can outlive the calling item or this object, so
 * the tasks keep QPointers and check them after waiting. Deletes sit on an undo stack of
 * serial-numbered entries, so the notice's button and undoDelete each restore a particular delete.
 * File writes run on worker threads and finish through a QFutureWatcher awaited on the window's
 * thread.
 */
#include "actions/VideoActions.h"

#include "actions/QmlActionSurface.h"
#include "actions/VideoMenu.h"
#include "app/AppServices.h"
#include "core/L10n.h"
#include "core/LinkParser.h"
#include "core/Log.h"
#include "data/Backup.h"
#include "data/HtmlPage.h"
#include "library/LibraryMenuItem.h"
#include "overlays/OverlayGeometry.h"

#include <QFutureWatcher>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <qcorosignal.h>

namespace {

// A function-local static, built on first use and shared by every VideoActions that has no surface
// set.
ActionSurface &platformSurface()
{
    static QmlActionSurface surface;
    return surface;
}

// What stays when the item a command started from goes: a card is destroyed when its video is
// deleted, and the notice after the delete still needs a place in the window. The topmost item
// that QML made lives as long as the window.
QQuickItem *lastingContext(QQuickItem *context)
{
    // Climbs the parents and keeps the last one that has a QML engine, giving the outermost
    // QML-made ancestor. With no such ancestor the context itself comes back, and a null context
    // gives null.
    QQuickItem *lasting = context;
    for (QQuickItem *item = context; item; item = item->parentItem())
        if (qmlEngine(item))
            lasting = item;
    return lasting;
}

// Written whole or not at all; the reason when not.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a short
    // write or a failed commit leaves an earlier file at the path untouched.
    QSaveFile file(path);
    // An empty result means success, so a failure whose error text is empty still gets a non-empty
    // reason.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString().isEmpty() ? QStringLiteral("not written") : file.errorString();
    return QString();
}

QSet<QString> idSet(const QStringList &ids)
{
    return QSet<QString>(ids.begin(), ids.end());
}

// The count goes in as text for the {n} placeholder that trf fills.
QString countText(qsizetype n)
{
    return QString::number(n);
}

} // namespace

VideoActions::VideoActions(QObject *parent) : QObject(parent) { }

// Switching services clears the undo stack, since its entries were taken from the previous
// services' library. canUndoChanged fires only when something was cleared.
void VideoActions::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    if (!m_undoStack.empty()) {
        m_undoStack.clear();
        Q_EMIT canUndoChanged();
    }
    Q_EMIT servicesChanged();
}

// All three component setters share componentsChanged, so a change to any one notifies bindings on
// all three.
void VideoActions::setCategoryPicker(QQmlComponent *component)
{
    if (m_categoryPicker == component)
        return;
    m_categoryPicker = component;
    Q_EMIT componentsChanged();
}

void VideoActions::setFolderPicker(QQmlComponent *component)
{
    if (m_folderPicker == component)
        return;
    m_folderPicker = component;
    Q_EMIT componentsChanged();
}

void VideoActions::setSendSheet(QQmlComponent *component)
{
    if (m_sendSheet == component)
        return;
    m_sendSheet = component;
    Q_EMIT componentsChanged();
}

// No signal and no ownership: the caller keeps the surface alive, and null goes back to the shared
// platform surface.
void VideoActions::setSurface(ActionSurface *surface)
{
    m_surface = surface;
}

ActionSurface &VideoActions::surface() const
{
    return m_surface ? *m_surface : platformSurface();
}

Library *VideoActions::library() const
{
    return m_services ? m_services->library() : nullptr;
}

// False with no item or no window; otherwise the window's width decides through OverlayGeometry.
bool VideoActions::isWide(QQuickItem *context)
{
    const QQuickWindow *window = context ? context->window() : nullptr;
    return window && OverlayGeometry::isWide(window->width());
}

Answer *VideoActions::answerFor(QCoro::Task<QVariant> task)
{
    // Returned at once and parented to this object; the coroutine below resolves it later.
    auto *answer = new Answer(this);
    // The lambda captures nothing and takes its inputs as parameters, so they live in the
    // coroutine frame rather than in a closure that is gone once this function returns. The
    // QPointer lets it skip resolve when the Answer was destroyed meanwhile.
    [](QCoro::Task<QVariant> task, QPointer<Answer> answer) -> QCoro::Task<> {
        const QVariant value = co_await std::move(task);
        if (answer)
            answer->resolve(value);
    }(std::move(task), answer);
    return answer;
}

// --- the menu

void VideoActions::menu(
    QQuickItem *context, const QString &id, const QVariant &at, bool includeOpen, bool includeSelect)
{
    menuTask(context, id, at, includeOpen, includeSelect); // goes on by itself
}

// Parameters are copies so they stay valid across the await.
QCoro::Task<> VideoActions::menuTask(QQuickItem *context, QString id, QVariant at, bool includeOpen, bool includeSelect)
{
    QPointer<VideoActions> self(this);
    QPointer<QQuickItem> ctx(context);
    const Video *video = library() ? library()->byId(id) : nullptr;
    if (!video)
        co_return;
    const QVariantList entries = VideoMenu::entries(*video, includeOpen, includeSelect);
    const QVariant chosen = co_await Answer::reply(surface().menu(context, entries, at.isNull() ? QVariant() : at));
    if (!self || !ctx)
        co_return;
    // The menu answers the chosen entry's title, and idOf maps it back to the entry id. An empty
    // or unknown title ends here without a command.
    const QString entry = VideoMenu::idOf(entries, chosen.toString());
    if (!entry.isEmpty())
        trigger(ctx, id, entry);
}

// Unknown entry ids fall through without effect. The entries for several videos wrap the single id
// in a list.
void VideoActions::trigger(QQuickItem *context, const QString &id, const QString &entry)
{
    if (!m_services)
        return;
    if (entry == u"open")
        open(context, id);
    else if (entry == u"openExternal")
        openExternal(context, id);
    else if (entry == u"favorite")
        toggleFavorite(context, id);
    else if (entry == u"watched")
        toggleWatched(context, id);
    else if (entry == u"category")
        chooseCategory(context, id);
    else if (entry == u"folders")
        chooseFolders(context, {id});
    else if (entry == u"copyLink")
        copyLink(context, id);
    else if (entry == u"share")
        share(context, id);
    else if (entry == u"device")
        sendToDevice(context, {id});
    else if (entry == u"kavrel")
        sendToKavrel(context, {id});
    else if (entry == u"rename")
        rename(context, id);
    else if (entry == u"select")
        m_services->nav()->startSelection(id);
    else if (entry == u"delete")
        remove(context, {id});
}

// --- the simple commands

void VideoActions::open(QQuickItem *, const QString &id, const QStringList &queue)
{
    Library *lib = library();
    // Nothing opens for an id that is not in the library.
    if (!lib || !lib->byId(id))
        return;
    QStringList ids = queue;
    // Example: an empty queue with videos a, b and c in the library gives ids [a, b, c] in library
    // order.
    if (ids.isEmpty()) {
        ids.reserve(qsizetype(lib->videos().size()));
        for (const auto &video : lib->videos())
            ids.append(video->id);
    }
    // The shell shows the pane beside the library, or a page of its own in a narrow window.
    m_services->nav()->openPane(id, ids);
}

void VideoActions::openExternal(QQuickItem *, const QString &id, int at)
{
    Library *lib = library();
    if (!lib)
        return;
    std::optional<Link> link;
    // Marks the video watched and stamps lastOpenedAt in one edit, taking its link inside the
    // callback. If the callback did not run, link stays empty and nothing is opened.
    lib->edit(id, VideoField::marks, [&](Video &video) {
        video.isWatched = true;
        video.lastOpenedAt = nowUtc();
        link = video.uri();
    });
    if (!link)
        return;
    // Above 0, LinkParser builds the link at that second; 0 or less opens the plain link.
    surface().openUrl((at > 0 ? LinkParser::urlAt(*link, at) : *link).url());
}

void VideoActions::toggleFavorite(QQuickItem *, const QString &id)
{
    // Reads the current flag and stores its negation; an unknown id does nothing.
    if (const Video *video = library() ? library()->byId(id) : nullptr)
        library()->setFavorite(id, !video->isFavorite);
}

void VideoActions::toggleWatched(QQuickItem *, const QString &id)
{
    if (const Video *video = library() ? library()->byId(id) : nullptr)
        library()->setWatched(id, !video->isWatched);
}

void VideoActions::copyLink(QQuickItem *context, const QString &id)
{
    const Video *video = library() ? library()->byId(id) : nullptr;
    if (!video)
        return;
    // The clipboard is set either way; the notice needs an item to be placed in.
    surface().setClipboardText(video->url);
    if (context)
        surface().notice(context, ::tr(QStringLiteral("Ссылка скопирована")), QStringLiteral("link"));
}

void VideoActions::rename(QQuickItem *context, const QString &id)
{
    renameTask(context, id);
}

QCoro::Task<> VideoActions::renameTask(QQuickItem *context, QString id)
{
    QPointer<VideoActions> self(this);
    QPointer<QQuickItem> ctx(context);
    const Video *video = library() ? library()->byId(id) : nullptr;
    if (!video)
        co_return;
    const QVariant text
        = co_await Answer::reply(surface().askText(context, ::tr(QStringLiteral("Название")), video->displayTitle()));
    // The library is asked again because services can change while the prompt is open.
    if (!self || !ctx || !library())
        co_return;
    // Undefined when cancelled; only spaces give the empty text, which keeps the title.
    const QString title = text.typeId() == QMetaType::QString ? text.toString().trimmed() : QString();
    if (!title.isEmpty())
        library()->setTitle(id, title);
}

// --- sheets

QCoro::Task<QVariant> VideoActions::sheetTask(QQuickItem *context, QQmlComponent *content, QStringList ids)
{
    // Without a component or services the answer is an empty QVariant and no sheet is shown.
    // Otherwise the sheet gets services and videoIds as initial properties, and its answer passes
    // through unchanged.
    if (!content || !m_services)
        co_return QVariant();
    const QVariantMap properties{{QStringLiteral("services"), QVariant::fromValue<QObject *>(m_services.data())},
        {QStringLiteral("videoIds"), ids}};
    co_return co_await Answer::reply(surface().sheet(context, content, properties));
}

Answer *VideoActions::chooseFolders(QQuickItem *context, const QStringList &ids)
{
    return answerFor(sheetTask(context, m_folderPicker, ids));
}

Answer *VideoActions::sendToDevice(QQuickItem *context, const QStringList &ids)
{
    return answerFor(sheetTask(context, m_sendSheet, ids));
}

Answer *VideoActions::pickCategory(QQuickItem *context, const QString &current)
{
    // The optional key becomes a string QVariant, or an empty QVariant when nothing was chosen.
    return answerFor([](VideoActions *self, QQuickItem *context, QString current) -> QCoro::Task<QVariant> {
        const auto key = co_await self->pickCategoryTask(context, current);
        co_return key ? QVariant(*key) : QVariant();
    }(this, context, current));
}

QCoro::Task<std::optional<QString>> VideoActions::pickCategoryTask(QQuickItem *context, QString current)
{
    QPointer<VideoActions> self(this);
    QPointer<QQuickItem> ctx(context);
    if (!m_categoryPicker || !m_services)
        co_return std::nullopt;
    const QVariantMap properties{
        {QStringLiteral("services"), QVariant::fromValue<QObject *>(m_services.data())},
        {QStringLiteral("current"), current},
    };
    const QVariant key = co_await Answer::reply(surface().sheet(context, m_categoryPicker, properties));
    // Dismissal, a non-string answer, empty text, or a lost object or item all count as no choice.
    if (!self || !ctx || key.typeId() != QMetaType::QString || key.toString().isEmpty())
        co_return std::nullopt;
    co_return key.toString();
}

Answer *VideoActions::chooseCategory(QQuickItem *context, const QString &id)
{
    // The key is stored by chooseCategoryTask, not answered; the empty answer only tells QML that
    // the picker is done.
    return answerFor([](VideoActions *self, QQuickItem *context, QString id) -> QCoro::Task<QVariant> {
        co_await self->chooseCategoryTask(context, id);
        co_return QVariant();
    }(this, context, id));
}

QCoro::Task<> VideoActions::chooseCategoryTask(QQuickItem *context, QString id)
{
    QPointer<VideoActions> self(this);
    QPointer<QQuickItem> ctx(context);
    const Video *video = library() ? library()->byId(id) : nullptr;
    if (!video)
        co_return;
    // The picker opens with the video's current category key.
    const auto key = co_await pickCategoryTask(context, video->categoryKey());
    if (key && self && ctx && library())
        library()->setCategory(id, *key);
}

// --- the file of the program's own format

QString VideoActions::suggestedFileName(const QList<const Video *> &videos, const QString &extension)
{
    // Several videos, or none, get a fixed name with the count: three videos and ".html" give the
    // prefix, then 3, then ".html".
    if (videos.size() != 1)
        return QStringLiteral("Kavrel — %1").arg(videos.size()) + extension;
    // The characters no file system of the sibling programs takes in a name.
    static const QRegularExpression forbidden(QStringLiteral(R"([\\/:*?"<>|])"));
    QString title = videos.front()->displayTitle();
    // Example: the title A/B: C? becomes "A B  C " with each forbidden character replaced, then is
    // trimmed to "A B  C".
    title.replace(forbidden, QStringLiteral(" "));
    return title.trimmed() + extension;
}

void VideoActions::sendToKavrel(QQuickItem *context, const QStringList &ids)
{
    sendToKavrelTask(context, ids);
}

QCoro::Task<> VideoActions::sendToKavrelTask(QQuickItem *context, QStringList ids)
{
    QPointer<VideoActions> self(this);
    QPointer<QQuickItem> ctx(context);
    const Library *lib = library();
    if (!lib)
        co_return;
    QList<const Video *> videos;
    // Unknown ids are dropped silently; the file keeps the order of ids.
    for (const QString &id : ids)
        if (const Video *video = lib->byId(id))
            videos.append(video);
    if (videos.isEmpty())
        co_return;
    // The bytes are built before the dialog opens, while the Video pointers are current; after the
    // await only the bytes and the path are used.
    const QByteArray bytes = Backup::exportLibrary(*lib, &videos);
    const std::optional<QString> path = co_await surface().dialogs().chooseSave(FileRequest::backup(suggestedFileName(videos)));
    // No path (dialog dismissed) or a lost object ends without a message.
    if (!path || !self)
        co_return;
    // A selection of thousands makes a file of megabytes: written by a worker, off the window's thread.
    QFutureWatcher<QString> watcher;
    // The worker gets copies of the bytes and the path, so it shares nothing with this thread.
    watcher.setFuture(QtConcurrent::run([bytes, path = *path] { return writeFile(path, bytes); }));
    // The watcher lives in the coroutine frame and stays alive across the await; finished arrives
    // on this thread.
    co_await qCoro(&watcher, &QFutureWatcherBase::finished);
    // A failure is only logged; no notice is shown for it.
    if (const QString error = watcher.result(); !error.isEmpty()) {
        qCWarning(lcUi).noquote() << "Kavrel: file could not be saved:" << *path << error;
        co_return;
    }
    // Checked again because the write may outlast the object or the item.
    if (self && ctx)
        surface().notice(ctx, ::tr(QStringLiteral("Файл Kavrel сохранён")), QStringLiteral("paperplane"));
}

void VideoActions::saveAsPage(QQuickItem *context, const QStringList &ids, const QString &heading)
{
    saveAsPageTask(context, ids, heading);
}

QCoro::Task<> VideoActions::saveAsPageTask(QQuickItem *context, QStringList ids, QString heading)
{
    QPointer<VideoActions> self(this);
    QPointer<QQuickItem> ctx(context);
    const Library *lib = library();
    if (!lib)
        co_return;
    QList<const Video *> videos;
    QList<HtmlPage::Card> cards;
    for (const QString &id : ids) {
        if (const Video *video = lib->byId(id)) {
            videos.append(video);
            // Cards are built here from the records; the worker sees only copies.
            cards.append(HtmlPage::cardOf(*video));
        }
    }
    if (videos.isEmpty())
        co_return;
    const QString name = suggestedFileName(videos, QStringLiteral(".html"));
    // Cuts the 5 characters of ".html": one video titled Talk gives the name Talk.html and the
    // heading Talk.
    if (heading.isEmpty())
        heading = name.chopped(5);
    const std::optional<QString> path = co_await surface().dialogs().chooseSave(FileRequest::page(name));
    if (!path || !self)
        co_return;
    // Every picture is read, scaled and encoded: seconds for a large folder, all on workers.
    QFutureWatcher<QString> watcher;
    watcher.setFuture(QtConcurrent::run(
        [heading, cards, path = *path] { return writeFile(path, HtmlPage::build(heading, cards)); }));
    co_await qCoro(&watcher, &QFutureWatcherBase::finished);
    const QString error = watcher.result();
    // The log entry is written even when the window is gone; unlike the own-format save, a failure
    // also gets a notice.
    if (!error.isEmpty())
        qCWarning(lcUi).noquote() << "Kavrel: page could not be saved:" << *path << error;
    if (!self || !ctx)
        co_return;
    if (error.isEmpty())
        surface().notice(ctx, ::tr(QStringLiteral("Страница сохранена")), QStringLiteral("doc_richtext"));
    else
        surface().notice(ctx, ::tr(QStringLiteral("Не удалось сохранить страницу")), QStringLiteral("exclamationmark_triangle"));
}

void VideoActions::collectionMenu(QQuickItem *context, const QStringList &ids, const QString &heading)
{
    // The QPointers are parameters, so they live in the coroutine frame across the menu's await.
    [](QPointer<VideoActions> self, QPointer<QQuickItem> ctx, QStringList ids, QString heading) -> QCoro::Task<> {
        const QVariantList rows = collectionEntries();
        const QVariant chosen = co_await Answer::reply(self->surface().menu(ctx, rows, QVariant()));
        // Only the page entry acts; dismissal or any other answer does nothing.
        if (self && ctx && VideoMenu::idOf(rows, chosen.toString()) == u"page")
            co_await self->saveAsPageTask(ctx, ids, heading);
    }(this, context, ids, heading);
}

QVariantList VideoActions::collectionEntries()
{
    return {LibraryMenuItem::entry(
        QStringLiteral("page"), ::tr(QStringLiteral("Сохранить как страницу")), QStringLiteral("doc_richtext"))};
}

// --- delete and its undo

void VideoActions::remove(QQuickItem *context, const QStringList &ids)
{
    removeTask(context, ids);
}

QCoro::Task<bool> VideoActions::removeTask(QQuickItem *context, QStringList ids)
{
    QPointer<VideoActions> self(this);
    QPointer<QQuickItem> ctx(context);
    Library *lib = library();
    if (!lib)
        co_return false;
    // Unknown ids and duplicates go before counting, so the title counts real videos: [a, a, x]
    // with x unknown gives n = 1.
    ids.removeIf([lib](const QString &id) { return !lib->byId(id); });
    ids.removeDuplicates();
    if (ids.isEmpty())
        co_return false;
    const qsizetype n = ids.size();
    // One video gets its own title; several get the count in the title.
    const QString title = n == 1 ? ::tr(QStringLiteral("Удалить видео?"))
                                 : ::trf(QStringLiteral("Удалить {n}?"), {{QStringLiteral("n"), countText(n)}});
    const QVariant confirmed = co_await Answer::reply(surface().confirm(context, title,
        ::tr(QStringLiteral("Ссылка, заметка и теги будут удалены из Kavrel.")), ::tr(QStringLiteral("Удалить"))));
    // An answer that does not convert to true counts as cancelled.
    if (!self || !ctx || !confirmed.toBool() || !library())
        co_return false;
    // The card the command came from goes with its video; the notice stays in the window.
    QPointer<QQuickItem> host(lastingContext(ctx));
    Nav &nav = *m_services->nav();
    // The detail pane is closed first when it shows one of the videos being deleted.
    if (!nav.paneId().isEmpty() && ids.contains(nav.paneId()))
        nav.closePane();
    std::vector<Library::Removed> removed = library()->takeVideos(idSet(ids));
    // When takeVideos gives nothing back, nothing is pushed and no notice is shown.
    if (removed.empty())
        co_return false;
    const qsizetype gone = qsizetype(removed.size());
    // Serials start at 1 and only grow during the run, so each notice finds its own entry after
    // later deletes or undos.
    const quint64 serial = m_nextSerial++;
    m_undoStack.push_back({serial, std::move(removed)});
    Q_EMIT canUndoChanged();
    if (host) {
        const QString text = gone == 1
            ? ::tr(QStringLiteral("Удалено"))
            : ::trf(QStringLiteral("Удалено: {n}"), {{QStringLiteral("n"), countText(gone)}});
        // The notice's button brings back its own delete, even when Ctrl+Z took a later one first.
        surface().notice(host, text, QStringLiteral("delete"), ::tr(QStringLiteral("Вернуть")), [self, serial] {
            if (self)
                self->undoDeleteNumbered(serial);
        });
    }
    co_return true;
}

void VideoActions::undoDelete(QQuickItem *)
{
    // Restores the latest entry; an empty stack does nothing.
    if (!m_undoStack.empty())
        undoDeleteNumbered(m_undoStack.back().serial);
}

bool VideoActions::undoDeleteNumbered(quint64 serial)
{
    Library *lib = library();
    // Searches by serial rather than taking the back, so an older notice restores its own delete.
    const auto it = std::find_if(
        m_undoStack.begin(), m_undoStack.end(), [serial](const Deleted &d) { return d.serial == serial; });
    if (!lib || it == m_undoStack.end())
        return false;
    std::vector<Library::Removed> removed = std::move(it->removed);
    // Erased before restoring, so a second click for the same serial finds nothing.
    m_undoStack.erase(it);
    QStringList ids;
    // Ids are collected before removed is moved into restoreVideos.
    for (const Library::Removed &r : removed)
        ids << r.video.id;
    lib->restoreVideos(std::move(removed));
    Q_EMIT canUndoChanged();
    Q_EMIT restored(ids);
    return true;
}

// --- the selection header

void VideoActions::bulkAction(QQuickItem *context, const QString &name, const QStringList &ids)
{
    bulkActionTask(context, name, ids);
}

QCoro::Task<> VideoActions::bulkActionTask(QQuickItem *context, QString name, QStringList ids)
{
    QPointer<VideoActions> self(this);
    if (!m_services || ids.isEmpty())
        co_return;
    if (name == u"folder") {
        // The folder and device sheets are shown, and this task ends without waiting for them.
        chooseFolders(context, ids);
    } else if (name == u"category") {
        // Opens with no current category, since the selection may hold several.
        const auto key = co_await pickCategoryTask(context, {});
        if (!key || !self || !library())
            co_return;
        // Held for the loop, so every setCategory call runs inside one Library::Batch.
        Library::Batch batch(*library());
        for (const QString &id : ids)
            library()->setCategory(id, *key);
    } else if (name == u"device") {
        sendToDevice(context, ids);
    } else if (name == u"kavrel") {
        co_await sendToKavrelTask(context, ids);
    } else if (name == u"page") {
        co_await saveAsPageTask(context, ids, {});
    } else if (name == u"delete") {
        const bool deleted = co_await removeTask(context, ids);
        // The selection ends only after a confirmed delete that removed something.
        if (deleted && self && m_services)
            m_services->nav()->endSelection();
    }
}
