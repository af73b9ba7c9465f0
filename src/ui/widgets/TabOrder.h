#pragma once

#include <QObject>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqml.h>

// Keeps a list view's Tab order the order its rows are shown in. Tab walks an item's children in
// the order they were made, and a view only moves on screen a row it reorders or adds, so a
// reordered list would be walked out of turn. Whenever the view's model adds, moves or removes rows
// (and when a delegate calls follow() on being made), the rows are stacked in index order once the
// view has settled. The model is watched here rather than each delegate's index: a delegate's
// required index is not told of a move.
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

private Q_SLOTS:
    // Follows the rows of whichever model the view shows now.
    void watchModel();

private:
    QPointer<QQuickItem> m_view;
    QList<QMetaObject::Connection> m_modelWatch;
    bool m_pending = false;
};
