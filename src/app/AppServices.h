#pragma once

#include "app/LibraryCounts.h"
#include "app/Nav.h"
#include "data/HandOverQueue.h"
#include "data/Library.h"
#include "data/PlaybackPositions.h"
#include "data/Prefs.h"
#include "services/media/MediaSession.h"
#include "services/nearby/Nearby.h"
#include "services/sorting/Sorter.h"
#include "services/updates/Updates.h"

#include <QObject>
#include <memory>

// The long-lived services, built once at start-up and handed to the interface. Never replaced.
class MetadataService;

class AppServices : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Prefs *prefs READ prefs CONSTANT)
    Q_PROPERTY(Library *library READ library CONSTANT)
    Q_PROPERTY(Nav *nav READ nav CONSTANT)
    Q_PROPERTY(Sorter *sorter READ sorter CONSTANT)
    Q_PROPERTY(Nearby *nearby READ nearby CONSTANT)
    Q_PROPERTY(MediaSession *mediaSession READ mediaSession CONSTANT)
    Q_PROPERTY(PlaybackPositions *positions READ positions CONSTANT)

public:
    AppServices(Prefs *prefs, Library *library, Nav *nav, QObject *parent = nullptr);
    ~AppServices() override;

    [[nodiscard]] Prefs *prefs() const { return m_prefs; }
    [[nodiscard]] Library *library() const { return m_library; }
    [[nodiscard]] Nav *nav() const { return m_nav; }
    // The library's counts (all, per category, per folder), kept as it changes.
    [[nodiscard]] LibraryCounts *counts() const { return m_counts; }
    // The background pipeline of metadata and categories; set once at start-up (none in tests of
    // the interface alone).
    [[nodiscard]] Sorter *sorter() const { return m_sorter; }
    void setSorter(Sorter *sorter) { m_sorter = sorter; }
    // What the web says about a link, for previews; set once at start-up (none in tests of the
    // interface alone, so they never reach the web: a preview then shows what the link tells).
    [[nodiscard]] MetadataService *metadata() const { return m_metadata.get(); }
    void setMetadata(std::unique_ptr<MetadataService> metadata);
    // Links and backup texts handed to the program from outside; set once at start-up.
    [[nodiscard]] HandOverQueue *handOvers() const { return m_handOvers; }
    void setHandOvers(HandOverQueue *handOvers) { m_handOvers = handOvers; }
    // Sharing with devices on the local network; set once at start-up (none in tests of the
    // interface alone).
    [[nodiscard]] Nearby *nearby() const { return m_nearby; }
    void setNearby(Nearby *nearby) { m_nearby = nearby; }
    // The update check; set once at start-up (none in tests of the interface alone, so they never
    // ask the program's web host).
    [[nodiscard]] Updates *updates() const { return m_updates.get(); }
    void setUpdates(std::unique_ptr<Updates> updates) { m_updates = std::move(updates); }

    // Where the user stopped in the videos they started. Kept for the run until start-up opens its
    // file beside the library; a video that leaves the library takes its position with it.
    [[nodiscard]] PlaybackPositions *positions() const { return m_positions; }

    // What the program plays, for the desktop's media controls.
    [[nodiscard]] MediaSession *mediaSession() const { return m_mediaSession; }

    // Brings sharing up under the stored device id and the chosen name (the computer's when none
    // is chosen). Start-up calls it when sharing is on; so does the settings screen.
    Q_INVOKABLE void startNearby();

private:
    Prefs *m_prefs;
    Library *m_library;
    Nav *m_nav;
    LibraryCounts *m_counts;
    HandOverQueue *m_handOvers = nullptr;
    Sorter *m_sorter = nullptr;
    std::unique_ptr<MetadataService> m_metadata;
    Nearby *m_nearby = nullptr;
    std::unique_ptr<Updates> m_updates;
    MediaSession *m_mediaSession;
    PlaybackPositions *m_positions;
};
