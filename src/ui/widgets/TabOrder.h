#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqml.h>

// Keeps a list view's Tab order the order its rows are shown in. Tab walks an item's children in
// the order they were made, and a view only moves on screen a row it reorders or adds, so a
// reordered list would be walked out of turn. Each delegate calls follow() when it is made and
// whenever its index changes; once the view has settled, its rows are stacked in index order.
class TabOrder : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // input
    // A ListView (anything with `count` and itemAtIndex()).
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)

public:
    using QObject::QObject;

    [[nodiscard]] QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

    // Stacks the rows anew once the current event is done (many calls make one).
    Q_INVOKABLE void follow();

Q_SIGNALS:
    void viewChanged();

private:
    void restack();

    QPointer<QQuickItem> m_view;
    bool m_pending = false;
};
