#include "widgets/FocusReveal.h"

#include <QQuickItem>
#include <algorithm>

namespace {

bool isFlickable(const QQuickItem *item)
{
    return item && item->inherits("QQuickFlickable");
}

const FocusRevealAttached *attachedTo(const QObject *object)
{
    return qobject_cast<FocusRevealAttached *>(qmlAttachedPropertiesObject<FocusReveal>(object, false));
}

// The view's position along one axis that shows the band from `start` of `length` (both in content
// coordinates) with `before` and `after` kept clear, moving it as little as it can. `position` is
// where the view is, `size` its size, `lowest` and `highest` how far it may go. A band too long for
// the view stays where it is while some of it shows, else its start comes into sight.
qreal placed(qreal position, qreal size, qreal lowest, qreal highest, qreal start, qreal length, qreal before,
    qreal after)
{
    const qreal first = start - before;
    const qreal last = start + length + after - size;
    if (length + before + after > size) {
        const bool shows = start < position + size && start + length > position;
        return shows ? position : std::max(lowest, std::min(highest, first));
    }
    if (first < position)
        return std::max(lowest, first);
    if (last > position)
        return std::max(lowest, std::min(highest, last));
    return position;
}

} // namespace

FocusRevealAttached *FocusReveal::qmlAttachedProperties(QObject *object)
{
    return new FocusRevealAttached(object);
}

void FocusReveal::reveal(QQuickItem *item)
{
    if (!item || !item->window())
        return;
    if (const FocusRevealAttached *own = attachedTo(item); own && !own->enabled())
        return;
    QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (const FocusRevealAttached *rider = attachedTo(up); rider && rider->flickable())
            rect = scroll(rider->flickable(), rect);
        if (isFlickable(up))
            rect = scroll(up, rect);
    }
}

QRectF FocusReveal::scroll(QQuickItem *flickable, const QRectF &rect)
{
    QQuickItem *content = flickable->property("contentItem").value<QQuickItem *>();
    if (!content || rect.isEmpty() || !flickable->property("interactive").toBool())
        return rect;
    const FocusRevealAttached *insets = attachedTo(flickable);
    const QRectF local = content->mapRectFromScene(rect);
    const auto number = [flickable](const char *name) { return flickable->property(name).toReal(); };

    const qreal y = number("contentY");
    const qreal lowestY = number("originY") - number("topMargin");
    const qreal highestY = std::max(lowestY,
        number("originY") + number("contentHeight") + number("bottomMargin") - flickable->height());
    const qreal newY = placed(y, flickable->height(), lowestY, highestY, local.y(), local.height(),
        margin + (insets ? insets->topInset() : 0), margin + (insets ? insets->bottomInset() : 0));

    const qreal x = number("contentX");
    const qreal lowestX = number("originX") - number("leftMargin");
    const qreal highestX = std::max(lowestX,
        number("originX") + number("contentWidth") + number("rightMargin") - flickable->width());
    const qreal newX = placed(x, flickable->width(), lowestX, highestX, local.x(), local.width(), margin, margin);

    if (newY != y)
        flickable->setProperty("contentY", newY);
    if (newX != x)
        flickable->setProperty("contentX", newX);
    // What shows of it now, inside the view.
    const QRectF moved = content->mapRectToScene(local);
    return moved.intersected(flickable->mapRectToScene(QRectF(0, 0, flickable->width(), flickable->height())));
}
