/*
 * Writes the Accessible attached role and name onto an item through QQmlProperty, in the item's
 * own QML context, as a declaration would.
 */
#include "widgets/AccessibleRole.h"

#include <QQmlContext>
#include <QQmlProperty>

void AccessibleRole::set(QQuickItem *item, int role, const QString &name)
{
    if (!item)
        return;
    QQmlContext *context = qmlContext(item);
    QQmlProperty(item, QStringLiteral("Accessible.role"), context).write(role);
    if (!name.isEmpty())
        QQmlProperty(item, QStringLiteral("Accessible.name"), context).write(name);
}
