"""What a screen reader is given: every control named, each control's first action; `tree` prints
the tree."""

import time

from kavrel_e2e import StepFailed, journey, poll
from journey_steps import (
    BUTTON, LIST_ITEM, SHELL_SETTINGS, two_categories, a_full_shelf, seed_library, open_shell,
    card_titles, assert_all_named
)


@journey
def names(session):
    """Nothing a user presses or picks is nameless, in the wide and in the narrow window."""
    session.home.write_settings(**SHELL_SETTINGS)
    seed_library(session, a_full_shelf())
    window = open_shell(session)
    poll("the cards shown", lambda: len(card_titles(window)) > 6)
    for width, height in ((1280, 800), (420, 860)):
        window.resize(width, height)
        if width < 900:
            window.find("page tab", "Папки")
        else:
            window.find(BUTTON, "Настройки")
        counts = count_buttons(window)
        print(f"{width}x{height}: {counts[0]} named and {counts[1]} unnamed push buttons shown")
        assert_all_named(window, f"the {width}x{height} window")
        session.shot(window, f"shell-{width}x{height}")
        # Keyboard focus reaches the controls and shows where it is.
        window.keys("Tab", "Tab")
        focused = poll("a focused control after Tab", window.focused)
        if not focused.name.strip():
            raise StepFailed(f"the focused {window.role(focused)} has no name")
        session.shot(window, f"shell-{width}x{height}-focus")
    # The other two tabs: the search with its suggestions, and the folders overview.
    window.resize(1280, 800)
    window.keys("ctrl+f")
    poll("the search field", lambda: window.find_all(None, "Название, автор, заметка, #тег"))
    assert_all_named(window, "the search tab")
    session.shot(window, "search-suggestions")
    window.keys("ctrl+2")
    poll("the overview", lambda: window.find_all(None, "Не просмотрено"))
    assert_all_named(window, "the folders tab")
    session.shot(window, "folders-overview")


def count_buttons(window):
    buttons = window.find_all(BUTTON)
    named = sum(1 for node in buttons if node.name.strip())
    return named, len(buttons) - named


@journey(test=False)
def tree(session):
    """Not a test: prints the shell's tree (wide, then narrow) for a look at what a screen reader gets."""
    session.home.write_settings(**SHELL_SETTINGS)
    seed_library(session, a_full_shelf())
    window = session.start()
    poll("the cards shown", lambda: len(window.find_all(LIST_ITEM)) > 6 or len(window.find_all(BUTTON)) > 20)
    for width, height in ((1280, 800), (420, 860)):
        window.resize(width, height)
        time.sleep(1)
        print(f"--- {width}x{height}")
        print_tree(window, window.app, 0)
        named, nameless = count_buttons(window)
        print(f"push buttons shown: {named} named, {nameless} unnamed")


def print_tree(window, node, depth):
    if depth and not window.showing(node):
        return
    try:
        action = node.queryAction()
        actions = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        actions = []
    states = [s.value_nick for s in node.getState().getStates()
              if s.value_nick in ("focusable", "focused", "checkable", "checked", "selected", "sensitive")]
    print(f"{'  ' * depth}{window.role(node)} {node.name!r} {node.description!r} {states} {actions}")
    for child in node:
        if child is not None:
            print_tree(window, child, depth + 1)



# What an assistive tool runs: a control's first action -------------------------------------------

# The switch that would have the program listen on the machine's interfaces: a journey never does.
LISTENS = "Принимать с других устройств"


def first_action(window, node):
    action = node.queryAction()
    if action.nActions == 0:
        raise StepFailed(f"{window.role(node)} {node.name!r} offers no action")
    return action.getName(0)


def runs_first_action(window, node, effect, what):
    """Runs the node's first action, as an assistive tool does, and waits for it to do what its name
    says: "SetFocus" gives the node the keyboard, any other (Toggle, Press) brings `effect` about."""
    name = first_action(window, node)
    print(f"{window.role(node)} {node.name!r}: {name}")
    node.queryAction().doAction(0)
    if name == "SetFocus":
        poll(f"{node.name!r} focused by its first action",
             lambda: node.getState().contains(window.pyatspi.STATE_FOCUSED))
    else:
        poll(f"{what} after the first action ({name}) of {node.name!r}", effect, deadline=10)


def in_settings(node):
    """Whether the node is on the settings screen (the library's chips show under its sheet)."""
    while node is not None:
        if node.name == "Настройки" and node.getRoleName() == "panel":
            return True
        node = node.parent
    return False


@journey
def first_actions(session):
    """Each shown check box, radio button and tab does what its first action says, the action an
    assistive tool runs: on the settings sheet the choice is stored (the settings file changes, with
    «Тёмная» and «Раскладывать само» among them); a category chip filters the cards; the narrow
    window's tabs and a card take the keyboard."""
    session.home.write_settings(**SHELL_SETTINGS)
    seed_library(session, two_categories())
    window = open_shell(session)
    window.resize(1280, 800)

    window.press(window.find(BUTTON, "Настройки"))
    dark = window.find("radio button", "Тёмная")
    auto = window.find("check box", "Раскладывать само")
    session.shot(window, "first-actions-settings")
    runs_first_action(window, dark, lambda: session.home.read_settings().get("theme") == "dark",
                      "the dark theme in the settings file")
    runs_first_action(window, auto, lambda: session.home.read_settings().get("sort.auto") == "false",
                      "sorting off in the settings file")
    runs_first_action(window, auto, lambda: session.home.read_settings().get("sort.auto") == "true",
                      "sorting on again in the settings file")

    # Every choice of the sheet: one not made yet changes the settings file. The names are taken
    # first, as choosing a language renames them all.
    controls = [(node, node.name) for node in window.walk()
                if window.role(node) in ("check box", "radio button") and in_settings(node)]
    if len(controls) < 8:
        raise StepFailed(f"the settings sheet shows {len(controls)} choices: {[n for _, n in controls]}")
    for node, name in controls:
        if name == LISTENS or window.checked(node) and window.role(node) == "radio button":
            continue
        before = session.home.read_settings()
        runs_first_action(window, node, lambda: session.home.read_settings() != before,
                          "a change in the settings file")
    stored = session.home.read_settings()
    if stored.get("theme") != "dark" or stored.get("language") != "uk":
        raise StepFailed(f"the last choices of each group are not what is stored: {stored}")
    session.shot(window, "first-actions-after")
    runs_first_action(window, window.find("radio button", "Русский"),
                      lambda: session.home.read_settings().get("language") == "ru", "Russian in the settings file")
    window.keys("Escape")
    window.absent("radio button", "Тёмная")

    # The category chips of the library: each one not chosen shows other cards.
    for chip in [node for node in window.find_all("radio button") if not window.checked(node)]:
        before = card_titles(window)
        runs_first_action(window, chip, lambda: card_titles(window) != before, "other cards shown")

    # The narrow window's tabs and a card: their first action gives them the keyboard.
    window.resize(420, 860)
    for tab in window.find_all("page tab"):
        runs_first_action(window, tab, None, "")
    runs_first_action(window, window.find_all(LIST_ITEM)[0], None, "")
