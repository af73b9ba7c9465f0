#include "TabOrder.h"

#include <QMetaObject>

void TabOrder::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    m_view = view;
    Q_EMIT viewChanged();
    follow();
}

void TabOrder::follow()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &TabOrder::restack, Qt::QueuedConnection);
}

void TabOrder::restack()
{
    m_pending = false;
    if (!m_view)
        return;
    const int count = m_view->property("count").toInt();
    QQuickItem *previous = nullptr;
    for (int i = 0; i < count; ++i) {
        QQuickItem *item = nullptr;
        if (!QMetaObject::invokeMethod(m_view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i)) || !item)
            continue;
        if (previous && item->parentItem() == previous->parentItem())
            item->stackAfter(previous);
        previous = item;
    }
}
