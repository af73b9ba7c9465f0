#include "OverlayGeometry.h"

#include "library/MasonryLayout.h"

#include <algorithm>

OverlayGeometry::MenuPlace OverlayGeometry::menu(const QRectF &anchor, double windowWidth, double windowHeight,
                                                 int rows, int separators, double topInset, double bottomInset)
{
    MenuPlace place;
    const double estimate = rows * rowEstimate + separators * separatorEstimate + 12;
    place.above = !(anchor.bottom() + 8 + estimate < windowHeight - bottomInset - 12);

    const double left = anchor.center().x() > windowWidth / 2 ? anchor.right() - menuWidth : anchor.left();
    place.x = std::max(12.0, std::min(left, windowWidth - 272));

    if (place.above) {
        place.y = anchor.top() - 8;
        place.maxHeight = anchor.top() - 20 - topInset;
    } else {
        place.y = anchor.bottom() + 8;
        place.maxHeight = windowHeight - anchor.bottom() - 20 - bottomInset;
    }
    place.maxHeight = std::clamp(place.maxHeight, 120.0, 640.0);
    return place;
}

QVariantMap OverlayGeometry::menuPlace(const QRectF &anchor, double windowWidth, double windowHeight, int rows,
                                       int separators)
{
    const MenuPlace p = menu(anchor, windowWidth, windowHeight, rows, separators);
    return {{QStringLiteral("x"), p.x},
            {QStringLiteral("y"), p.y},
            {QStringLiteral("maxHeight"), p.maxHeight},
            {QStringLiteral("above"), p.above}};
}

double OverlayGeometry::sheetMaxHeight(double windowWidth, double windowHeight, bool expand)
{
    if (sheetIsDialog(windowWidth))
        return 0.88 * windowHeight;
    return (expand ? 0.94 : 0.9) * windowHeight;
}

double OverlayGeometry::paneWidth(double windowWidth) { return std::clamp(0.4 * windowWidth, 380.0, 560.0); }

int OverlayGeometry::gridColumns(double width) { return MasonryLayout::columnsFor(width); }
