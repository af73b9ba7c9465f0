/*
 * Places glass menus and sheets as pure functions of the window size, keeping no state.
 * menuPlace() wraps menu() for QML with zero insets, and the other helpers pick sheet heights and
 * pane widths from fixed fractions and bounds.
 */
#include "overlays/OverlayGeometry.h"

#include "library/MasonryLayout.h"

#include <algorithm>

OverlayGeometry::MenuPlace OverlayGeometry::menu(const QRectF &anchor, double windowWidth, double windowHeight,
                                                 int rows, int separators, double topInset, double bottomInset)
{
    MenuPlace place;
    // The 12 is padding around the rows: 4 rows and 1 separator estimate 4·46 + 9 + 12 = 205
    // pixels.
    const double estimate = rows * rowEstimate + separators * separatorEstimate + 12;
    const bool fitsBelow = anchor.bottom() + 8 + estimate < windowHeight - bottomInset - 12;
    const bool fitsAbove = anchor.top() - 8 - estimate >= topInset + 12;

    // An anchor right of the window's centre gets the menu's right edge under its own. The 272 is
    // the 260-wide menu plus a 12-pixel margin, so the menu never passes the right edge.
    const double left = anchor.center().x() > windowWidth / 2 ? anchor.right() - menuWidth : anchor.left();
    place.x = std::max(12.0, std::min(left, windowWidth - 272));

    // Below is preferred; the menu goes above only when below fails and above fits.
    if (fitsBelow || !fitsAbove) {
        place.y = anchor.bottom() + 8;
        if (!fitsBelow) {
            // Room on neither side (a tall card, a short window): the menu rises over its anchor
            // as far as it must to show whole, rather than hang half out of reach.
            place.y = std::max(topInset + 12, std::min(place.y, windowHeight - bottomInset - 20 - estimate));
        }
        place.maxHeight = windowHeight - place.y - 20 - bottomInset;
    } else {
        place.above = true;
        place.y = anchor.top() - 8;
        place.maxHeight = anchor.top() - 20 - topInset;
    }
    // Whichever side it is on, the list may scroll within 120…640; in a very short window it still
    // gets 120 even when less room is left.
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
