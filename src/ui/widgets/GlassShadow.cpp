/*
 * Paints the shadow with QPainter: a stack of faint rounded rectangles around the shape, shifted
 * down by offsetY, and then the shape itself cleared. Each setter repaints and emits the shared
 * changed signal only on a real change.
 */
#include "widgets/GlassShadow.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

GlassShadow::GlassShadow(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void GlassShadow::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT changed();
    update();
}

void GlassShadow::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    Q_EMIT changed();
    update();
}

void GlassShadow::setSpread(qreal spread)
{
    if (qFuzzyCompare(spread, m_spread))
        return;
    m_spread = spread;
    Q_EMIT changed();
    update();
}

void GlassShadow::setOffsetY(qreal offset)
{
    if (qFuzzyCompare(offset, m_offsetY))
        return;
    m_offsetY = offset;
    Q_EMIT changed();
    update();
}

void GlassShadow::paint(QPainter *painter)
{
    const QRectF shape = boundingRect().adjusted(m_spread, m_spread, -m_spread, -m_spread);
    // A spread of zero or less leaves no room for the shadow, and an item no larger than twice the
    // spread has no shape.
    if (shape.isEmpty() || m_spread <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);

    // Layers of growing rounded rectangles, each faint, add up to a smooth falloff.
    const int steps = std::max(4, int(m_spread / 1.5));
    const QRectF cast = shape.translated(0, m_offsetY);
    for (int i = steps; i >= 1; --i) {
        // Layers grow by only 0.6 of the spread, so the outermost edge stays 0.4 × spread inside
        // the item, apart from the vertical offset.
        const double grow = m_spread * i / steps;
        const double t = 1.0 - double(i) / steps;
        QColor c = m_color;
        // Alpha grows with t squared, so the outermost layer (i = steps, t = 0) is invisible.
        // Smaller layers come later and lie inside the larger ones, so the overlap darkens towards
        // the shape.
        c.setAlphaF(float(m_color.alphaF() * 2.2 * t * t / steps));
        QPainterPath layer;
        layer.addRoundedRect(cast.adjusted(-grow * 0.6, -grow * 0.6, grow * 0.6, grow * 0.6), m_radius + grow * 0.6,
                             m_radius + grow * 0.6);
        painter->fillPath(layer, c);
    }
    // Nothing under the shape itself.
    QPainterPath hole;
    hole.addRoundedRect(shape, m_radius, m_radius);
    // Clear mode wipes the shifted layers out where the unshifted shape lies, leaving transparent
    // pixels.
    painter->setCompositionMode(QPainter::CompositionMode_Clear);
    painter->fillPath(hole, Qt::transparent);
}
