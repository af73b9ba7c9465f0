#pragma once

#include <QColor>

// The named colours of one look. The program is monochrome: ink on paper, and translucent glass.
struct Palette
{
    QColor ink;
    QColor paper;
    QColor fill;
    QColor hairline;
    QColor secondaryText;
    QColor tertiaryText;
    QColor glass;
    QColor glassStrong;
    QColor glassEdge;
    QColor shadow;
    QColor sidebar;
    QColor selection;
    // The backing of menus and tooltips: opaque, because even a few per cent of translucency lets
    // the cards' titles read through the entries; the glass look comes from the edge and shadow.
    QColor menu;
    // Not a colour: lets a control pick its own light or dark variant.
    bool isDark = false;

    [[nodiscard]] static Palette light();
    [[nodiscard]] static Palette dark();
    // Every colour moves linearly from a to b; the dark flag flips at the halfway point.
    [[nodiscard]] static Palette lerp(const Palette &a, const Palette &b, double t);

    // `top` laid over the opaque `bottom`.
    [[nodiscard]] static QColor over(const QColor &top, const QColor &bottom);
    // The contrast ratio of two opaque colours by their relative luminance (1 to 21).
    [[nodiscard]] static double contrast(const QColor &a, const QColor &b);

    bool operator==(const Palette &other) const = default;
};
