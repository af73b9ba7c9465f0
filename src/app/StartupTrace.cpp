#include "app/StartupTrace.h"

#include "core/Log.h"
#include "data/Library.h"

#include <QElapsedTimer>
#include <QQuickWindow>
#include <atomic>
#include <memory>

void StartupTrace::follow(QQuickWindow *window, Library *library)
{
    if (!window || !library || !lcStartup().isInfoEnabled())
        return;
    struct State
    {
        std::atomic<bool> framed{false};
        std::atomic<bool> read{false};
        std::atomic<bool> shown{false};
    };
    auto state = std::make_shared<State>();
    const auto markRead = [state, library] {
        if (!state->read.exchange(true))
            qCInfo(lcStartup).noquote() << "Kavrel: start-up: library read," << library->videos().size() << "videos";
    };
    if (library->isLoaded())
        markRead();
    else
        QObject::connect(library, &Library::libraryReset, library, markRead, Qt::SingleShotConnection);
    // Frames are swapped on the render thread; the flags are all it reads.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [state] {
            if (!state->framed.exchange(true))
                qCInfo(lcStartup).noquote() << "Kavrel: start-up: first frame";
            if (state->read && !state->shown.exchange(true))
                qCInfo(lcStartup).noquote() << "Kavrel: start-up: first frame with the library";
        },
        Qt::DirectConnection);
}
