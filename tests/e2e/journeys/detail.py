"""The detail pane: a note, a title and the favourite mark that survive a restart."""

import subprocess

from kavrel_e2e import StepFailed, journey, poll
from journey_steps import (
    BUTTON, LIST_ITEM, TRAVEL, SHELL_SETTINGS, two_categories, seed_library, open_shell, focus_field,
    on_shown_page
)


@journey
def detail_edit(session):
    """A video opened in the side pane: its note gets a timecode (a pill plays from it), it is
    renamed and made a favourite; after a restart the library file and the pane show all of it."""
    session.home.write_settings(**SHELL_SETTINGS)
    seeded = seed_library(session, two_categories())
    target = next(v for v in seeded["videos"] if v["title"] == TRAVEL[0])
    renamed = "Elbrus, the slope"

    window = open_shell(session)
    window.press(window.find(LIST_ITEM, TRAVEL[0]))
    window.find(BUTTON, "Закрыть")
    # The section's title says "Заметка" too; the field is the editable one.
    focus_field(window, on_shown_page(window, None, "Заметка", editable=True))
    window.keys("ctrl+a")
    subprocess.run(["xdotool", "type", "--delay", "20", "cut 0:42"], check=True, env=session.env)
    on_shown_page(window, BUTTON, "Смотреть с 0:42")
    window.keys("ctrl+Return")
    session.shot(window, "detail-note")

    window.press(on_shown_page(window, BUTTON, "В избранное"))
    on_shown_page(window, BUTTON, "Убрать из избранного")

    # The library's header has an "Ещё" too; the pane's is the one on the right.
    mores = poll("the pane's «Ещё»", lambda: [n for n in [window.find_all(BUTTON, "Ещё")] if len(n) > 1])[0]
    window.press(max(mores, key=lambda node: node.queryComponent().getExtents(window.pyatspi.DESKTOP_COORDS).x))
    window.press(window.find("menu item", "Переименовать"))
    # The prompt's field has the keyboard, holding the title.
    window.find(BUTTON, "Готово")
    window.keys("ctrl+a")
    subprocess.run(["xdotool", "type", "--delay", "20", renamed], check=True, env=session.env)
    window.keys("Return")
    window.find(LIST_ITEM, renamed)
    session.shot(window, "detail-edited")
    window.close()

    saved = next(v for v in session.home.read_library()["videos"] if v["id"] == target["id"])
    if "0:42" not in saved.get("note", "") or saved.get("title") != renamed or not saved.get("isFavorite"):
        raise StepFailed(f"the library file does not hold the edits: {saved}")

    window = open_shell(session)
    window.press(window.find(LIST_ITEM, renamed))
    on_shown_page(window, BUTTON, "Убрать из избранного")
    on_shown_page(window, BUTTON, "Смотреть с 0:42")
    on_shown_page(window, BUTTON, f"Переименовать: {renamed}")
