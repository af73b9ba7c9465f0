#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

// The names of the type scale, for QML: `textStyle: TextStyle.TitleMedium`.
namespace TextStyle {
Q_NAMESPACE
QML_ELEMENT

enum Style {
    DisplayLarge,
    DisplayMedium,
    HeadlineMedium,
    TitleLarge,
    TitleMedium,
    TitleSmall,
    BodyLarge,
    BodyMedium,
    BodySmall,
    LabelLarge,
    LabelMedium,
    LabelSmall,
};
Q_ENUM_NS(Style)

} // namespace TextStyle

// The type scale. Every style is drawn in ink except BodySmall, which is the secondary grey.
class TextStyles
{
public:
    using Style = TextStyle::Style;

    struct Spec
    {
        bool display; // the Display cut of the family, for the large sizes
        int size;
        int weight;
        double letterSpacing;
        double lineHeight; // a multiple of the size
    };

    static constexpr int count = 12;
    [[nodiscard]] static Spec spec(Style style);
    // The style's font; a pixel size above 0 replaces the style's size and keeps everything else
    // (family, weight, letter spacing).
    [[nodiscard]] static QFont font(Style style, int pixelSize = 0);
    [[nodiscard]] static bool isSecondary(Style style) { return style == TextStyle::BodySmall; }

    // Family names as the font files declare them.
    static inline const QString text = QStringLiteral("Inter");
    static inline const QString display = QStringLiteral("Inter Display");
};
