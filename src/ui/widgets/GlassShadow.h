#pragma once

#include <QColor>
#include <QQuickPaintedItem>

// A soft shadow around a rounded shape that is drawn outside the shape only, so it never darkens a
// translucent surface above it. The item covers the shape plus `spread` on every side.
class GlassShadow : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(qreal spread READ spread WRITE setSpread NOTIFY changed)
    Q_PROPERTY(qreal offsetY READ offsetY WRITE setOffsetY NOTIFY changed)

public:
    explicit GlassShadow(QQuickItem *parent = nullptr);

    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);
    [[nodiscard]] qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    [[nodiscard]] qreal spread() const { return m_spread; }
    void setSpread(qreal spread);
    [[nodiscard]] qreal offsetY() const { return m_offsetY; }
    void setOffsetY(qreal offset);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();

private:
    QColor m_color = QColor(0, 0, 0, 31);
    qreal m_radius = 16;
    qreal m_spread = 24;
    qreal m_offsetY = 6;
};
