/*
 * Builds the QVariantMap rows that menus hand to QML; a separator is an entry with an empty id and
 * title and every other field at its default.
 */
#include "library/LibraryMenuItem.h"

QVariantMap LibraryMenuItem::entry(
    const QString &id, const QString &title, const QString &icon, bool checked, bool destructive)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("title"), title}, {QStringLiteral("icon"), icon},
        {QStringLiteral("checked"), checked}, {QStringLiteral("destructive"), destructive}};
}

QVariantMap LibraryMenuItem::separator()
{
    return entry({}, {});
}
