"""The folders tab: a folder with a word rule, its page; a folder saved as a web page."""

import subprocess

from kavrel_e2e import StepFailed, journey, poll, poll_equal
from journey_steps import (
    BUTTON, SHELL_SETTINGS, record, backup, seed_library, open_shell, focus_field, choose_in_file_dialog
)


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


# A folder handed to someone as one web page -------------------------------------------------------

CLIENT = "F0000000-0000-4000-8000-0000000000c1"
FOR_CLIENT = ["Свет <в горах>", "Склейка & звук", "Пролёт над морем"]


@journey
def folder_page(session):
    """«Сохранить как страницу» in a folder's menu writes, through the save dialog, one page that
    holds every video of the folder (and no other) with its title as text and the times of its
    note linked to their moment, and runs no script."""
    session.home.write_settings(**SHELL_SETTINGS)
    videos = [record(i, title, "travel", folderIDs=[CLIENT], note="смотреть с 1:24" if i == 0 else "")
              for i, title in enumerate(FOR_CLIENT)]
    videos.append(record(9, "Не для клиента", "travel"))
    seed_library(session, backup(videos, [{"id": CLIENT, "name": "Для клиента", "symbol": "star", "sortIndex": 0}]))
    window = open_shell(session)
    window.keys("ctrl+2")
    row = poll("the overview's row of the folder",
               lambda: next((n for n in window.find_all(BUTTON, "Для клиента") if n.description.endswith("видео")), None))
    window.press(row)
    window.find("heading", "Для клиента")
    window.press(window.find(BUTTON, "Ещё"))
    window.press(window.find("menu item", "Сохранить как страницу"))
    page = session.root / "для клиента.html"
    choose_in_file_dialog(window, "Kavrel", page)
    window.find(None, "Страница сохранена", deadline=30)
    session.shot(window, "folder-page-saved")

    text = poll("the page on disk", lambda: page.exists() and page.read_text(encoding="utf-8"))
    if "<script" in text or text.count("<article>") != len(FOR_CLIENT) or "Не для клиента" in text:
        raise StepFailed(f"the page holds {text.count('<article>')} cards, or another video, or a script")
    for title in FOR_CLIENT:
        escaped = title.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
        if f">{escaped}</a></h2>" not in text:
            raise StepFailed(f"the page lacks the title {title!r}")
    if '<h1>Для клиента</h1>' not in text or "#t=84s" not in text:
        raise StepFailed("the page lacks its heading or the note's link to 1:24")
