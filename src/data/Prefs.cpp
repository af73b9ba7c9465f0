#include "data/Prefs.h"

Prefs::Prefs(QObject *parent) : QObject(parent) {}

bool Prefs::onboarded() const { return m_store.value(QStringLiteral("onboarded"), false).toBool(); }

void Prefs::setOnboarded(bool value)
{
    m_store.setValue(QStringLiteral("onboarded"), value);
    Q_EMIT prefsChanged();
}
