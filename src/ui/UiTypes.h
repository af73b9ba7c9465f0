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
