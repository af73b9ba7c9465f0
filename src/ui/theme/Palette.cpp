/*
 * The two fixed looks and the colour arithmetic on them. lerp() blends two palettes field by field
 * through mix(), over() composites a translucent colour onto an opaque one, and contrast()
 * compares two colours by their sRGB relative luminance.
 */
#include "theme/Palette.h"

#include <algorithm>
#include <cmath>

namespace {

// QColor::fromRgba reads the value as 0xAARRGGBB, with alpha in the top byte.
QColor argb(quint32 value) { return QColor::fromRgba(value); }

QColor mix(const QColor &a, const QColor &b, double t)
{
    const auto channel = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()),
                  channel(a.alpha(), b.alpha()));
}

} // namespace

// Arguments follow Palette's field order, ink through menu, and the last one is isDark.
Palette Palette::light()
{
    return {argb(0xFF000000), argb(0xFFFFFFFF), argb(0x0D000000), argb(0x1A000000), argb(0x993C3C43),
            argb(0x4D3C3C43), argb(0xB8FFFFFF), argb(0xE6FFFFFF), argb(0x99FFFFFF), argb(0x1F000000),
            argb(0xFFF4F4F5), argb(0x14000000), argb(0xFFFFFFFF), false};
}

Palette Palette::dark()
{
    return {argb(0xFFFFFFFF), argb(0xFF000000), argb(0x14FFFFFF), argb(0x24FFFFFF), argb(0x99EBEBF5),
            argb(0x4DEBEBF5), argb(0x9E2A2A2C), argb(0xD92A2A2C), argb(0x24FFFFFF), argb(0x66000000),
            argb(0xFF111112), argb(0x1FFFFFFF), argb(0xFF2A2A2C), true};
}

Palette Palette::lerp(const Palette &a, const Palette &b, double t)
{
    // A t outside 0 to 1 gives exactly a or exactly b. At t = 0.5 the dark flag already takes b's
    // value.
    t = std::clamp(t, 0.0, 1.0);
    return {mix(a.ink, b.ink, t),
            mix(a.paper, b.paper, t),
            mix(a.fill, b.fill, t),
            mix(a.hairline, b.hairline, t),
            mix(a.secondaryText, b.secondaryText, t),
            mix(a.tertiaryText, b.tertiaryText, t),
            mix(a.glass, b.glass, t),
            mix(a.glassStrong, b.glassStrong, t),
            mix(a.glassEdge, b.glassEdge, t),
            mix(a.shadow, b.shadow, t),
            mix(a.sidebar, b.sidebar, t),
            mix(a.selection, b.selection, t),
            mix(a.menu, b.menu, t),
            t < 0.5 ? a.isDark : b.isDark};
}

// The result is always opaque; bottom's alpha is ignored. For example, red 255 at alpha 0.5 over
// red 0 gives lround(127.5) = 128.
QColor Palette::over(const QColor &top, const QColor &bottom)
{
    const double a = top.alphaF();
    const auto channel = [a](int t, int b) { return int(std::lround(t * a + b * (1 - a))); };
    return QColor(channel(top.red(), bottom.red()), channel(top.green(), bottom.green()),
                  channel(top.blue(), bottom.blue()));
}

// Alpha is ignored. The ratio does not depend on argument order: white against black gives (1 +
// 0.05) / (0 + 0.05) = 21, and a colour against itself gives 1.
double Palette::contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
