"""The add sheet with its preview, and the folder and category pickers."""

import json
import subprocess
import time

from kavrel_e2e import StepFailed, journey, poll, poll_equal
from journey_steps import (
    BUTTON, LIST_ITEM, FOOD, TRAVEL, SHELL_SETTINGS, two_categories, record, seed_library, open_shell,
    card_titles, set_clipboard, context_click, FIXTURES, serve_fixtures, extents
)


@journey
def add_video(session):
    """A link on the clipboard, Ctrl+N: the sheet previews it (from a local server), files it into a
    new folder and saves it with its title; the same link again is recognised and not duplicated."""
    session.home.write_settings(**SHELL_SETTINGS)
    seed_library(session, two_categories())
    oembed = FIXTURES / "metadata" / "vimeo-oembed-thumbnail-sizes.json"
    server = serve_fixtures({("vimeo.com", "/api/oembed.json"): (oembed.read_bytes(), "application/json")})
    session.env["KAVREL_TEST_NETWORK"] = f"127.0.0.1:{server.server_port}"
    title = json.loads(oembed.read_text(encoding="utf-8"))["title"]
    link = "https://vimeo.com/76979871"

    set_clipboard(session, link)
    window = open_shell(session)
    window.find(BUTTON, "Ссылка в буфере")
    window.keys("ctrl+n")
    window.find(None, title)
    session.shot(window, "add-sheet")
    save = window.find(BUTTON, "Сохранить в Kavrel")

    # The sheet's chip, drawn above the sidebar's row of the same name.
    window.press(poll("the sheet's new folder chip", lambda: window.find_all(None, "Новая папка")[-1:] or None)[0])
    window.find(None, "Название")
    # (The display's keyboard types Latin letters only.)
    subprocess.run(["xdotool", "type", "--delay", "20", "Arctic"], check=True, env=session.env)
    window.keys("Return")
    window.absent(None, "Название")
    session.shot(window, "add-sheet-folder")
    window.press(save)
    window.find(None, "Сохранено в Kavrel")

    def saved():
        document = session.home.read_library()
        if document is None:
            return None
        videos = [v for v in document["videos"] if v.get("url") == link]
        folders = [f["id"] for f in document.get("folders", []) if f.get("name") == "Arctic"]
        return (videos, folders) if videos and folders else None
    videos, folders = poll("the saved video in the library file", saved, deadline=30)
    if len(videos) != 1 or videos[0].get("title") != title or videos[0].get("folderIDs") != folders:
        raise StepFailed(f"the library file holds {videos}, folders {folders}")

    # The same link again: the sheet knows it, and saving adds nothing.
    window.keys("ctrl+n")
    again = window.find(BUTTON, "Уже в Kavrel — обновить")
    window.find(None, "Это видео уже в Kavrel")
    session.shot(window, "add-sheet-existing")
    window.press(again)
    window.find(None, "Уже в Kavrel — обновили папки и заметку")
    time.sleep(2)
    document = session.home.read_library()
    if sum(1 for v in document["videos"] if v.get("url") == link) != 1:
        raise StepFailed("the link saved twice")
    server.shutdown()


# The pickers and the paste shortcut in a text field -------------------------------------------

PICKER_FOLDERS = [f"Папка {i + 1}" for i in range(8)]


def a_shelf_with_folders():
    """The two categories' videos and eight folders, one of them holding the first video."""
    symbols = ["folder", "heart", "star", "film", "scissors", "bookmark", "flame", "clock"]
    folders = [{"id": f"F0000000-0000-4000-8000-{i + 1:012d}", "name": name, "symbol": symbols[i], "sortIndex": i}
               for i, name in enumerate(PICKER_FOLDERS)]
    document = two_categories()
    document["folders"] = folders
    document["videos"][0]["folderIDs"] = [folders[0]["id"]]
    return document


def sheet_box(window, header_button, bottom_row=None):
    """The part of the sheet a row may occupy: across the sheet's width (a centred dialog at most
    540 wide from 700 up, the window's width below), below its header (whose action is
    `header_button`), above the row pinned under the list or else the sheet's bottom edge (the
    dialog is centred, its header as far below its top as its bottom lies above the window's)."""
    fx, fy, fw, fh = extents(window, window.frame())
    width = min(540, fw - 32) if fw >= 700 else fw
    left = fx + (fw - width) // 2
    _, header_y, _, header_h = extents(window, header_button)
    if bottom_row is not None:
        bottom = extents(window, bottom_row)[1]
    elif fw >= 700:
        bottom = fy + fh - (header_y - 18 - fy) + 24
    else:
        bottom = fy + fh
    return left, header_y + header_h, left + width, bottom


def in_sheet_width(window, nodes):
    """The nodes across the sheet's width: the sidebar beside a dialog holds rows of the same names."""
    fx, _, fw, _ = extents(window, window.frame())
    width = min(540, fw - 32) if fw >= 700 else fw
    left = fx + (fw - width) // 2
    return [n for n in nodes if left <= extents(window, n)[0] < left + width]


def rows_inside(window, rows, box, what):
    left, top, right, bottom = box
    for row in rows:
        x, y, w, h = extents(window, row)
        if w <= 0 or h <= 0 or x < left - 1 or x + w > right + 1 or y < top - 1 or y + h > bottom + 1:
            raise StepFailed(f"{what}: the row {row.name!r} at {x},{y} {w}x{h} lies outside the sheet's "
                             f"{left},{top}..{right},{bottom}")


def wheel_over(session, window, node, clicks=3):
    """Turns the wheel down over the middle of the node."""
    x, y, w, h = extents(window, node)
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2)], check=True, env=session.env)
    for _ in range(clicks):
        subprocess.run(["xdotool", "click", "5"], check=True, env=session.env)
        time.sleep(0.05)


# The built-in categories' titles, in the picker's order.
CATEGORY_TITLES = ("Монтаж", "Переходы", "Цветокоррекция", "Моушн и VFX", "Музыка", "Съёмка и свет", "Обучение",
                   "Кино и анимация", "Клипы", "Реклама", "Вдохновение", "Юмор", "Блоги и интервью",
                   "Путешествия и природа", "Еда", "Мода и красота", "Спорт", "ИИ и нейросети", "Технологии", "Игры",
                   "Животные", "Документы", "Скриншоты", "Разное")


def category_rows(window):
    """The picker's category rows the tree shows."""
    return in_sheet_width(window, [node for node in window.find_all(BUTTON) if node.name in CATEGORY_TITLES])


def folder_rows(window):
    """The picker's folder rows the tree shows."""
    return in_sheet_width(window, [node for node in window.find_all(BUTTON) if node.name in PICKER_FOLDERS])


@journey
def pickers(session):
    """The folder picker from a card's menu lists every folder inside its sheet, and the category
    picker scrolls with the wheel, in the wide and in the narrow window, and over the add sheet."""
    session.home.write_settings(**SHELL_SETTINGS)
    seed_library(session, a_shelf_with_folders())
    window = open_shell(session)
    poll_equal("every video shown", lambda: card_titles(window), sorted(FOOD + TRAVEL))
    for width, height in ((1280, 800), (420, 860)):
        window.resize(width, height)
        size = f"{width}x{height}"
        time.sleep(0.5)
        context_click(session, window, window.find(LIST_ITEM, FOOD[0]))
        window.press(window.find("menu item", "В папку…"))
        done = window.find(BUTTON, "Готово")
        new_folder = window.find(BUTTON, "Новая папка")
        time.sleep(0.6)  # the sheet has risen
        poll_equal(f"{size}: every folder listed", lambda: sorted(n.name for n in folder_rows(window)),
                   sorted(PICKER_FOLDERS))
        rows = folder_rows(window)
        rows_inside(window, rows, sheet_box(window, done, new_folder), f"the folder picker at {size}")
        session.shot(window, f"folder-picker-{size}")
        window.press(done)
        window.absent(BUTTON, "Новая папка")
        # The sheet has gone (with it the dimming that takes the pointer) before the next menu.
        window.absent(BUTTON, "Готово")

        context_click(session, window, window.find(LIST_ITEM, FOOD[0]))
        window.press(window.find("menu item", "Категория…"))
        done = window.find(BUTTON, "Готово")
        window.find(BUTTON, "Монтаж")
        time.sleep(0.6)
        box = sheet_box(window, done)
        shown = poll("the category rows", lambda: category_rows(window) or None)
        session.shot(window, f"category-picker-{size}")
        rows_inside(window, shown, box, f"the category picker at {size}")
        # The wheel over the list moves its rows up.
        row = shown[0]
        before = extents(window, row)[1]
        wheel_over(session, window, row)
        poll(f"{size}: the category list scrolled by the wheel", lambda: extents(window, row)[1] < before - 20,
             deadline=10)
        rows_inside(window, category_rows(window), box, f"the scrolled category picker at {size}")
        session.shot(window, f"category-picker-{size}-scrolled")
        window.press(done)
        window.absent(BUTTON, "Монтаж")

    # Over the add sheet, the category picker scrolls with the wheel too.
    window.resize(1280, 800)
    time.sleep(0.5)
    set_clipboard(session, "https://vimeo.com/424242")
    window.keys("ctrl+n")
    pill = poll("the add sheet's category pill",
                lambda: next((n for n in window.find_all(BUTTON) if "Kavrel решит сам" in n.name), None))
    window.press(pill)
    done = window.find(BUTTON, "Готово")
    time.sleep(0.6)
    shown = poll("the category rows over the add sheet", lambda: category_rows(window) or None)
    row = shown[0]
    before = extents(window, row)[1]
    wheel_over(session, window, row)
    poll("the category list over the add sheet scrolled by the wheel",
         lambda: extents(window, row)[1] < before - 20, deadline=10)
    session.shot(window, "category-picker-over-add-sheet-scrolled")
    window.press(done)
    window.absent(BUTTON, "Переходы")
    window.find(BUTTON, "Сохранить в Kavrel")


# Many links at once ------------------------------------------------------------------------------

BULK_FOLDER = {"id": "F0000000-0000-4000-8000-00000000000B", "name": "Референсы", "symbol": "bookmark",
               "sortIndex": 0}


@journey
def add_many_links(session):
    """A chat's text with six links pasted with Ctrl+Shift+V: two already saved, one the same video as
    another in a different form, one a page that is no video site. The sheet lists five, the three
    new ones checked; Space checks and unchecks the row it stands on; "Сохранить 3" files all three
    into the chosen folder in the library file."""
    session.home.write_settings(**SHELL_SETTINGS)
    document = two_categories()
    document["folders"] = [BULK_FOLDER]
    document["videos"] += [record(40, "Уже сохранённый клип", "food", url="https://www.youtube.com/watch?v=dQw4w9WgXcQ"),
                           record(41, "Ещё один сохранённый", "food", url="https://vimeo.com/222222")]
    seed_library(session, document)
    # Previews go to a local server that knows none of these links: every row keeps its link.
    server = serve_fixtures({})
    session.env["KAVREL_TEST_NETWORK"] = f"127.0.0.1:{server.server_port}"
    new = ["https://vimeo.com/111111", "https://www.youtube.com/watch?v=aBcDeFgHiJk", "https://example.org/article"]
    text = (f"Смотри, что нашёл: {new[0]}\n"
            "и вот это https://youtu.be/dQw4w9WgXcQ?si=share,\n"
            "https://vimeo.com/222222 (уже было)\n"
            f"{new[1]}&feature=share\n"
            "тот же ролик: https://youtu.be/aBcDeFgHiJk\n"
            f"статья: {new[2]}.")
    set_clipboard(session, text)
    window = open_shell(session)
    before = len(session.home.read_library()["videos"])
    window.keys("ctrl+shift+v")
    window.find(None, "Найдено 5 ссылок, новых — 3")

    def rows():
        # New rows are named by their links (nothing is fetched), saved ones by their titles.
        found = [n for n in window.find_all("check box") if "://" in n.name or n.name.endswith(", Уже в Kavrel")]
        return found if len(found) == 5 else None
    listed = poll("five rows of links", rows)
    names = [n.name for n in listed]
    checked = [n.name for n in listed if window.checked(n)]
    if len(checked) != 3 or any("Уже в Kavrel" in name for name in checked):
        raise StepFailed(f"checked {checked} of {names}")
    if sorted(name for name in names if "Уже в Kavrel" in name) != ["Ещё один сохранённый, Уже в Kavrel",
                                                                     "Уже сохранённый клип, Уже в Kavrel"]:
        raise StepFailed(f"the saved links are not marked: {names}")
    save = window.find(BUTTON, "Сохранить 3")
    session.shot(window, "add-many")

    # The keyboard is on the list, on its first row: Space unchecks it and checks it again.
    window.keys("space")
    window.find(BUTTON, "Сохранить 2")
    window.keys("space")
    save = window.find(BUTTON, "Сохранить 3")

    chip = f"Папка: {BULK_FOLDER['name']}"
    window.press(window.find(None, chip))
    # (The chips are made anew when the choice changes.)
    poll("the folder chosen", lambda: window.checked(window.find(None, chip)))
    window.press(save)
    window.find(None, "Сохранено в Kavrel: 3")

    def saved():
        document = session.home.read_library()
        if document is None:
            return None
        videos = {v["url"]: v for v in document["videos"]}
        return videos if all(url in videos for url in new) else None
    videos = poll("the three new videos in the library file", saved, deadline=30)
    if len(videos) != before + 3:
        raise StepFailed(f"the library holds {len(videos)} videos, expected {before + 3}")
    for url in new:
        if videos[url].get("folderIDs") != [BULK_FOLDER["id"]]:
            raise StepFailed(f"{url} is in {videos[url].get('folderIDs')}")
    for url in ("https://www.youtube.com/watch?v=dQw4w9WgXcQ", "https://vimeo.com/222222"):
        if videos[url].get("folderIDs"):
            raise StepFailed(f"the unchecked saved link {url} was filed too")
    server.shutdown()
