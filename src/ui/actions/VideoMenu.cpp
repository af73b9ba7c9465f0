/*
 * Builds the context menu of one video as a list of LibraryMenuItem entries and maps a chosen
 * title back to its entry id. The favorite and watched entries change title and icon with the
 * video's current state but keep the same id, so the command runs from the id alone. VideoActions
 * shows this list, then gives the title the menu answers to idOf before dispatching.
 */
#include "actions/VideoMenu.h"

#include "core/L10n.h"
#include "core/Source.h"
#include "data/Video.h"
#include "library/LibraryMenuItem.h"
#include "theme/KavrelIcons.h"

QVariantList VideoMenu::entries(const Video &video, bool includeOpen, bool includeSelect)
{
    using Item = LibraryMenuItem;
    // A category names a glyph, or a folder symbol (with a dot) drawn through the symbol lookup.
    const QString categoryIcon = video.categoryIcon();
    QVariantList list;
    // Only open and select depend on the flags; the other entries are added for every video.
    if (includeOpen)
        list << Item::entry(QStringLiteral("open"), ::tr(QStringLiteral("Открыть")), QStringLiteral("play_fill"));
    list << Item::entry(
        QStringLiteral("openExternal"), Sources::openTitle(video.source), QStringLiteral("arrow_up_right"))
         << Item::separator()
         << (video.isFavorite ? Item::entry(QStringLiteral("favorite"), ::tr(QStringLiteral("Убрать из избранного")),
                 QStringLiteral("heart_solid"))
                              : Item::entry(QStringLiteral("favorite"), ::tr(QStringLiteral("В избранное")),
                                  QStringLiteral("heart")))
         << (video.isWatched ? Item::entry(
                 QStringLiteral("watched"), ::tr(QStringLiteral("Не просмотрено")), QStringLiteral("eye_slash"))
                             : Item::entry(
                                 QStringLiteral("watched"), ::tr(QStringLiteral("Просмотрено")), QStringLiteral("eye")))
         << Item::entry(QStringLiteral("category"), ::tr(QStringLiteral("Категория…")),
                categoryIcon.contains(u'.') ? KavrelIcons::symbol(categoryIcon) : categoryIcon)
         << Item::entry(QStringLiteral("folders"), ::tr(QStringLiteral("В папку…")), QStringLiteral("folder"))
         << Item::separator()
         << Item::entry(QStringLiteral("copyLink"), ::tr(QStringLiteral("Скопировать ссылку")), QStringLiteral("copy"))
         << Item::entry(QStringLiteral("share"), ::tr(QStringLiteral("Поделиться")), QStringLiteral("share"))
         << Item::entry(
                QStringLiteral("device"), ::tr(QStringLiteral("Отправить на устройство")), QStringLiteral("wifi"))
         << Item::entry(
                QStringLiteral("kavrel"), ::tr(QStringLiteral("Отправить в Kavrel")), QStringLiteral("paperplane"))
         << Item::entry(QStringLiteral("rename"), ::tr(QStringLiteral("Переименовать")), QStringLiteral("pencil"));
    if (includeSelect)
        list << Item::entry(
            QStringLiteral("select"), ::tr(QStringLiteral("Выбрать")), QStringLiteral("check_mark_circled"));
    // Delete always comes last, after its own separator.
    list << Item::separator()
         << Item::entry(
                QStringLiteral("delete"), ::tr(QStringLiteral("Удалить")), QStringLiteral("delete"), false, true);
    return list;
}

QString VideoMenu::idOf(const QVariantList &entries, const QString &title)
{
    // An empty title, as from a dismissed menu, gives an empty id without searching.
    if (title.isEmpty())
        return {};
    // Matches by title and returns the first hit, so titles in one list must differ for the
    // mapping to be exact; no match gives an empty id.
    for (const QVariant &entry : entries) {
        const QVariantMap map = entry.toMap();
        if (map.value(QStringLiteral("title")).toString() == title)
            return map.value(QStringLiteral("id")).toString();
    }
    return {};
}
