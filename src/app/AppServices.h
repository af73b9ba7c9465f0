#pragma once

#include "app/Nav.h"
#include "data/Library.h"
#include "data/Prefs.h"

#include <QObject>

// The long-lived services, built once at start-up and handed to the interface. Never replaced.
class AppServices : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Prefs *prefs READ prefs CONSTANT)
    Q_PROPERTY(Library *library READ library CONSTANT)
    Q_PROPERTY(Nav *nav READ nav CONSTANT)

public:
    AppServices(Prefs *prefs, Library *library, Nav *nav, QObject *parent = nullptr);

    [[nodiscard]] Prefs *prefs() const { return m_prefs; }
    [[nodiscard]] Library *library() const { return m_library; }
    [[nodiscard]] Nav *nav() const { return m_nav; }

private:
    Prefs *m_prefs;
    Library *m_library;
    Nav *m_nav;
};
