/*
 * Turns the counts of an import into one localized line for the user.
 */
#include "data/ImportResult.h"

#include "core/Fmt.h"
#include "core/L10n.h"

QString ImportResult::summary() const
{
    if (added == 0 && skipped == 0 && merged == 0)
        return tr(QStringLiteral("В файле нет видео"));
    if (added > 0 && skipped == 0)
        return trf(QStringLiteral("Добавлено {videos}"), {{QStringLiteral("videos"), Fmt::videos(added)}});
    if (added > 0)
        return trf(QStringLiteral("Добавлено {videos}, пропущено {n}"),
                   {{QStringLiteral("videos"), Fmt::videos(added)}, {QStringLiteral("n"), QString::number(skipped)}});
    // Reached only with added at 0 and not everything zero. With merged at 0 here, skipped must be
    // non-zero, so every video was already present.
    if (merged == 0)
        return tr(QStringLiteral("Новых видео нет — всё уже в Kavrel"));
    return trf(QStringLiteral("Новых видео нет, дополнено {n}"), {{QStringLiteral("n"), QString::number(merged)}});
}
