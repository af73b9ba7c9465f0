/*
 * Draws the four corner pieces outside a rounded rectangle as one flat-coloured triangle list in
 * the scene graph. The setters and geometryChange record what changed and ask for a repaint.
 * updatePaintNode then makes the node once, sets the material's colour when it differs, and
 * rebuilds the vertices only while m_geometryDirty is set.
 */
#include "widgets/CornerMask.h"

#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <cmath>

namespace {
// Each corner is a fan of this many triangles, so the node holds 4 × 8 × 3 = 96 vertices.
constexpr int kSegments = 8; // per quarter circle; enough for radii up to ~24 px
}

CornerMask::CornerMask(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void CornerMask::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    // A colour only touches the material, so the vertices are left as they are.
    m_color = color;
    Q_EMIT changed();
    update();
}

void CornerMask::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    m_geometryDirty = true;
    Q_EMIT changed();
    update();
}

void CornerMask::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A move alone keeps the vertices, which are in the item's own coordinates.
    if (newGeometry.size() != oldGeometry.size()) {
        m_geometryDirty = true;
        update();
    }
}

QSGNode *CornerMask::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    const double w = width();
    const double h = height();
    // The radius is clamped to half the shorter side. A 40 × 20 item with radius 12 gets r = 10,
    // so opposite arcs meet instead of crossing.
    const double r = std::min({m_radius, w / 2, h / 2});
    if (r <= 0 || w <= 0 || h <= 0) {
        // With nothing to draw the node is dropped. A later call with a positive size and radius
        // builds a fresh one.
        delete old;
        return nullptr;
    }
    auto *node = static_cast<QSGGeometryNode *>(old);
    if (!node) {
        node = new QSGGeometryNode;
        auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 4 * kSegments * 3);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGFlatColorMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
        // A new node's vertices hold nothing yet, so they are filled whatever the flag said
        // before.
        m_geometryDirty = true;
    }
    auto *material = static_cast<QSGFlatColorMaterial *>(node->material());
    if (material->color() != m_color) {
        material->setColor(m_color);
        node->markDirty(QSGNode::DirtyMaterial);
    }
    if (m_geometryDirty) {
        // Each corner: a fan from the square's outer corner over the arc.
        QSGGeometry::Point2D *v = node->geometry()->vertexDataAsPoint2D();
        const struct
        {
            // cx, cy is the arc's centre, ox, oy the item's corner the fan starts from, and start
            // the angle where its quarter arc begins. With y pointing down, the top-left arc runs
            // from π to 1.5π.
            double cx, cy, ox, oy, start;
        } corners[4] = {
            {r, r, 0, 0, M_PI},
            {w - r, r, w, 0, 1.5 * M_PI},
            {w - r, h - r, w, h, 0},
            {r, h - r, 0, h, 0.5 * M_PI},
        };
        int i = 0;
        for (const auto &c : corners) {
            for (int s = 0; s < kSegments; ++s) {
                // For example, segment 0 of the top-left corner spans π to π + π/16, and the fan's
                // triangles together cover the area between the corner and the arc.
                const double a0 = c.start + (M_PI / 2) * s / kSegments;
                const double a1 = c.start + (M_PI / 2) * (s + 1) / kSegments;
                v[i++].set(float(c.ox), float(c.oy));
                v[i++].set(float(c.cx + r * std::cos(a0)), float(c.cy + r * std::sin(a0)));
                v[i++].set(float(c.cx + r * std::cos(a1)), float(c.cy + r * std::sin(a1)));
            }
        }
        node->markDirty(QSGNode::DirtyGeometry);
        m_geometryDirty = false;
    }
    return node;
}
