#pragma once

#include <QColor>
#include <QQuickItem>

// Paints the four corners outside a rounded rectangle in the background colour, so that a picture
// under it looks rounded. One small geometry node: far cheaper than an offscreen mask per card in a
// long grid. (The software renderer of headless tests draws no custom geometry: corners stay square.)
class CornerMask : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)

public:
    explicit CornerMask(QQuickItem *parent = nullptr);

    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);
    [[nodiscard]] qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

Q_SIGNALS:
    void changed();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QColor m_color = Qt::white;
    qreal m_radius = 12;
    bool m_geometryDirty = true;
};
