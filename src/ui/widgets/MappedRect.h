#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqml.h>

// Where an item lies inside another one, kept up to date: any move, resize, scale or re-parenting
// of either item or of any item above them updates `rect`. A binding on mapToItem() cannot do this,
// since it only hears of changes to the properties it reads.
class MappedRect : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // input
    Q_PROPERTY(QQuickItem *item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)
    // output
    // The item's own rectangle in the target's coordinates; empty while either is missing.
    Q_PROPERTY(QRectF rect READ rect NOTIFY rectChanged)

public:
    using QObject::QObject;

    [[nodiscard]] QQuickItem *item() const { return m_item; }
    void setItem(QQuickItem *item);
    [[nodiscard]] QQuickItem *target() const { return m_target; }
    void setTarget(QQuickItem *target);
    [[nodiscard]] QRectF rect() const { return m_rect; }

Q_SIGNALS:
    void itemChanged();
    void targetChanged();
    void rectChanged();

private:
    void watch();
    void watchChain(QQuickItem *item);
    void update();

    QPointer<QQuickItem> m_item;
    QPointer<QQuickItem> m_target;
    QRectF m_rect;
    QList<QMetaObject::Connection> m_connections;
};
