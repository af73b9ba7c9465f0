/*
 * Paints a mark of three stacked rounded cards with a triangle pointing right on the front one,
 * scaled to the item's shorter side and centred. Ink colours the cards and paper the triangle;
 * each setter repaints and emits colorsChanged only on a real change.
 */
#include "widgets/MarkPainter.h"

#include <QPainter>

MarkPainter::MarkPainter(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // The mark is small and static: a texture the size of the item, sharp on high-density screens.
    setRenderTarget(QQuickPaintedItem::Image);
}

void MarkPainter::setInk(const QColor &color)
{
    if (color == m_ink)
        return;
    m_ink = color;
    Q_EMIT colorsChanged();
    update();
}

void MarkPainter::setPaper(const QColor &color)
{
    if (color == m_paper)
        return;
    m_paper = color;
    Q_EMIT colorsChanged();
    update();
}

QPainterPath MarkPainter::card(double s, double w, double h, double d)
{
    QPainterPath path;
    // w and h are fractions of s. The card is centred horizontally and sits d × s below the
    // middle. For example, card(100, 0.82, 0.48, 0.06) spans x 9 to 91 and y 32 to 80, with corner
    // radius 11.52.
    const double r = 0.24 * h * s;
    path.addRoundedRect(QRectF((1 - w) * s / 2, (0.5 - h / 2 + d) * s, w * s, h * s), r, r);
    return path;
}

void MarkPainter::paint(QPainter *painter)
{
    const double s = std::min(width(), height());
    if (s <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate((width() - s) / 2, (height() - s) / 2);
    painter->setPen(Qt::NoPen);

    const QPainterPath back = card(s, 0.58, 0.34, -0.24);
    const QPainterPath middle = card(s, 0.70, 0.40, -0.12);
    const QPainterPath front = card(s, 0.82, 0.48, 0.06);

    QColor faint = m_ink;
    faint.setAlphaF(m_ink.alphaF() * 0.30f);
    // Subtracting the next card paints each back card only where it shows, so translucent ink
    // never doubles up under the cards in front.
    painter->fillPath(back.subtracted(middle), faint);
    QColor half = m_ink;
    half.setAlphaF(m_ink.alphaF() * 0.60f);
    painter->fillPath(middle.subtracted(front), half);
    painter->fillPath(front, m_ink);

    QPainterPath triangle;
    // The triangle spans 0.47 s to 0.65 s, centred on 0.56 s, which is the front card's vertical
    // middle (0.5 + 0.06).
    triangle.moveTo(0.432 * s, 0.47 * s);
    triangle.lineTo(0.592 * s, 0.56 * s);
    triangle.lineTo(0.432 * s, 0.65 * s);
    triangle.closeSubpath();
    painter->fillPath(triangle, m_paper);
    // The stroke in the same colour rounds the triangle's corners.
    QPen pen(m_paper, 0.03 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->strokePath(triangle, pen);
}
