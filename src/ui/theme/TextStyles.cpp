/*
 * The type scale's numbers, and the QFont each style makes. spec() reads a row, and font() builds
 * a font from it.
 */
#include "theme/TextStyles.h"

#include <array>

namespace {

// One row per style, in TextStyle::Style order. Each row holds the Display cut, pixel size,
// weight, letter spacing and line height.
constexpr std::array<TextStyles::Spec, TextStyles::count> kStyles = {{
    {true, 34, 700, -0.6, 1.12},
    {true, 28, 700, -0.5, 1.14},
    {true, 24, 700, -0.4, 1.18},
    {false, 21, 700, -0.35, 1.22},
    {false, 17, 600, -0.25, 1.28},
    {false, 15, 600, -0.15, 1.3},
    {false, 16, 400, -0.2, 1.42},
    {false, 15, 400, -0.15, 1.4},
    {false, 13, 400, -0.05, 1.32},
    {false, 15, 600, -0.15, 1.2},
    {false, 13, 600, -0.05, 1.2},
    {false, 11, 600, 0.05, 1.2},
}};

} // namespace

TextStyles::Spec TextStyles::spec(Style style)
{
    // at() checks the bounds, so a style cast from an int outside the enum throws
    // std::out_of_range.
    return kStyles.at(size_t(style));
}

QFont TextStyles::font(Style style, int pixelSize)
{
    const Spec s = spec(style);
    QFont f(s.display ? display : text);
    // Zero or a negative size keeps the style's own size.
    f.setPixelSize(pixelSize > 0 ? pixelSize : s.size);
    f.setWeight(QFont::Weight(s.weight));
    f.setLetterSpacing(QFont::AbsoluteSpacing, s.letterSpacing);
    // Tabular figures are asked for per control; the families hint well at these sizes.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}
