#pragma once

#include "data/Library.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <deque>
#include <memory>
#include <qcorotask.h>

class MetadataService;
class Prefs;
class Video;
struct Metadata;

// The background pipeline that completes new videos by itself: fetches their metadata, writes it
// into the record, classifies the video, suggests tags from its hashtags and files it into folders
// by their rules. It watches the library and works through what needs work one video at a time,
// in library order, on the UI thread's event loop.
class Sorter : public QObject
{
    Q_OBJECT

public:
    // Without a metadata service the sorter makes its own.
    Sorter(Library *library, Prefs *prefs, MetadataService *metadata = nullptr, QObject *parent = nullptr);
    ~Sorter() override;

    // Listens to the library from now on and looks at it once.
    void start();
    // Sorts again everything the user did not sort by hand.
    Q_INVOKABLE void resortAll();

    [[nodiscard]] bool isRunning() const { return m_running; }
    [[nodiscard]] QStringList queuedIds() const;

    // For tests and benchmarks: look at every video on every notification (the plain way the
    // change-driven scan must agree with), and scan without processing.
    void setFullScans(bool on) { m_fullScans = on; }
    void setPaused(bool paused) { m_paused = paused; }

Q_SIGNALS:
    // The processing loop ran out of work.
    void idle();

private:
    void onInserted(const QStringList &ids);
    void onChanged(const QStringList &ids, VideoFields fields);
    void onPrefsChanged();
    void scan();
    void consider(const Video &video, bool autoSort);
    QCoro::Task<> run();
    QCoro::Task<> process(Video *video);
    [[nodiscard]] static bool needsWork(const Video &video, bool autoSort);
    // Each answers the fields it wrote.
    static VideoFields apply(Video &video, const Metadata &metadata);
    static VideoFields classify(Video &video);

    QPointer<Library> m_library;
    QPointer<Prefs> m_prefs;
    std::unique_ptr<MetadataService> m_ownMetadata;
    MetadataService *m_metadata = nullptr;

    std::deque<QString> m_queue;
    QSet<QString> m_queued;
    QSet<QString> m_done;
    bool m_running = false;

    // The auto-sort setting as last read: reading it is a lookup in the preferences store, too
    // slow for every video.
    bool m_autoSort = true;
    // Videos named by the notifications since the last scan. A reset of the library, or a change
    // of the auto-sort setting, can change what any video needs: then every video is looked at
    // again.
    QStringList m_dirty;
    bool m_fullScanDue = true;
    bool m_fullScans = false;
    bool m_paused = false;
};
