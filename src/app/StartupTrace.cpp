#include "app/StartupTrace.h"

#include "core/Log.h"
#include "data/Library.h"

#include <QElapsedTimer>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <memory>

void StartupTrace::follow(QQuickWindow *window, Library *library)
{
    if (!window || !library || !lcStartup().isInfoEnabled())
        return;
    struct State
    {
        std::atomic<bool> framed{false};
        std::atomic<bool> early{false};
        std::atomic<bool> earlyShown{false};
        std::atomic<bool> read{false};
        std::atomic<bool> shown{false};
    };
    auto state = std::make_shared<State>();
    const auto markRead = [state, library] {
        if (!state->read.exchange(true))
            qCInfo(lcStartup).noquote() << "Kavrel: start-up: library read," << library->videos().size() << "videos";
    };
    if (library->isLoaded()) {
        markRead();
    } else {
        QObject::connect(library, &Library::libraryReset, library, markRead, Qt::SingleShotConnection);
        // The first records the read gives while it goes on (a file in the program's own layout).
        QObject::connect(
            library, &Library::videosInserted, library,
            [state, library] {
                if (!library->isLoaded() && !state->early.exchange(true))
                    qCInfo(lcStartup).noquote()
                        << "Kavrel: start-up: first records in," << library->videos().size() << "videos";
            },
            Qt::SingleShotConnection);
    }
    // The longest the event loop was kept from turning, from the first frame until a second after
    // the library is shown: a short timer notes how late each of its turns came.
    auto *beat = new QTimer(window);
    beat->setInterval(5);
    auto clock = std::make_shared<QElapsedTimer>();
    auto longest = std::make_shared<qint64>(0);
    clock->start();
    QObject::connect(beat, &QTimer::timeout, window, [clock, longest] {
        *longest = std::max(*longest, clock->restart());
    });
    beat->start();
    const auto reportPauses = [beat, longest] {
        QTimer::singleShot(1000, beat, [beat, longest] {
            qCInfo(lcStartup).noquote() << "Kavrel: start-up: longest pause of the event loop after the first frame," << *longest << "ms";
            beat->deleteLater();
        });
    };
    // Frames are swapped on the render thread; the flags are all it reads.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [state, beat, clock, longest, reportPauses] {
            if (!state->framed.exchange(true)) {
                qCInfo(lcStartup).noquote() << "Kavrel: start-up: first frame";
                QMetaObject::invokeMethod(beat, [clock, longest] {
                    *longest = 0;
                    clock->restart();
                });
            }
            if ((state->early || state->read) && !state->earlyShown.exchange(true))
                qCInfo(lcStartup).noquote() << "Kavrel: start-up: first frame with cards";
            if (state->read && !state->shown.exchange(true)) {
                qCInfo(lcStartup).noquote() << "Kavrel: start-up: first frame with the library";
                QMetaObject::invokeMethod(beat, reportPauses);
            }
        },
        Qt::DirectConnection);
}
