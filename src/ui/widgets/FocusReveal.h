#pragma once

#include "widgets/FocusRevealAttached.h"

#include <QObject>
#include <QRectF>
#include <QtQml/qqml.h>

class QQuickItem;

// Keeps the control the keyboard reaches in sight. When a control takes the focus while the user
// moves with the keyboard (FocusIndicator tells), every Flickable it lies in, the innermost first,
// scrolls the least that shows it whole, up and down and sideways, a margin clear of the edges and
// of the bars floating over the Flickable (its `FocusReveal.topInset`/`bottomInset`). A control
// larger than a Flickable's view leaves that one as it is (a text area in its own Flickable follows
// its caret itself); the part of it that shows is what the Flickables around it bring into sight.
class FocusReveal : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("FocusReveal only has attached properties")
    QML_ATTACHED(FocusRevealAttached)

public:
    static FocusRevealAttached *qmlAttachedProperties(QObject *object);

    // The room kept between a revealed control and its Flickable's edge.
    static constexpr qreal margin = 12;

    static void reveal(QQuickItem *item);

private:
    // Scrolls `flickable` so `rect` (in scene coordinates) shows; the rectangle where it lies after.
    static QRectF scroll(QQuickItem *flickable, const QRectF &rect);
};
