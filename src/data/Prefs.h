#pragma once

#include <QObject>
#include <QSettings>

// Every user setting and small remembered state, over the platform's preferences store.
// (First cut: only the first-run flag.)
class Prefs : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool onboarded READ onboarded WRITE setOnboarded NOTIFY prefsChanged)

public:
    explicit Prefs(QObject *parent = nullptr);

    [[nodiscard]] bool onboarded() const;
    void setOnboarded(bool value);

Q_SIGNALS:
    void prefsChanged();

private:
    QSettings m_store;
};
