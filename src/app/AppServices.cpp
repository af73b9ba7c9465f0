#include "app/AppServices.h"

#include "app/Nav.h"
#include "data/Library.h"
#include "data/Prefs.h"

AppServices::AppServices(Prefs *prefs, Library *library, Nav *nav, QObject *parent)
    : QObject(parent), m_prefs(prefs), m_library(library), m_nav(nav)
{
}
