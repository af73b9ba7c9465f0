/*
 * Holds the palette that controls read, and moves it toward a target. setMode() and construction
 * call retarget(), which picks the light or dark palette and either jumps to it or starts the
 * animation. Each animation step blends m_from into m_to and emits paletteChanged.
 */
#include "theme/Theme.h"

#include "theme/Fonts.h"
#include "widgets/ThumbProvider.h"

#include <QQmlEngine>

#include <QGuiApplication>
#include <QPalette>

Theme::Theme(QObject *parent) : QObject(parent)
{
    // Registers the fonts and sets the application font, before any text style is asked for;
    // repeated calls do nothing.
    loadKavrelFonts();
    m_animation.setDuration(themeDuration());
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    // The value runs from 0 to 1 over themeDuration(), and each step replaces m_current with the
    // blend at that point.
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_current = Palette::lerp(m_from, m_to, value.toDouble());
        Q_EMIT paletteChanged();
    });
    // m_current and m_to both start light, so a light target returns early with no signal. A dark
    // one jumps at once, since m_animated starts false.
    retarget();
}

Theme *Theme::create(QQmlEngine *engine, QJSEngine *)
{
    // Only adds the provider if this engine has none under that id, so a second create() on the
    // same engine does not replace it.
    if (!engine->imageProvider(QLatin1String(ThumbProvider::id)))
        engine->addImageProvider(QLatin1String(ThumbProvider::id), new ThumbProvider);
    return new Theme;
}

void Theme::setMode(const QString &mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT modeChanged();
    retarget();
}

void Theme::setAnimated(bool animated)
{
    if (animated == m_animated)
        return;
    m_animated = animated;
    // The animated property shares modeChanged as its notify signal.
    Q_EMIT modeChanged();
}

bool Theme::systemIsDark()
{
    // The window background's lightness below 128, on a 0 to 255 scale, counts as a dark desktop.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

void Theme::retarget()
{
    const bool dark = m_mode == QLatin1String("dark") || (m_mode != QLatin1String("light") && systemIsDark());
    const Palette target = dark ? Palette::dark() : Palette::light();
    // Does nothing if the target is unchanged and the palette is already there, or is already
    // animating toward it.
    if (target == m_to && (m_current == target || m_animation.state() == QAbstractAnimation::Running))
        return;
    // Stopped first, so m_from is not moved by a running step after it is set.
    m_animation.stop();
    m_to = target;
    if (!m_animated) {
        m_current = target;
        Q_EMIT paletteChanged();
        return;
    }
    // From wherever the colours are now, so a change during a change does not jump.
    m_from = m_current;
    m_animation.start();
}

QFont Theme::font(int style) const
{
    // The int is cast unchecked; an out-of-range style throws in TextStyles::spec().
    return TextStyles::font(TextStyles::Style(style));
}

QFont Theme::font(int style, int pixelSize) const
{
    return TextStyles::font(TextStyles::Style(style), pixelSize);
}

qreal Theme::lineHeight(int style) const
{
    return TextStyles::spec(TextStyles::Style(style)).lineHeight;
}

QColor Theme::textColor(int style) const
{
    return TextStyles::isSecondary(TextStyles::Style(style)) ? m_current.secondaryText : m_current.ink;
}

QColor Theme::alpha(const QColor &color, qreal opacity)
{
    QColor c = color;
    // Scales the existing alpha rather than replacing it, so a colour at 0.5 opacity given 0.5
    // ends at 0.25.
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}
