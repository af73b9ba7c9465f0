"""The keyboard alone through the main jobs, the focused control checked after every key."""

import subprocess
import time

from kavrel_e2e import StepFailed, journey, poll, poll_equal
from journey_steps import (
    BUTTON, LIST_ITEM, NAMED_ROLES, FOOD, TRAVEL, SHELL_SETTINGS, two_categories, a_full_shelf,
    seed_library, open_shell, card_titles, cards_in_place_order, on_shown_page, library_titles, extents
)


# The keyboard alone ------------------------------------------------------------------------------

# Roles that may hold the keyboard: what a user presses or picks, links, the text fields, and the
# detail's title, which renames on a long press.
FOCUS_ROLES = NAMED_ROLES + ("link", "text", "entry", "password text")
# The sidebar's width and the side pane's in a window 1280 wide.
SIDEBAR = 264
PANE = 512


def region(window, where):
    """The part of the window (left, top, right, bottom) where the screen in view lies: the whole
    window, the content beside the sidebar (and beside the pane, with it open), or the pane."""
    fx, fy, fw, fh = extents(window, window.frame())
    wide = fw >= 900
    if where == "pane":
        return fx + fw - PANE, fy, fx + fw, fy + fh
    if where == "content" and wide:
        return fx + SIDEBAR, fy, fx + fw, fy + fh
    if where == "beside" and wide:
        return fx + SIDEBAR, fy, fx + fw - PANE, fy + fh
    return fx, fy, fx + fw, fy + fh


def check_focus(window, what, role=None, name=None, where="window"):
    """After a key: a control has the keyboard, is shown, lies inside the window and inside the part
    of it the screen in view takes, has a name and a role a user can act on (the one given)."""
    def holder():
        node = window.focused()
        if node is None or (name is not None and node.name != name) or (role is not None and window.role(node) != role):
            return None
        return node
    node = poll(f"{what}: the keyboard on a {role or 'control'} named {name!r}", holder, deadline=15)
    if not window.showing(node):
        raise StepFailed(f"{what}: the focused {window.role(node)} {node.name!r} is not shown")
    if not node.name.strip():
        raise StepFailed(f"{what}: the focused {window.role(node)} has no name")
    if window.role(node) not in FOCUS_ROLES:
        raise StepFailed(f"{what}: the focused {node.name!r} is a {window.role(node)}")
    x, y, w, h = extents(window, node)
    for box, part in ((region(window, "window"), "the window"), (region(window, where), f"the {where}")):
        left, top, right, bottom = box
        if w <= 0 or h <= 0 or x < left - 1 or y < top - 1 or x + w > right + 1 or y + h > bottom + 1:
            raise StepFailed(f"{what}: the focused {window.role(node)} {node.name!r} at {x},{y} {w}x{h} lies outside "
                             f"{part} ({left},{top}..{right},{bottom})")
    return node


def key_steps(window, steps):
    """Each row: the keys pressed, then what must have the keyboard (role, name, part of the window)."""
    for keys, role, name, where in steps:
        if keys:
            window.keys(*keys.split())
            time.sleep(0.2)
        check_focus(window, f"after {keys or 'the start'}", role, name, where)


def tab_until(window, names, where, limit=80, key="Tab"):
    """Tab (or `key`) until a control named as one of `names` has the keyboard, every stop on the
    way checked."""
    names = (names,) if isinstance(names, str) else names
    for i in range(limit):
        window.keys(key)
        time.sleep(0.15)
        node = check_focus(window, f"{key} {i + 1} towards {names}")
        if node.name in names:
            return check_focus(window, f"{node.name!r} reached with {key}", None, node.name, where)
    raise StepFailed(f"{key} never reached a control named {names}")


def activate(session, window):
    """Gives the window the input focus, as a window manager does with a window that opens."""
    subprocess.run(["xdotool", "windowfocus", str(window.window_id())], check=True, env=session.env)


@journey
def keyboard(session):
    """The main jobs by keys alone, the focused control checked after every key: "Начать" has the
    keyboard at the first start and hands it to the first card; a card opens in the side pane with
    Enter, Tab stays on the video shown (Space there marks that one a favourite, in the library
    file) and Escape gives the keyboard back to the card; the same from the search's results; Ctrl+2
    and Ctrl+1 put it on their screen's first control; the add sheet and the settings take it and
    give it back; in a narrow window every category chip reached with Tab is in sight."""
    session.home.write_settings(**{"nearby.enabled": "false", "theme": "light"})
    seeded = seed_library(session, a_full_shelf())
    window = session.start()
    window.find(BUTTON, "Начать", deadline=60)
    window.resize(1280, 800)
    activate(session, window)
    check_focus(window, "the first start", BUTTON, "Начать")
    window.keys("Return")
    window.find(BUTTON, "Настройки")
    poll("the cards shown", lambda: len(card_titles(window)) > 6)
    time.sleep(0.5)
    order = cards_in_place_order(window)
    check_focus(window, "after «Начать»", LIST_ITEM, order[0], "content")
    session.shot(window, "keyboard-start")

    # A card opened with Enter; Shift+Tab from "Закрыть" walks the shown video's controls back to
    # its favourite.
    window.keys("Right")
    time.sleep(0.2)
    opened = check_focus(window, "after Right", LIST_ITEM, None, "content").name
    window.keys("Return")
    check_focus(window, "the opened card", BUTTON, "Закрыть", "pane")
    on_shown_page(window, BUTTON, f"Переименовать: {opened}")
    marks = ("В избранное", "Убрать из избранного")
    mark = tab_until(window, marks, "pane", key="shift+Tab").name
    session.shot(window, "keyboard-pane-favourite")
    window.keys("space")
    check_focus(window, "after Space", None, marks[1 - marks.index(mark)], "pane")

    def favourites():
        document = session.home.read_library()
        return document and sorted(v["title"] for v in document["videos"] if v.get("isFavorite"))
    expected = set(v["title"] for v in seeded["videos"] if v.get("isFavorite")) ^ {opened}
    poll_equal("the shown video's mark, and only its, changed in the library file", favourites, sorted(expected),
               deadline=20)
    key_steps(window, [
        ("Escape", LIST_ITEM, opened, "content"),
        ("ctrl+2", None, None, "content"),
        ("ctrl+1", LIST_ITEM, None, "content"),
        ("End", LIST_ITEM, None, "content"),
        # The library, already shown, back at its top.
        ("ctrl+1", LIST_ITEM, order[0], "content"),
        ("ctrl+n", "text", None, "window"),
        ("Escape", LIST_ITEM, order[0], "content"),
        ("ctrl+comma", None, None, "window"),
        ("Escape", LIST_ITEM, order[0], "content"),
    ])
    session.shot(window, "keyboard-back-on-card")

    # From the search's results: the card opened there gets the keyboard back.
    window.keys("ctrl+f")
    check_focus(window, "after Ctrl+F", "text", None, "content")
    # "Видео номер 1" and "… 10" to "… 18".
    window.keys("1")
    poll("the results", lambda: window.find_all(None, "Найдено: 10"))
    time.sleep(0.5)
    window.keys("Down")
    found = check_focus(window, "after Down", LIST_ITEM, None, "content").name
    window.keys("Return")
    check_focus(window, "the result opened", BUTTON, "Закрыть", "pane")
    key_steps(window, [("Escape", LIST_ITEM, found, "content")])

    # The chips of a narrow window, one after another in sight.
    key_steps(window, [("ctrl+1", LIST_ITEM, None, "window")])
    window.resize(420, 860)
    time.sleep(0.5)
    tab_until(window, "Все", "window")
    chips = ["Все"]
    for _ in range(20):
        window.keys("Tab")
        time.sleep(0.15)
        node = check_focus(window, f"Tab after the chip {chips[-1]!r}")
        if window.role(node) != "radio button":
            break
        chips.append(node.name)
    session.shot(window, "keyboard-narrow-chip")
    if len(chips) < 6:
        raise StepFailed(f"Tab walked only the chips {chips}")


# The keyboard alone and what a screen reader is told ----------------------------------------------


def dialog_named(window, name):
    """The shown dialog with this name: a sheet is a dialog named by its title."""
    return poll(f"a dialog named {name!r}", lambda: next(
        (node for node in window.find_all("dialog", name)), None))


def focused_card(window):
    return poll("a card with the keyboard", lambda: (lambda node: node if node is not None
                                                     and window.role(node) == LIST_ITEM else None)(window.focused()))


@journey
def keys(session):
    """A keyboard user on the library: Delete on a card asks first with the keyboard on «Отмена»,
    and Enter there keeps the video; confirmed, the video leaves the library file and the keyboard
    goes to the next card; Ctrl+Z puts it back in the file and the keyboard on it. The sheets are
    dialogs named by their titles, with the keyboard inside; a menu's entries are named menu items;
    the add sheet opened with Ctrl+N has the caret in its link field."""
    session.home.write_settings(**SHELL_SETTINGS)
    seeded = seed_library(session, two_categories())
    window = open_shell(session)
    everything = sorted(FOOD + TRAVEL)
    poll_equal("every video shown", lambda: card_titles(window), everything)
    # The cards in the library's order, the order the grid's rows follow.
    order = [video["title"] for video in seeded["videos"]]

    for _ in range(40):
        if window.focused() is not None and window.role(window.focused()) == LIST_ITEM:
            break
        window.keys("Tab")
        time.sleep(0.15)
    first = focused_card(window).name
    following = order[order.index(first) + 1] if order.index(first) + 1 < len(order) else order[-2]

    window.keys("Delete")
    dialog_named(window, "Удалить видео?")
    poll_equal("the keyboard on «Отмена»", lambda: (window.focused().name, window.role(window.focused())),
               ("Отмена", BUTTON))
    session.shot(window, "keys-delete-asks")
    window.keys("Return")
    window.absent("dialog", "Удалить видео?")
    poll_equal("the keyboard back on the card", lambda: focused_card(window).name, first)
    if library_titles(session) != everything:
        raise StepFailed("«Отмена» deleted the video")

    window.keys("Delete")
    dialog_named(window, "Удалить видео?")
    window.keys("shift+Tab")
    poll_equal("the keyboard on «Удалить»", lambda: window.focused().name, "Удалить")
    window.keys("Return")
    poll_equal("the video gone from the file", lambda: library_titles(session),
               sorted(set(everything) - {first}), deadline=20)
    poll_equal("the keyboard on the next card", lambda: focused_card(window).name, following)

    window.keys("ctrl+z")
    poll_equal("the video back in the file", lambda: library_titles(session), everything, deadline=20)
    poll_equal("the keyboard on the video brought back", lambda: focused_card(window).name, first)

    # The header's menu: named menu items, the keyboard on the first.
    window.press(window.find(BUTTON, "Ещё"))
    window.find("menu item", "Выбрать")
    entries = [node for node in window.walk() if window.role(node) in ("menu item", "check menu item",
                                                                        "radio menu item")]
    if len(entries) < 3 or any(not node.name for node in entries):
        raise StepFailed(f"the menu holds {[(window.role(n), n.name) for n in entries]}")
    poll("the keyboard on a menu entry", lambda: window.focused() is not None
         and window.role(window.focused()).endswith("menu item"))
    window.keys("Escape")
    window.absent("menu item", "Выбрать")

    # Ctrl+N: the add sheet, a dialog named "Добавить видео", the caret in the link field.
    window.keys("ctrl+n")
    dialog_named(window, "Добавить видео")
    poll_equal("the caret in the link field", lambda: window.focused().name if window.focused() else None,
               "Ссылка на видео")
    session.shot(window, "keys-add-sheet")
    window.keys("Escape")
    window.absent("dialog", "Добавить видео")

    # The settings: a dialog named "Настройки"; the languages read in their own words.
    window.keys("ctrl+comma")
    dialog_named(window, "Настройки")
    for language in ("Русский", "English", "Українська"):
        window.find("radio button", language)
    window.keys("Escape")
    window.absent("dialog", "Настройки")
