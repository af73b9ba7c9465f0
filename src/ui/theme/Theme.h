#pragma once

#include "theme/Palette.h"
#include "theme/TextStyles.h"

#include <QFont>
#include <QObject>
#include <QVariantAnimation>
#include <QtQml/qqml.h>

// The current look for every control: the palette (animated when the theme changes), the text
// styles, and the sizes, radii and spacings the screens share.
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // input
    // "system", "light" or "dark".
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    // Starts the next change without animating it (first frame, screenshots).
    Q_PROPERTY(bool animated READ animated WRITE setAnimated NOTIFY modeChanged)

    // output
    Q_PROPERTY(QColor ink READ ink NOTIFY paletteChanged)
    Q_PROPERTY(QColor paper READ paper NOTIFY paletteChanged)
    Q_PROPERTY(QColor fill READ fill NOTIFY paletteChanged)
    Q_PROPERTY(QColor hairline READ hairline NOTIFY paletteChanged)
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY paletteChanged)
    Q_PROPERTY(QColor tertiaryText READ tertiaryText NOTIFY paletteChanged)
    Q_PROPERTY(QColor glass READ glass NOTIFY paletteChanged)
    Q_PROPERTY(QColor glassStrong READ glassStrong NOTIFY paletteChanged)
    Q_PROPERTY(QColor glassEdge READ glassEdge NOTIFY paletteChanged)
    Q_PROPERTY(QColor shadow READ shadow NOTIFY paletteChanged)
    Q_PROPERTY(QColor sidebar READ sidebar NOTIFY paletteChanged)
    Q_PROPERTY(QColor selection READ selection NOTIFY paletteChanged)
    Q_PROPERTY(QColor menu READ menu NOTIFY paletteChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY paletteChanged)
    // The keyboard focus ring: drawn in ink, like every other ring of the monochrome look.
    Q_PROPERTY(QColor focusRing READ ink NOTIFY paletteChanged)

    // Sizes, radii and spacings (logical pixels) and durations (ms).
    Q_PROPERTY(int gap READ gap CONSTANT)
    Q_PROPERTY(int gapSmall READ gapSmall CONSTANT)
    Q_PROPERTY(int gapLarge READ gapLarge CONSTANT)
    Q_PROPERTY(int margin READ margin CONSTANT)
    Q_PROPERTY(int radiusSmall READ radiusSmall CONSTANT)
    Q_PROPERTY(int radiusCard READ radiusCard CONSTANT)
    Q_PROPERTY(int radiusTile READ radiusTile CONSTANT)
    Q_PROPERTY(int radiusSheet READ radiusSheet CONSTANT)
    Q_PROPERTY(int iconSize READ iconSize CONSTANT)
    Q_PROPERTY(int controlHeight READ controlHeight CONSTANT)
    Q_PROPERTY(int buttonHeight READ buttonHeight CONSTANT)
    Q_PROPERTY(int sidebarWidth READ sidebarWidth CONSTANT)
    Q_PROPERTY(int sidebarRowHeight READ sidebarRowHeight CONSTANT)
    Q_PROPERTY(int gridSpacing READ gridSpacing CONSTANT)
    Q_PROPERTY(int captionHeight READ captionHeight CONSTANT)
    Q_PROPERTY(int rowHeight READ rowHeight CONSTANT)
    Q_PROPERTY(int addBarHeight READ addBarHeight CONSTANT)
    Q_PROPERTY(int tabBarHeight READ tabBarHeight CONSTANT)
    Q_PROPERTY(int bottomClearance READ bottomClearance CONSTANT)
    Q_PROPERTY(int wideWidth READ wideWidth CONSTANT)
    Q_PROPERTY(int dialogWidth READ dialogWidth CONSTANT)
    Q_PROPERTY(int dialogMaxWidth READ dialogMaxWidth CONSTANT)
    Q_PROPERTY(int menuWidth READ menuWidth CONSTANT)
    Q_PROPERTY(int menuRowHeight READ menuRowHeight CONSTANT)
    Q_PROPERTY(int menuSeparatorHeight READ menuSeparatorHeight CONSTANT)
    Q_PROPERTY(int blurRadius READ blurRadius CONSTANT)
    Q_PROPERTY(int fast READ fast CONSTANT)
    Q_PROPERTY(int normal READ normal CONSTANT)
    Q_PROPERTY(int slow READ slow CONSTANT)
    Q_PROPERTY(int themeDuration READ themeDuration CONSTANT)
    Q_PROPERTY(int tooltipDelay READ tooltipDelay CONSTANT)
    Q_PROPERTY(int noticeDuration READ noticeDuration CONSTANT)
    Q_PROPERTY(int focusRingWidth READ focusRingWidth CONSTANT)
    // How far outside its control the ring is drawn, so it never touches the control's own edge.
    Q_PROPERTY(int focusRingGap READ focusRingGap CONSTANT)
    // The corner of a rectangular control's ring; round controls follow their own shape.
    Q_PROPERTY(int focusRingRadius READ focusRingRadius CONSTANT)

public:
    // The engine's instance; it also installs the thumbnail image source on that engine, since
    // every window reads the theme before it draws its first picture.
    static Theme *create(QQmlEngine *engine, QJSEngine *);

    [[nodiscard]] QString mode() const { return m_mode; }
    void setMode(const QString &mode);
    [[nodiscard]] bool animated() const { return m_animated; }
    void setAnimated(bool animated);

    [[nodiscard]] const Palette &palette() const { return m_current; }
    [[nodiscard]] QColor ink() const { return m_current.ink; }
    [[nodiscard]] QColor paper() const { return m_current.paper; }
    [[nodiscard]] QColor fill() const { return m_current.fill; }
    [[nodiscard]] QColor hairline() const { return m_current.hairline; }
    [[nodiscard]] QColor secondaryText() const { return m_current.secondaryText; }
    [[nodiscard]] QColor tertiaryText() const { return m_current.tertiaryText; }
    [[nodiscard]] QColor glass() const { return m_current.glass; }
    [[nodiscard]] QColor glassStrong() const { return m_current.glassStrong; }
    [[nodiscard]] QColor glassEdge() const { return m_current.glassEdge; }
    [[nodiscard]] QColor shadow() const { return m_current.shadow; }
    [[nodiscard]] QColor sidebar() const { return m_current.sidebar; }
    [[nodiscard]] QColor selection() const { return m_current.selection; }
    [[nodiscard]] QColor menu() const { return m_current.menu; }
    [[nodiscard]] bool isDark() const { return m_current.isDark; }

    // The text styles, for Text items: font, line height multiple and colour.
    Q_INVOKABLE [[nodiscard]] QFont font(int style) const;
    // The style at another size, with its weight and letter spacing (0: the style's own size).
    Q_INVOKABLE [[nodiscard]] QFont font(int style, int pixelSize) const;
    Q_INVOKABLE [[nodiscard]] qreal lineHeight(int style) const;
    Q_INVOKABLE [[nodiscard]] QColor textColor(int style) const;
    // The same colour at another opacity.
    Q_INVOKABLE [[nodiscard]] static QColor alpha(const QColor &color, qreal opacity);

    static int gap() { return 12; }
    static int gapSmall() { return 8; }
    static int gapLarge() { return 20; }
    static int margin() { return 24; }
    static int radiusSmall() { return 8; }
    static int radiusCard() { return 16; }
    static int radiusTile() { return 14; }
    static int radiusSheet() { return 26; }
    static int iconSize() { return 20; }
    static int controlHeight() { return 40; }
    static int buttonHeight() { return 52; }
    static int sidebarWidth() { return 264; }
    static int sidebarRowHeight() { return 38; }
    static int gridSpacing() { return 16; }
    static int captionHeight() { return 62; }
    static int rowHeight() { return 96; }
    static int addBarHeight() { return 60; }
    static int tabBarHeight() { return 60; }
    static int bottomClearance() { return 160; }
    static int wideWidth() { return 900; }
    static int dialogWidth() { return 700; }
    static int dialogMaxWidth() { return 540; }
    static int menuWidth() { return 260; }
    static int menuRowHeight() { return 46; }
    static int menuSeparatorHeight() { return 9; }
    static int blurRadius() { return 48; }
    static int fast() { return 160; }
    static int normal() { return 260; }
    static int slow() { return 520; }
    static int themeDuration() { return 200; }
    static int tooltipDelay() { return 600; }
    static int noticeDuration() { return 2600; }
    static int focusRingWidth() { return 2; }
    static int focusRingGap() { return 3; }
    static int focusRingRadius() { return 10; }

    // Whether the desktop itself is dark, for the "system" mode.
    [[nodiscard]] static bool systemIsDark();

Q_SIGNALS:
    void modeChanged();
    void paletteChanged();

private:
    // Private, so the engine makes its instance through create().
    explicit Theme(QObject *parent = nullptr);
    void retarget();

    QString m_mode = QStringLiteral("system");
    bool m_animated = false;
    Palette m_current = Palette::light();
    Palette m_from;
    Palette m_to = Palette::light();
    QVariantAnimation m_animation;
};
