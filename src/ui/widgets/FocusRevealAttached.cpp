/*
 * Setters for the attached properties that FocusReveal reads. Each one stores the value and emits
 * its own signal only on a real change; the insets are compared with qFuzzyCompare.
 */
#include "widgets/FocusRevealAttached.h"

void FocusRevealAttached::setFlickable(QQuickItem *flickable)
{
    if (flickable == m_flickable)
        return;
    // m_flickable is a QPointer, so a destroyed Flickable reads back as null, though no signal
    // tells of it.
    m_flickable = flickable;
    Q_EMIT flickableChanged();
}

void FocusRevealAttached::setTopInset(qreal inset)
{
    if (qFuzzyCompare(inset, m_topInset))
        return;
    m_topInset = inset;
    Q_EMIT topInsetChanged();
}

void FocusRevealAttached::setBottomInset(qreal inset)
{
    if (qFuzzyCompare(inset, m_bottomInset))
        return;
    m_bottomInset = inset;
    Q_EMIT bottomInsetChanged();
}

void FocusRevealAttached::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    Q_EMIT enabledChanged();
}
