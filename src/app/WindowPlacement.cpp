/*
 * Keeps the window's normal geometry and maximised state in QSettings under "window/". restore
 * reads the saved rectangle and fits it to the screen that overlaps it most (on Wayland only the
 * size is used). It then applies the maximised state and calls follow, which tracks moves and
 * resizes into m_normal. m_previous is kept so a size the desktop set while maximising can be
 * undone. save writes m_normal and the maximised flag; it does nothing until restore has been
 * given a window.
 */
#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWindow>

namespace {

const QString kGeometry = QStringLiteral("window/geometry");
const QString kMaximized = QStringLiteral("window/maximized");

// Wayland gives a window no place of its own on the screen: only its size is kept there.
bool placesWindows()
{
    return !QGuiApplication::platformName().startsWith(u"wayland");
}

} // namespace

WindowPlacement::WindowPlacement(QSettings &store, QObject *parent) : QObject(parent), m_store(store) { }

std::optional<QRect> WindowPlacement::placeOnScreens(
    const QRect &saved, const QList<QRect> &screens, const QSize &minimum)
{
    if (!saved.isValid())
        return std::nullopt;
    const QRect *best = nullptr;
    qint64 bestArea = 0;
    for (const QRect &screen : screens) {
        const QRect shared = screen.intersected(saved);
        // The area is computed in qint64 so a large area cannot overflow int. Only a positive
        // overlap counts, and on a tie the first screen is kept.
        const qint64 area = qint64(shared.width()) * shared.height();
        if (area > bestArea) {
            bestArea = area;
            best = &screen;
        }
    }
    if (!best)
        return std::nullopt;
    QRect placed = saved;
    // The size is first capped at the screen, then raised to the minimum, so the minimum wins.
    // Example: 2000x1200 on a 1920x1040 screen becomes 1920x1040.
    placed.setSize(saved.size().boundedTo(best->size()).expandedTo(minimum));
    // Wholly on that screen, its title bar above all: moved in, never shrunk further.
    placed.moveLeft(
        std::clamp(placed.left(), best->left(), std::max(best->left(), best->right() - placed.width() + 1)));
    placed.moveTop(std::clamp(placed.top(), best->top(), std::max(best->top(), best->bottom() - placed.height() + 1)));
    return placed;
}

void WindowPlacement::restore(QWindow *window)
{
    m_window = window;
    if (!window)
        return;
    const QRect saved = m_store.value(kGeometry).toRect();
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    if (placesWindows()) {
        if (const auto placed = placeOnScreens(saved, screens, window->minimumSize()))
            window->setGeometry(*placed);
    } else if (saved.isValid()) {
        // On Wayland only the size is restored, and never below the minimum.
        window->resize(saved.size().expandedTo(window->minimumSize()));
    }
    // The geometry is taken before maximising, so it is the normal one.
    m_normal = window->geometry();
    if (m_store.value(kMaximized, false).toBool())
        window->setWindowStates(Qt::WindowMaximized);
    follow();
}

void WindowPlacement::follow()
{
    constexpr auto notNormal = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
    const auto remember = [this, notNormal] {
        // Maximised, full-screen and minimised geometries are not normal ones, and an unchanged
        // geometry does not touch m_previous.
        if (!m_window || (m_window->windowStates() & notNormal) || m_window->geometry() == m_normal)
            return;
        m_previous = m_normal;
        m_normal = m_window->geometry();
    };
    // The desktop may resize a window it maximises before it says so: that size was no normal one.
    connect(m_window, &QWindow::windowStateChanged, this, [this, notNormal] {
        // If the window becomes maximised while its geometry equals m_normal, that geometry was
        // the desktop's maximised size, which remember already took; m_previous holds the real
        // normal place.
        if (m_window && (m_window->windowStates() & notNormal) && m_window->geometry() == m_normal
            && m_previous.isValid())
            m_normal = m_previous;
    });
    connect(m_window, &QWindow::xChanged, this, remember);
    connect(m_window, &QWindow::yChanged, this, remember);
    connect(m_window, &QWindow::widthChanged, this, remember);
    connect(m_window, &QWindow::heightChanged, this, remember);
}

void WindowPlacement::save()
{
    if (!m_window)
        return;
    // Only a window that is in its normal state updates m_normal here.
    if (!(m_window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        m_normal = m_window->geometry();
    // An invalid rectangle is never written, so an earlier saved place stays.
    if (m_normal.isValid())
        m_store.setValue(kGeometry, m_normal);
    m_store.setValue(kMaximized, bool(m_window->windowStates() & Qt::WindowMaximized));
}
