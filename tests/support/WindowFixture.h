#pragma once

#include "app/AppServices.h"
#include "services/sorting/Sorter.h"

#include <QAccessible>
#include <QDir>
#include <QList>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// The program's window over services of its own in a temporary folder, for the tests that drive
// the interface: the settings and the library file live in that folder, the library waits an hour
// rather than 400 ms after a change before it writes, and the window loads the same root file the
// program does. The services exist from construction on, so a test can fill the library or change
// the settings before it opens the window, or never open it.
class WindowFixture
{
public:
    struct Options
    {
        // The folder of the settings and the library file; none: a temporary one of the
        // fixture's own. A test that starts the program again gives both windows the same one.
        QString folder{};
        // A library file to start from, with every picture it names already in the thumbnail
        // cache, so nothing is fetched: a path below tests/fixtures, or an absolute path (a file
        // already in `folder` is read where it is). None: an empty library.
        QString library{};
        // Past the welcome page: the window opens on the shell.
        bool onboarded = true;
        // The interface language stored in the settings; empty leaves it to the system.
        QString language = QStringLiteral("ru");
        // Links and backup texts handed to the program from outside, as the program has them.
        bool handOvers = false;
        // Pictures for the eye: KAVREL_SHOT_THEME=dark and KAVREL_SHOT_SIZE=420x860 give the
        // window that theme and size, and with KAVREL_SHOT_DIR set snap() saves what it shows.
        bool shots = false;
        // The background sorter runs as in the program; the tests leave it off so that nothing
        // changes the videos they look at.
        bool sorter = false;
    };

    // What the window must reach before the test goes on: shown on the screen, or also holding
    // the keyboard (a test that types or clicks a popup needs the window active).
    enum class Wait { exposed, active };

    WindowFixture() : WindowFixture(Options{}) { }
    explicit WindowFixture(const Options &options);
    ~WindowFixture();
    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;

    // False when the library file could not be copied or read.
    [[nodiscard]] bool ready() const { return m_ready; }

    // Loads the window, gives it that size (an empty size keeps the window's own) and waits for
    // it. False when the library was not had, or the window did not come or never got there.
    [[nodiscard]] bool open(QSize size = {}, Wait wait = Wait::exposed);
    // Closes the window; the services stay.
    void close() { m_engine.reset(); }

    // A file in the folder of the settings and the library.
    [[nodiscard]] QString filePath(const QString &name) const;
    [[nodiscard]] Prefs *prefs() const { return m_prefs.get(); }
    [[nodiscard]] Library *library() const { return m_library.get(); }
    [[nodiscard]] Nav *nav() const { return m_nav.get(); }
    [[nodiscard]] AppServices *services() const { return m_services.get(); }
    [[nodiscard]] HandOverQueue *handOvers() const { return m_handOvers.get(); }
    [[nodiscard]] QQmlApplicationEngine *engine() const { return m_engine.get(); }

    [[nodiscard]] QQuickWindow *window() const;
    // The item with that object name among the window's QObject children (popups and delegates
    // are found only by items()).
    [[nodiscard]] QQuickItem *find(const QString &objectName) const;
    // Every item under `root` (the window's content when none) by the item tree, in its order,
    // or only those with that object name. A repeater's items and a popup's are nobody's QObject
    // children, so only this walk finds them.
    [[nodiscard]] QList<QQuickItem *> items(const QString &objectName = {}, QQuickItem *root = nullptr) const;
    // The texts of the text items under `item`, in the item tree's order; with `visibleOnly`, what
    // a hidden item holds is left out.
    [[nodiscard]] static QStringList texts(QQuickItem *item, bool visibleOnly = true);

    // What a screen reader hears for an item.
    [[nodiscard]] static QString nameOf(QQuickItem *item);
    // Presses an item as a screen reader does, through its accessible press action.
    static void press(QQuickItem *item);
    // Clicks the middle of an item. Click only once a frame has been drawn (drawn()): a column
    // lays out its rows when it is polished, and until then a row is not where it will be.
    void click(QQuickItem *item, Qt::MouseButton button = Qt::LeftButton) const;
    // Waits until the window has drawn a frame from here on.
    void drawn() const;
    // With pictures asked for and KAVREL_SHOT_DIR set, saves what the window shows there as
    // <name>-<theme>-<size>.png.
    void snap(const QString &name) const;

private:
    QTemporaryDir m_dir;
    QString m_folder;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<Library> m_library;
    std::unique_ptr<Nav> m_nav;
    std::unique_ptr<HandOverQueue> m_handOvers;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<Sorter> m_sorter;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    bool m_ready = false;
    bool m_shots = false;
};
