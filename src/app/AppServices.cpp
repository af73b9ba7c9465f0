#include "app/AppServices.h"

#include "app/Nav.h"
#include "data/Library.h"
#include "data/Prefs.h"
#include "services/metadata/MetadataService.h"

AppServices::AppServices(Prefs *prefs, Library *library, Nav *nav, QObject *parent) :
    QObject(parent), m_prefs(prefs), m_library(library), m_nav(nav), m_counts(new LibraryCounts(library, this)),
    m_mediaSession(new MediaSession(this)), m_positions(new PlaybackPositions(this))
{
    // A deleted video leaves the pane, the pane's pages and the selection at once, so no screen
    // goes on showing or acting on it.
    connect(library, &Library::videosRemoved, nav, qOverload<const QStringList &>(&Nav::forget));
    connect(library, &Library::videosRemoved, m_positions, &PlaybackPositions::forget);
}

AppServices::~AppServices() = default;

void AppServices::setMetadata(std::unique_ptr<MetadataService> metadata)
{
    m_metadata = std::move(metadata);
}

void AppServices::startNearby()
{
    if (!m_nearby)
        return;
    // Reading the id stores a new one on first use, so peers keep knowing this device.
    m_nearby->start(m_prefs->nearbyId(), Nearby::deviceName(m_prefs->nearbyName()));
}
