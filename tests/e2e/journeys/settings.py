"""The settings sheet (theme, language) and the web host's update offer."""

import json
import subprocess

from kavrel_e2e import StepFailed, journey, poll, poll_equal
from journey_steps import (
    BUTTON, LIST_ITEM, SHELL_SETTINGS, two_categories, a_full_shelf, seed_library, open_shell,
    card_titles, on_shown_page, serve_fixtures, tab_to, extents
)


# The settings screen ------------------------------------------------------------------------------


def card_places(window):
    """The cards on view with where each stands on the screen."""
    places = []
    for node in window.find_all(LIST_ITEM):
        extents = node.queryComponent().getExtents(window.pyatspi.DESKTOP_COORDS)
        places.append((node.name, extents.x, extents.y))
    return sorted(places)


def settled_places(window):
    """The cards' places once two looks in a row agree (a scroll may still be gliding)."""
    last = None

    def same():
        nonlocal last
        now = card_places(window)
        agreed = now == last
        last = now
        return now if agreed and now else None
    return poll("the cards at rest", same, every=0.3)


def brightness(session, window):
    """The window's mean brightness, 0 (black) to 1 (white), from a picture of it (binary PPM:
    a header of four fields, then one or two bytes per colour, the high byte first)."""
    path = session.root / "brightness.ppm"
    window.screenshot(path)
    data = path.read_bytes()
    fields, start = [], 0
    while len(fields) < 4:
        while data[start:start + 1].isspace():
            start += 1
        end = start
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[start:end])
        start = end
    pixels = data[start + 1:]
    if int(fields[3]) > 255:
        pixels = pixels[::2]
    if fields[0] != b"P6" or not pixels:
        raise StepFailed(f"the window's picture is no colour PPM: {fields}")
    sample = pixels[::97]
    return sum(sample) / (255 * len(sample))


@journey
def settings(session):
    """The settings sheet over a wide window with a video in the pane and the list scrolled: «Тёмная»
    and «EN» are stored and take effect at once, and the pane and the list stay as they were; after
    a restart the window is dark and English."""
    session.home.write_settings(**SHELL_SETTINGS)
    seed_library(session, a_full_shelf())
    window = open_shell(session)
    window.resize(1280, 800)
    poll("the cards shown", lambda: len(card_titles(window)) > 6)
    opened = "Видео номер 18"
    window.press(window.find(LIST_ITEM, opened))
    on_shown_page(window, BUTTON, f"Переименовать: {opened}")
    light = brightness(session, window)

    # The wheel over the list moves it down a little.
    before = settled_places(window)
    top = min(before, key=lambda place: place[2])[0]
    first = window.find(LIST_ITEM, top).queryComponent().getExtents(window.pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(first.x + first.width // 2), str(first.y + first.height // 2),
                    "click", "--repeat", "3", "--delay", "80", "5"], check=True, env=session.env)
    poll("the list scrolled", lambda: card_places(window) != before)
    places = settled_places(window)

    window.press(window.find(BUTTON, "Настройки"))
    window.find("radio button", "Тёмная")
    window.find("check box", "Раскладывать само")
    session.shot(window, "settings-sheet")
    window.press(window.find("radio button", "Тёмная"))
    poll_equal("the dark theme in the settings file", lambda: session.home.read_settings().get("theme"), "dark")
    window.press(window.find("radio button", "English"))
    poll_equal("English in the settings file", lambda: session.home.read_settings().get("language"), "en")
    # The whole window speaks English at once: the sidebar and the sheet itself.
    window.find(BUTTON, "Settings")
    window.find("radio button", "Dark")
    window.find("check box", "Sort Automatically")
    session.shot(window, "settings-sheet-english")
    window.keys("Escape")
    window.absent("radio button", "Dark")

    on_shown_page(window, BUTTON, f"Rename: {opened}")
    poll_equal("the list where it was", lambda: card_places(window), places, deadline=10)
    window.close()
    stored = session.home.read_settings()
    if stored.get("theme") != "dark" or stored.get("language") != "en":
        raise StepFailed(f"the settings file lost the choices: {stored}")

    window = session.start()
    window.find(BUTTON, "Library", deadline=60)
    window.find(BUTTON, "Settings")
    dark = brightness(session, window)
    print(f"the window's brightness: {light:.2f} light, {dark:.2f} after the restart")
    if dark >= light or dark > 0.4:
        raise StepFailed(f"the window is not dark after the restart (brightness {dark:.2f}, {light:.2f} before)")
    session.shot(window, "settings-restart")


# The update offer ------------------------------------------------------------------------------


@journey
def update_offer(session):
    """The program's web host offers a newer build: the add bar offers it at start and the settings
    show it in their about group with its notes; a host without a manifest leaves the settings saying
    that the latest version is installed."""
    session.home.write_settings(**SHELL_SETTINGS)
    seed_library(session, two_categories())
    manifest = {"version": "1.1", "build": 12, "notes": "Папки и настройки",
                "downloads": {"linux": "https://kavrel.app/download/Kavrel-1.1.AppImage"}}
    seen = []
    server = serve_fixtures({("kavrel.app", "/version.json"):
                             (json.dumps(manifest).encode(), "application/json")}, seen)
    session.env["KAVREL_TEST_NETWORK"] = f"127.0.0.1:{server.server_port}"

    window = open_shell(session)
    window.find(BUTTON, "Доступна версия 1.1")
    session.shot(window, "update-add-bar")
    window.press(window.find(BUTTON, "Настройки"))
    window.find("radio button", "Тёмная")
    row = tab_to(window, "Доступна версия 1.1")
    if row.description != manifest["notes"]:
        raise StepFailed(f"the settings' update row says {row.description!r}, not the notes")
    session.shot(window, "update-settings")
    if seen.count("/version.json") < 2:
        raise StepFailed(f"the manifest was asked for {seen.count('/version.json')} times; the start and the "
                         "settings each ask")
    window.close()
    server.shutdown()

    server = serve_fixtures({})
    session.env["KAVREL_TEST_NETWORK"] = f"127.0.0.1:{server.server_port}"
    window = open_shell(session)
    window.press(window.find(BUTTON, "Настройки"))
    window.find("radio button", "Тёмная")
    # The about group is at the screen's end, below what the window shows.
    poll("the latest version said", lambda: [node for node in window.walk(only_showing=False)
                                            if node.name == "Установлена последняя версия"] or None)
    if window.find_all(BUTTON, "Доступна версия 1.1"):
        raise StepFailed("an update is offered although the host has no manifest")
    server.shutdown()
