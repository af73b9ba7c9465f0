#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>

// The logo, drawn by code: three stacked rounded cards and a play triangle on the front one. It is
// painted into a texture and repainted only when its size or colours change.
class MarkPainter : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor ink READ ink WRITE setInk NOTIFY colorsChanged)
    Q_PROPERTY(QColor paper READ paper WRITE setPaper NOTIFY colorsChanged)

public:
    explicit MarkPainter(QQuickItem *parent = nullptr);

    [[nodiscard]] QColor ink() const { return m_ink; }
    void setInk(const QColor &color);
    [[nodiscard]] QColor paper() const { return m_paper; }
    void setPaper(const QColor &color);

    void paint(QPainter *painter) override;

    // The card of width factor w, height factor h and vertical shift d in a square of side s.
    [[nodiscard]] static QPainterPath card(double s, double w, double h, double d);

Q_SIGNALS:
    void colorsChanged();

private:
    QColor m_ink = Qt::black;
    QColor m_paper = Qt::white;
};
