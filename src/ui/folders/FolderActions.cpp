/*
 * Backs the folder menu and its commands for QML. menuTask shows the rows from entries() on the
 * surface, waits for the reply, maps it back to an entry id and hands it to removeTask or trigger.
 * Editing and confirming a delete await an Answer from the surface, while sending and saving as a
 * page go to VideoActions with the folder's video ids. The coroutines hold QPointers to this
 * object and to the calling item, and they stop when either has gone during a wait.
 */
#include "folders/FolderActions.h"

#include "actions/QmlActionSurface.h"
#include "actions/VideoActions.h"
#include "actions/VideoMenu.h"
#include "app/AppServices.h"
#include "core/L10n.h"
#include "library/LibraryMenuItem.h"

#include <QQmlEngine>
#include <qcorosignal.h>

namespace {

// A single surface, made on first use, is shared by every FolderActions that has not been given
// one of its own.
ActionSurface &platformSurface()
{
    static QmlActionSurface surface;
    return surface;
}

} // namespace

FolderActions::FolderActions(QObject *parent) : QObject(parent) { }

void FolderActions::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    Q_EMIT servicesChanged();
}

void FolderActions::setEditor(QQmlComponent *component)
{
    if (m_editor == component)
        return;
    m_editor = component;
    Q_EMIT editorChanged();
}

void FolderActions::setSurface(ActionSurface *surface)
{
    // The pointer is not owned. The caller keeps the surface alive while it is set, and nullptr
    // returns to the shared one.
    m_surface = surface;
}

void FolderActions::setVideoActions(VideoActions *actions)
{
    m_videoActions = actions;
}

ActionSurface &FolderActions::surface() const
{
    return m_surface ? *m_surface : platformSurface();
}

Library *FolderActions::library() const
{
    return m_services ? m_services->library() : nullptr;
}

VideoActions *FolderActions::videoActions(QQuickItem *context) const
{
    if (m_videoActions)
        return m_videoActions;
    // The same commands the cards use, with the sheets the shell gave them.
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (!engine)
        return nullptr;
    // The type id is looked up once and kept. singletonInstance then gives the instance belonging
    // to this context's engine.
    static const int typeId = qmlTypeId("Kavrel", 1, 0, "VideoActions");
    return engine->singletonInstance<VideoActions *>(typeId);
}

QStringList FolderActions::videoIds(const QString &folderId) const
{
    QStringList ids;
    const Library *lib = library();
    // An unknown folder or a missing library gives an empty list.
    if (const Folder *folder = lib ? lib->folder(folderId) : nullptr)
        for (const Video *video : lib->videosIn(folder))
            ids.append(video->id);
    return ids;
}

bool FolderActions::exists(const QString &folderId) const
{
    return library() && library()->folder(folderId);
}

QVariantList FolderActions::entries()
{
    using Item = LibraryMenuItem;
    // These ids are the strings trigger() and menuTask() compare against, so renaming one here
    // needs the same change there.
    return {
        Item::entry(QStringLiteral("edit"), ::tr(QStringLiteral("Изменить")), QStringLiteral("pencil")),
        Item::entry(QStringLiteral("device"), ::tr(QStringLiteral("Отправить на устройство")), QStringLiteral("wifi")),
        Item::entry(
            QStringLiteral("kavrel"), ::tr(QStringLiteral("Отправить в Kavrel")), QStringLiteral("paperplane_fill")),
        Item::entry(
            QStringLiteral("page"), ::tr(QStringLiteral("Сохранить как страницу")), QStringLiteral("doc_richtext")),
        Item::separator(),
        Item::entry(
            QStringLiteral("delete"), ::tr(QStringLiteral("Удалить папку")), QStringLiteral("delete"), false, true),
    };
}

void FolderActions::menu(QQuickItem *context, const QString &folderId, const QVariant &at)
{
    // The returned task is not kept. The coroutine runs on through its awaits by itself.
    menuTask(context, folderId, at); // goes on by itself
}

QCoro::Task<> FolderActions::menuTask(QQuickItem *context, QString folderId, QVariant at)
{
    QPointer<FolderActions> self(this);
    QPointer<QQuickItem> ctx(context);
    // This check runs before anything is shown, so a menu asked for a deleted folder shows
    // nothing.
    if (!exists(folderId))
        co_return;
    const QVariantList rows = entries();
    // A null `at` is passed on as an empty QVariant, which asks for placement under `context`.
    const QVariant chosen = co_await Answer::reply(surface().menu(context, rows, at.isNull() ? QVariant() : at));
    // While the menu waits on the user, this object or the item may be destroyed.
    if (!self || !ctx)
        co_return;
    // The reply is mapped back through the same rows to an entry id. An empty id runs nothing.
    const QString entry = VideoMenu::idOf(rows, chosen.toString());
    // Delete is awaited here, so the menu task finishes only after the confirmation; from
    // trigger() it would start without being waited for.
    if (entry == u"delete")
        co_await removeTask(ctx, folderId);
    else if (!entry.isEmpty())
        trigger(ctx, folderId, entry);
}

void FolderActions::trigger(QQuickItem *context, const QString &folderId, const QString &entry)
{
    if (entry == u"edit") {
        edit(context, folderId);
    } else if (entry == u"page") {
        const Folder *folder = library() ? library()->folder(folderId) : nullptr;
        if (VideoActions *actions = videoActions(context); actions && folder)
            actions->saveAsPage(context, videoIds(folderId), folder->name);
    } else if (entry == u"device" || entry == u"kavrel") {
        // An empty folder hands on an empty list; the sending commands have their own rule for it.
        VideoActions *actions = videoActions(context);
        if (!actions)
            return;
        if (entry == u"device")
            actions->sendToDevice(context, videoIds(folderId));
        else
            actions->sendToKavrel(context, videoIds(folderId));
    } else if (entry == u"delete") {
        // The task is dropped here: the delete runs on its own and its result is not reported.
        removeTask(context, folderId);
    }
}

Answer *FolderActions::edit(QQuickItem *context, const QString &folderId)
{
    // The Answer is parented to this object, so it can be returned before the sheet opens. The
    // lambda takes its values as parameters so that they live in the coroutine frame rather than
    // in a capture.
    auto *answer = new Answer(this);
    [](QPointer<FolderActions> self, QPointer<QQuickItem> context, QString folderId,
        QPointer<Answer> answer) -> QCoro::Task<> {
        QVariant value;
        // Without an editor or services, the answer resolves at once with an invalid QVariant.
        if (self && self->m_editor && self->m_services) {
            const QVariantMap properties{
                {QStringLiteral("services"), QVariant::fromValue<QObject *>(self->m_services.data())},
                {QStringLiteral("folderId"), folderId},
            };
            value = co_await Answer::reply(self->surface().sheet(context, self->m_editor, properties));
        }
        if (answer)
            answer->resolve(value);
    }(this, context, folderId, answer);
    return answer;
}

QCoro::Task<bool> FolderActions::removeTask(QQuickItem *context, QString folderId)
{
    QPointer<FolderActions> self(this);
    QPointer<QQuickItem> ctx(context);
    // The folder is looked up before asking, both to stop early for an unknown id and to put its
    // name in the question.
    const Folder *folder = library() ? library()->folder(folderId) : nullptr;
    if (!folder)
        co_return false;
    const QString title = ::trf(QStringLiteral("Удалить «{name}»?"), {{QStringLiteral("name"), folder->name}});
    const QVariant confirmed = co_await Answer::reply(surface().confirm(
        context, title, ::tr(QStringLiteral("Видео останутся в библиотеке.")), ::tr(QStringLiteral("Удалить"))));
    // Only while the place it was asked from is still shown.
    if (!self || !ctx || !confirmed.toBool() || !library())
        co_return false;
    // The library is fetched again after the wait, and the result is what deleteFolder reports for
    // the id at that moment.
    co_return library()->deleteFolder(folderId);
}
