#pragma once

#include "app/AppServices.h"
#include "app/Nav.h"
#include "data/Library.h"
#include "data/Prefs.h"

#include <QtQml/qqml.h>

// The services are plain core classes; the interface sees them through these declarations.
struct AppServicesForeign
{
    Q_GADGET
    QML_FOREIGN(AppServices)
    QML_NAMED_ELEMENT(AppServices)
    QML_UNCREATABLE("made once at start-up")
};

struct PrefsForeign
{
    Q_GADGET
    QML_FOREIGN(Prefs)
    QML_NAMED_ELEMENT(Prefs)
    QML_UNCREATABLE("made once at start-up")
};

struct LibraryForeign
{
    Q_GADGET
    QML_FOREIGN(Library)
    QML_NAMED_ELEMENT(Library)
    QML_UNCREATABLE("made once at start-up")
};

struct NavForeign
{
    Q_GADGET
    QML_FOREIGN(Nav)
    QML_NAMED_ELEMENT(Nav)
    QML_UNCREATABLE("made once at start-up")
};

// The tabs for QML, by name (`nav.tab === AppTab.Search`). QML wants value names in upper case, so
// these mirror the C++ enumeration with the same values. (QML names no smart collection: it passes
// on the number Nav and CollectionRef give it.)
namespace AppTabNames {
Q_NAMESPACE
QML_NAMED_ELEMENT(AppTab)

enum Tab {
    Library = int(AppTab::library),
    Folders = int(AppTab::folders),
    Search = int(AppTab::search),
};
Q_ENUM_NS(Tab)

} // namespace AppTabNames

static_assert(AppTabs::count == 3, "every value has its QML name above");
