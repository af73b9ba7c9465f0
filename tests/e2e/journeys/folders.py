"""The folders tab: a folder with a word rule, its page."""

import subprocess

from kavrel_e2e import StepFailed, journey, poll, poll_equal
from journey_steps import BUTTON, SHELL_SETTINGS, record, backup, seed_library, open_shell, focus_field


# The folders tab: a folder made with a rule, its count, its page ----------------------------------

GLITCHES = ["Glitch в титрах", "Плавный transition", "Transition и glitch вместе"]
UNRELATED = ["Борщ за двадцать минут", "Склейка по звуку"]


@journey
def folders(session):
    """From the folders tab, «Новая папка» with a word rule: the library file holds the folder and
    files the videos that match (and only those); the sidebar's row counts them; the folder's row
    of the overview opens its page, and «Назад» returns to the overview."""
    session.home.write_settings(**SHELL_SETTINGS)
    seed_library(session, backup([record(i, title, "editing") for i, title in enumerate(GLITCHES + UNRELATED)]))
    window = open_shell(session)
    window.keys("ctrl+2")
    window.press(window.find(BUTTON, "Новая папка"))
    # A new folder's name field has the keyboard at once.
    window.find(BUTTON, "Готово")
    poll("the name field focused", lambda: (window.focused() or window.app).name == "Название")
    subprocess.run(["xdotool", "type", "--delay", "20", "Glitches"], check=True, env=session.env)
    focus_field(window, window.find(None, "Слова через запятую: переход, glitch"))
    subprocess.run(["xdotool", "type", "--delay", "20", " glitch, ,transition,"], check=True, env=session.env)
    session.shot(window, "folder-editor")
    window.press(window.find(BUTTON, "Готово"))
    window.absent(BUTTON, "Готово")

    def made():
        document = session.home.read_library() or {}
        return next((f for f in document.get("folders", []) if f.get("name") == "Glitches"), None)
    folder = poll("the folder in the library file", made, deadline=20)
    if folder.get("autoKeywords") != ["glitch", "transition"]:
        raise StepFailed(f"the folder's words are {folder.get('autoKeywords')}")

    def filed():
        videos = (session.home.read_library() or {}).get("videos", [])
        return sorted(v["title"] for v in videos if folder["id"] in v.get("folderIDs", []))
    poll_equal("the matching videos filed, and only those", filed, sorted(GLITCHES), deadline=20)

    # The sidebar's row tells the count; the overview's row says it in words.
    poll("the sidebar row counting three",
         lambda: [n for n in window.find_all(BUTTON, "Glitches") if n.description == str(len(GLITCHES))])
    row = poll("the overview's row of the folder",
               lambda: next((n for n in window.find_all(BUTTON, "Glitches") if n.description.endswith("видео")), None))
    session.shot(window, "folders-overview")
    window.press(row)
    back = window.find(BUTTON, "Назад")
    # The page's title is its heading (the collection page draws it).
    window.find("heading", "Glitches")
    session.shot(window, "folder-page")
    window.press(back)
    window.absent(BUTTON, "Назад")
    window.find(BUTTON, "Новая папка")
