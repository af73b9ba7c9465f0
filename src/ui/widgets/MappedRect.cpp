/*
 * Connects to the geometry signals of every item from item and from target up to the root, and
 * recomputes the mapped rectangle on each of them. watch() drops all the connections and rebuilds
 * them whenever either end changes, or when an item in a chain is re-parented or destroyed.
 */
#include "widgets/MappedRect.h"

void MappedRect::setItem(QQuickItem *item)
{
    if (item == m_item)
        return;
    m_item = item;
    Q_EMIT itemChanged();
    watch();
}

void MappedRect::setTarget(QQuickItem *target)
{
    if (target == m_target)
        return;
    m_target = target;
    Q_EMIT targetChanged();
    watch();
}

void MappedRect::watchChain(QQuickItem *item)
{
    for (; item; item = item->parentItem()) {
        for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                 &QQuickItem::heightChanged, &QQuickItem::scaleChanged, &QQuickItem::rotationChanged})
            m_connections.append(connect(item, signal, this, &MappedRect::update));
        // A new parent changes the chain itself: it is watched anew.
        m_connections.append(connect(item, &QQuickItem::parentChanged, this, &MappedRect::watch, Qt::QueuedConnection));
        m_connections.append(connect(item, &QObject::destroyed, this, &MappedRect::watch, Qt::QueuedConnection));
    }
}

void MappedRect::watch()
{
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    watchChain(m_item);
    watchChain(m_target);
    update();
}

void MappedRect::update()
{
    QRectF rect;
    // A missing item, or two items in different windows, give an empty rectangle.
    if (m_item && m_target && m_item->window() == m_target->window())
        rect = m_item->mapRectToItem(m_target, QRectF(0, 0, m_item->width(), m_item->height()));
    if (rect == m_rect)
        return;
    m_rect = rect;
    Q_EMIT rectChanged();
}
