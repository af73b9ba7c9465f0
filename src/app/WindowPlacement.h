#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <optional>

class QSettings;
class QWindow;

// The window comes back where it was left: its size, its place and whether it was maximised, kept
// in the settings when the program ends. A place on a screen that is gone (a monitor unplugged
// since) is not restored; the window then opens where the desktop puts a new one.
class WindowPlacement : public QObject
{
    Q_OBJECT

public:
    // Reads and writes under "window/" in the given store, which must outlive this.
    explicit WindowPlacement(QSettings &store, QObject *parent = nullptr);

    // Puts the window where it was last left, then follows where it is moved and resized to.
    void restore(QWindow *window);
    // Writes where the window is now (its unmaximised place, and whether it is maximised).
    void save();

    // Where a window last at `saved` opens, given the screens' available areas: on the screen that
    // holds most of it, made to fit that screen; none when no screen holds any of it any more.
    [[nodiscard]] static std::optional<QRect> placeOnScreens(
        const QRect &saved, const QList<QRect> &screens, const QSize &minimum);

private:
    void follow();

    QSettings &m_store;
    QPointer<QWindow> m_window;
    // The last place the window had while neither maximised nor full screen.
    QRect m_normal;
    // The one before, for a maximising the desktop told only after it resized the window.
    QRect m_previous;
};
