/*
 * Keeps a view's rows stacked in the order of their indexes. setView hooks the view's modelChanged
 * to watchModel, which reconnects to the current model's row and layout signals. Each of those
 * signals calls follow, and follow queues one restack to run after the current event. m_pending
 * folds a burst of calls into that single queued restack, and restack clears it first.
 */
#include "widgets/TabOrder.h"

#include <QAbstractItemModel>
#include <QMetaObject>

void TabOrder::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    // Drops every link from the old view to this object, its modelChanged hook included, so a
    // replaced view no longer triggers restacks.
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    if (m_view)
        connect(m_view, SIGNAL(modelChanged()), this, SLOT(watchModel()));
    // Runs for a null view as well, so the old model's connections are dropped.
    watchModel();
    Q_EMIT viewChanged();
}

void TabOrder::watchModel()
{
    for (const auto &connection : std::as_const(m_modelWatch))
        disconnect(connection);
    m_modelWatch.clear();
    follow();
    auto *model = m_view ? qobject_cast<QAbstractItemModel *>(m_view->property("model").value<QObject *>()) : nullptr;
    if (!model)
        return;
    const auto later = [this] { follow(); };
    m_modelWatch << connect(model, &QAbstractItemModel::rowsInserted, this, later)
                 << connect(model, &QAbstractItemModel::rowsMoved, this, later)
                 << connect(model, &QAbstractItemModel::rowsRemoved, this, later)
                 << connect(model, &QAbstractItemModel::layoutChanged, this, later)
                 << connect(model, &QAbstractItemModel::modelReset, this, later);
}

void TabOrder::follow()
{
    if (m_pending)
        return;
    m_pending = true;
    // Queued, so it runs after the event that changed the model has finished.
    QMetaObject::invokeMethod(this, &TabOrder::restack, Qt::QueuedConnection);
}

void TabOrder::restack()
{
    m_pending = false;
    if (!m_view)
        return;
    // A view applies its model's changes when it next lays out; until then itemAtIndex() answers
    // with the rows where they were.
    QMetaObject::invokeMethod(m_view, "forceLayout");
    const int count = m_view->property("count").toInt();
    QQuickItem *previous = nullptr;
    for (int i = 0; i < count; ++i) {
        QQuickItem *item = nullptr;
        if (!QMetaObject::invokeMethod(m_view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i)) || !item)
            continue;
        // stackAfter only orders siblings. A row under another parent is left in place but still
        // becomes the anchor for the next row. With rows 0, 1 and 2 under one parent, 1 goes after
        // 0 and then 2 after 1.
        if (previous && item->parentItem() == previous->parentItem())
            item->stackAfter(previous);
        previous = item;
    }
}
