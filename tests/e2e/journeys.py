#!/usr/bin/python3
"""The user's journeys through the real window, each driven through the accessibility tree.

    journeys.py JOURNEY --kavrel build/bin/kavrel --kavrelctl build/bin/kavrelctl

ctest runs each journey as e2e/JOURNEY. KAVREL_E2E_SHOTS=DIR saves pictures of the window along
the way; KAVREL_E2E_KEEP=1 keeps the temporary home (logs, library, settings) for a look. The
`tree` journey is no test: it prints what a screen reader is given, for a developer to read.
"""

import json
import os
import re
import signal
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from kavrel_e2e import Kavrel, StepFailed, main, poll, poll_equal  # noqa: E402
from netns_lab import LabFailed, LabUnavailable, NetnsLab, Output  # noqa: E402

BUTTON = "push button"
LIST_ITEM = "list item"
# Roles a user presses or picks: each must say what it is.
NAMED_ROLES = ("push button", "toggle button", "check box", "radio button", "list item", "page tab", "menu item")

FOOD = ["Борщ за двадцать минут", "Пирог с яблоками"]
TRAVEL = ["Поход на Эльбрус", "Неделя в Калининграде", "Байкал зимой"]

# Settings of a user who has seen the welcome page. Sharing nearby stays off: a journey never
# listens on the machine's interfaces or advertises itself.
SHELL_SETTINGS = {"onboarded": "true", "nearby.enabled": "false", "theme": "light"}


def record(i, title, category, **extra):
    """One video of a backup. Titled and categorised, so nothing is fetched or classified."""
    video = {
        "url": f"https://vimeo.com/{700000 + i}",
        "title": title,
        "isTitleCustom": False,
        "author": "Канал",
        "summary": "",
        "note": "",
        "tags": [],
        "aspectRatio": 1.7778,
        "isFavorite": False,
        "isWatched": True,
        "createdAt": f"2025-{1 + i // 28 % 12:02d}-{1 + i % 28:02d}T12:00:00Z",
        "folderIDs": [],
        "category": category,
        "categoryManual": True,
    }
    video.update(extra)
    return video


def backup(videos, folders=()):
    return {"app": "Kavrel", "version": 1, "exportedAt": "2026-01-10T10:00:00Z",
            "folders": list(folders), "videos": videos}


def two_categories():
    return backup([record(i, title, "food") for i, title in enumerate(FOOD)]
                  + [record(10 + i, title, "travel") for i, title in enumerate(TRAVEL)])


def a_full_shelf():
    """A library that fills the sidebar: folders, music, favourites and several categories."""
    folders = [{"id": "F0000000-0000-4000-8000-000000000001", "name": "Смотреть позже", "symbol": "clock",
                "sortIndex": 0},
               {"id": "F0000000-0000-4000-8000-000000000002", "name": "Рецепты", "symbol": "book", "sortIndex": 1}]
    categories = ["food", "travel", "sound", "tech", "sport", "humor"]
    videos = [record(i, f"Видео номер {i + 1}", categories[i % len(categories)],
                     isFavorite=i % 4 == 0, isWatched=i % 3 != 0,
                     folderIDs=[folders[i % 2]["id"]] if i % 5 < 2 else [])
              for i in range(18)]
    return backup(videos, folders)


def seed_library(session, document):
    """Puts a library in the private home through kavrelctl, as a user's earlier runs would have."""
    path = session.root / "seed.kavrel"
    path.write_text(json.dumps(document, ensure_ascii=False, indent=2), encoding="utf-8")
    session.home.library.parent.mkdir(parents=True, exist_ok=True)
    session.kavrelctl("import", "--library", str(session.home.library), str(path))
    return session.home.read_library()


def open_shell(session):
    window = session.start()
    window.find(BUTTON, "Библиотека", deadline=60)
    return window


def card_titles(window):
    return sorted(node.name for node in window.find_all(LIST_ITEM))


def unnamed(window):
    return [(window.role(node), node.getIndexInParent(), node.parent.name if node.parent else "")
            for node in window.walk() if window.role(node) in NAMED_ROLES and not node.name.strip()]


# ---------------------------------------------------------------------------------------------


def welcome(session):
    """First start: the welcome page, "Начать", and the library; the settings remember it."""
    session.home.write_settings(**{"nearby.enabled": "false"})
    window = session.start()
    start = window.find(BUTTON, "Начать", deadline=60)
    session.shot(window, "welcome")
    assert_all_named(window, "the welcome page")
    window.press(start)
    window.find(BUTTON, "Библиотека")
    window.absent(BUTTON, "Начать")
    poll("onboarded=true in the settings file", lambda: session.home.read_settings().get("onboarded") == "true")
    session.shot(window, "after-welcome")


def sidebar_filter(session):
    """A category row of the sidebar shows that category's videos and only those."""
    session.home.write_settings(**SHELL_SETTINGS)
    seed_library(session, two_categories())
    window = open_shell(session)
    everything = sorted(FOOD + TRAVEL)
    poll_equal("every video shown", lambda: card_titles(window), everything)

    food = window.find(BUTTON, "Еда")
    window.press(food)
    poll("the row «Еда» checked", lambda: window.checked(window.find(BUTTON, "Еда")))
    poll_equal("only the food videos shown", lambda: card_titles(window), sorted(FOOD))
    if window.checked(window.find(BUTTON, "Библиотека")):
        raise StepFailed("«Библиотека» stays checked beside «Еда»")

    window.press(window.find(BUTTON, "Путешествия и природа"))
    poll_equal("only the travel videos shown", lambda: card_titles(window), sorted(TRAVEL))
    if window.checked(window.find(BUTTON, "Еда")):
        raise StepFailed("«Еда» stays checked after another category was chosen")

    window.press(window.find(BUTTON, "Библиотека"))
    poll_equal("every video shown again", lambda: card_titles(window), everything)


def restart(session):
    """Closing the window and starting again opens the same library on the shell, the file untouched."""
    session.home.write_settings(**SHELL_SETTINGS)
    seeded = seed_library(session, two_categories())
    everything = sorted(FOOD + TRAVEL)

    window = open_shell(session)
    poll_equal("every video shown", lambda: card_titles(window), everything)
    window.close()
    before = session.home.read_library()
    if before is None or sorted(v["id"] for v in before["videos"]) != sorted(v["id"] for v in seeded["videos"]):
        raise StepFailed("the library file lost or changed its videos over the first run")

    window = session.start()
    window.find(BUTTON, "Библиотека", deadline=60)
    if window.find_all(BUTTON, "Начать"):
        raise StepFailed("the second start shows the welcome page")
    poll_equal("the same videos after the restart", lambda: card_titles(window), everything)
    window.close()
    if session.home.read_library() != before:
        raise StepFailed("the library file changed although nothing was done")


def backup_handover(session):
    """A backup of 2,000 videos handed to the running window: it keeps answering while it imports."""
    session.home.write_settings(**SHELL_SETTINGS)
    seed_library(session, two_categories())
    count = 2000
    big = backup([record(1000 + i, f"Видео из копии {i + 1}", ("food", "travel", "tech", "sport")[i % 4])
                  for i in range(count)])
    path = session.root / "backup.kavrel"
    path.write_text(json.dumps(big, ensure_ascii=False, indent=2), encoding="utf-8")
    expected = count + len(FOOD) + len(TRAVEL)

    window = open_shell(session)
    frame = window.frame()
    library_row = window.find(BUTTON, "Библиотека")
    # The queries start while the second start is still handing the backup over.
    second = session.start_again(str(path))
    rounds = 0

    def imported():
        # Every round asks the window itself; a window busy for longer than a call's time-out
        # fails the journey here.
        nonlocal rounds
        rounds += 1
        window.answer(frame)
        window.answer(library_row)
        if not window.find_all(LIST_ITEM):
            raise StepFailed("the library shows no videos while importing")
        document = session.home.read_library()
        return document is not None and len(document["videos"]) == expected
    poll(f"{expected} videos in the library file", imported, deadline=240, every=0.01)
    print(f"the window answered {rounds} rounds of queries during the import")
    if session.ended(second, "the second start") != 0:
        raise StepFailed("the second start did not hand the backup over")
    poll_equal("the count of all videos beside «Библиотека»",
               lambda: window.find(BUTTON, "Библиотека").description, str(expected))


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


def cards_in_place_order(window):
    """The titles of the cards or rows shown, top to bottom and left to right on the screen."""
    placed = []
    for node in window.find_all(LIST_ITEM):
        extents = node.queryComponent().getExtents(window.pyatspi.DESKTOP_COORDS)
        placed.append((extents.y, extents.x, node.name))
    return [name for _, _, name in sorted(placed)]


def library_header(session):
    """A sidebar category filters the page; the header's summary and the «Все» chip count the whole
    library, and follow it when videos arrive."""
    session.home.write_settings(**SHELL_SETTINGS)
    seed_library(session, two_categories())
    window = open_shell(session)
    everything = sorted(FOOD + TRAVEL)
    poll_equal("every video shown", lambda: card_titles(window), everything)
    window.find("heading", "Kavrel")
    poll("the summary of five items", lambda: window.find_all(None, "5 материалов"))
    poll_equal("«Все» counts five", lambda: window.find("radio button", "Все").description, "5")

    window.press(window.find(BUTTON, "Еда"))
    poll_equal("only the food videos shown", lambda: card_titles(window), sorted(FOOD))
    poll("the chip «Еда» checked", lambda: window.checked(window.find("radio button", "Еда")))
    if window.checked(window.find("radio button", "Все")):
        raise StepFailed("«Все» stays checked beside «Еда»")
    # The summary is about the whole library, not the page.
    poll("the summary still of five items", lambda: window.find_all(None, "5 материалов"))

    path = session.root / "more.kavrel"
    more = backup([record(40, "Суп из тыквы", "food"), record(41, "Хачапури", "food")])
    path.write_text(json.dumps(more, ensure_ascii=False, indent=2), encoding="utf-8")
    second = session.start_again(str(path))
    poll("the summary of seven items", lambda: window.find_all(None, "7 материалов"))
    poll_equal("the new food videos shown", lambda: card_titles(window),
               sorted(FOOD + ["Суп из тыквы", "Хачапури"]))
    poll_equal("«Еда» counts four", lambda: window.find("radio button", "Еда").description, "4")
    if session.ended(second, "the second start") != 0:
        raise StepFailed("the second start did not hand the backup over")


def sort_and_view(session):
    """The more menu sorts by title and switches to the list; both are kept over a restart."""
    session.home.write_settings(**SHELL_SETTINGS)
    seed_library(session, two_categories())
    window = open_shell(session)
    by_title = sorted(FOOD + TRAVEL, key=str.lower)
    poll_equal("every video shown", lambda: card_titles(window), sorted(FOOD + TRAVEL))

    window.press(window.find(BUTTON, "Ещё"))
    window.press(window.find("menu item", "По названию"))
    window.absent("menu item", "По названию")
    window.press(window.find(BUTTON, "Ещё"))
    window.press(window.find("menu item", "Список"))
    poll("the settings keep the list and the title order",
         lambda: session.home.read_settings().get("library.view") == "list"
         and session.home.read_settings().get("library.sort") == "title")
    poll_equal("the rows in title order", lambda: cards_in_place_order(window), by_title)
    session.shot(window, "sorted-list")
    window.close()

    window = open_shell(session)
    poll_equal("the rows in title order after the restart", lambda: cards_in_place_order(window), by_title)
    window.press(window.find(BUTTON, "Ещё"))
    if not window.checked(window.find("menu item", "Список")) or not window.checked(
            window.find("menu item", "По названию")):
        raise StepFailed("the more menu does not check the stored view and order")


def count_buttons(window):
    buttons = window.find_all(BUTTON)
    named = sum(1 for node in buttons if node.name.strip())
    return named, len(buttons) - named


def assert_all_named(window, where):
    missing = unnamed(window)
    if missing:
        raise StepFailed(f"{len(missing)} controls without a name in {where}: {missing[:10]}")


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


def a_mixed_shelf():
    """Videos where one word sits in the title, the description, the note or a tag, or nowhere."""
    videos = [record(0, "Sunset over the bay", "travel"),
              record(1, "Закат в горах", "travel", summary="Timelapse of a SUNSET in the Alps"),
              record(2, "Борщ за двадцать минут", "food", note="смотреть на sunset-террасе"),
              record(3, "Пирог с яблоками", "food", tags=["sunset"]),
              record(4, "Поход на Эльбрус", "travel"),
              record(5, "Sunrise drone shots", "travel"),
              record(6, "Байкал зимой", "travel", summary="Лёд и небо")]
    return backup(videos)


def holds_word(video, word):
    """Whether the word shows in what a user wrote or fetched about the video (as search sees it)."""
    fields = [video.get(key) or "" for key in ("title", "author", "summary", "note")] + video.get("tags", [])
    return any(word in field.lower() for field in fields)


def search(session):
    """Ctrl+F and a typed word: the results line counts the videos of the library file that hold it."""
    session.home.write_settings(**SHELL_SETTINGS)
    seed_library(session, a_mixed_shelf())
    window = open_shell(session)
    window.keys("ctrl+f")
    # The field is named by its hint (so is the hint itself while the field is empty).
    poll("the search field", lambda: window.find_all(None, "Название, автор, заметка, #тег"))
    window.keys(*"sunset")
    on_disk = poll("the library file", session.home.read_library)
    holding = [video["title"] for video in on_disk["videos"] if holds_word(video, "sunset")]
    if not 0 < len(holding) < len(on_disk["videos"]):
        raise StepFailed(f"the fixture should hold the word in some videos, not {len(holding)}")
    window.find(None, f"Найдено: {len(holding)}")
    poll_equal("the cards of the videos that hold the word", lambda: card_titles(window), sorted(holding))
    session.shot(window, "search-results")
    assert_all_named(window, "the search results")
    # Escape empties the field: the suggestions come back, with the one tag of the library.
    window.keys("Escape")
    window.find(BUTTON, "#sunset")
    window.absent(None, f"Найдено: {len(holding)}")
def set_clipboard(session, text):
    """Puts a text on the session's clipboard, as copying it in another program would. xclip keeps
    serving it from the background until the display ends."""
    subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode("utf-8"), check=True,
                   env=session.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def clipboard_offer(session):
    """A link copied elsewhere is offered by the add bar, unless the library holds it already;
    taking the offer remembers the link, so it is not offered again."""
    session.home.write_settings(**SHELL_SETTINGS)
    seeded = seed_library(session, two_categories())
    saved = seeded["videos"][0]["url"]

    set_clipboard(session, f"уже есть: {saved}")
    window = open_shell(session)
    # The clipboard is read after the first frame; a saved link leaves the bar as it was.
    time.sleep(2)
    if window.find_all(BUTTON, "Ссылка в буфере"):
        raise StepFailed("a link the library holds is offered")
    window.close()

    fresh = "https://vimeo.com/123456789"
    set_clipboard(session, f"Смотри {fresh} — очень смешно")
    window = open_shell(session)
    offer = window.find(BUTTON, "Ссылка в буфере")
    session.shot(window, "clipboard-offer")
    if offer.description != "Нажмите, чтобы сохранить":
        raise StepFailed(f"the offer says {offer.description!r}")
    window.press(offer)
    window.absent(BUTTON, "Ссылка в буфере")
    window.close()
    if session.home.read_settings().get("clipboard.handled") != fresh:
        raise StepFailed(f"the taken link is not remembered: {session.home.read_settings()}")

    window = open_shell(session)
    time.sleep(2)
    if window.find_all(BUTTON, "Ссылка в буфере"):
        raise StepFailed("the link taken before is offered again after a restart")


def paste_backup(session):
    """Ctrl+Shift+V with a backup on the clipboard imports it into the library file."""
    session.home.write_settings(**SHELL_SETTINGS)
    seed_library(session, two_categories())
    pasted = record(500, "Из буфера обмена", "humor")
    set_clipboard(session, json.dumps(backup([pasted]), ensure_ascii=False, indent=2))
    window = open_shell(session)
    poll_equal("every video shown", lambda: card_titles(window), sorted(FOOD + TRAVEL))
    window.keys("ctrl+shift+v")

    def imported():
        document = session.home.read_library()
        return document is not None and any(v["url"] == pasted["url"] for v in document["videos"])
    poll("the pasted backup's video in the library file", imported, deadline=30)
    window.find(LIST_ITEM, "Из буфера обмена")
    session.shot(window, "paste-backup")


# The detail screen ---------------------------------------------------------------------------


def focus_field(window, node):
    """Gives a text field the keyboard, as a screen reader's "focus" does."""
    try:
        if node.queryComponent().grabFocus():
            return
    except Exception:
        pass
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() in ("setfocus", "focus"):
            action.doAction(i)
            return
    raise StepFailed(f"the field {node.name!r} takes no focus")


def on_shown_page(window, role, name, editable=False):
    """The one of the pane's controls on the page shown. The view keeps the pages beside it built:
    the next one just past the window's right edge, the one before under the list (clipped)."""
    frame = window.frame().queryComponent().getExtents(window.pyatspi.DESKTOP_COORDS)

    def inside():
        shown = []
        for node in window.find_all(role, name):
            if editable and not node.getState().contains(window.pyatspi.STATE_EDITABLE):
                continue
            box = node.queryComponent().getExtents(window.pyatspi.DESKTOP_COORDS)
            if frame.x <= box.x and box.x + box.width <= frame.x + frame.width:
                shown.append((box.x, node))
        return max(shown, key=lambda pair: pair[0])[1] if shown else None
    return poll(f"a {role} named {name!r} on the page shown", inside)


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


# The video commands: delete with its undo, and the context menu ----------------------------------


def library_titles(session):
    document = session.home.read_library()
    return sorted(video.get("title", "") for video in (document or {}).get("videos", []))


def context_click(session, window, node):
    """A right click in the middle of the node, as the pointer would give it."""
    extents = node.queryComponent().getExtents(window.pyatspi.DESKTOP_COORDS)
    x, y = extents.x + extents.width // 2, extents.y + extents.height // 2
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "3"], check=True, env=session.env)


def delete_undo(session):
    """Three selected videos deleted from the selection's actions leave the library file and come
    back with «Вернуть»; one deleted from its context menu comes back with Ctrl+Z; a rename from
    the context menu reaches the file."""
    session.home.write_settings(**SHELL_SETTINGS)
    seed_library(session, two_categories())
    window = open_shell(session)
    everything = sorted(FOOD + TRAVEL)
    poll_equal("every video shown", lambda: card_titles(window), everything)

    window.press(window.find(BUTTON, "Ещё"))
    window.press(window.find("menu item", "Выбрать"))
    doomed = sorted(TRAVEL)
    for title in doomed:
        window.press(window.find(LIST_ITEM, title))
    poll("three selected", lambda: window.find_all("heading", "Выбрано: 3"))
    window.press(window.find(BUTTON, "Действия"))
    window.press(window.find("menu item", "Удалить"))
    window.find("dialog", "Удалить 3?")
    session.shot(window, "delete-confirm")
    window.press(window.find(BUTTON, "Удалить"))
    poll_equal("the three gone from the file", lambda: library_titles(session), sorted(FOOD), deadline=20)
    undo = window.find(BUTTON, "Вернуть", deadline=5)
    session.shot(window, "delete-notice")
    window.press(undo)
    poll_equal("the three back in the file", lambda: library_titles(session), everything, deadline=20)
    poll_equal("every video shown again", lambda: card_titles(window), everything)

    context_click(session, window, window.find(LIST_ITEM, FOOD[0]))
    window.find("menu item", "Открыть")
    session.shot(window, "context-menu")
    window.press(window.find("menu item", "Удалить"))
    window.press(window.find(BUTTON, "Удалить"))
    poll_equal("the one gone from the file", lambda: library_titles(session),
               sorted(set(everything) - {FOOD[0]}), deadline=20)
    window.absent(BUTTON, "Удалить")
    window.keys("ctrl+z")
    poll_equal("the one back in the file", lambda: library_titles(session), everything, deadline=20)

    context_click(session, window, window.find(LIST_ITEM, FOOD[1]))
    window.press(window.find("menu item", "Переименовать"))
    window.find(BUTTON, "Готово")
    window.keys("ctrl+a")
    subprocess.run(["xdotool", "type", "--delay", "20", "Renamed by hand"], check=True, env=session.env)
    window.keys("Return")
    poll_equal("the new title in the file", lambda: library_titles(session),
               sorted((set(everything) - {FOOD[1]}) | {"Renamed by hand"}), deadline=20)
    window.find(LIST_ITEM, "Renamed by hand")


def undo_stack(session):
    """Two videos deleted one after the other from their context menus, the first notice left to go:
    Ctrl+Z brings back the second, Ctrl+Z again the first, both back in the library file. The notice
    with «Вернуть» stays while the pointer rests on it, well past its usual time."""
    session.home.write_settings(**SHELL_SETTINGS)
    seed_library(session, two_categories())
    window = open_shell(session)
    everything = sorted(FOOD + TRAVEL)
    poll_equal("every video shown", lambda: card_titles(window), everything)

    gone = set()
    for title in (FOOD[0], TRAVEL[0]):
        context_click(session, window, window.find(LIST_ITEM, title))
        # "Удалить" is the menu's last entry, which End reaches however little of the menu shows.
        window.find("menu item", "Открыть")
        time.sleep(0.5)
        window.keys("End")
        window.keys("Return")
        window.press(window.find(BUTTON, "Удалить"))
        gone.add(title)
        poll_equal(f"«{title}» gone from the file", lambda: library_titles(session),
                   sorted(set(everything) - gone), deadline=20)
        window.absent(BUTTON, "Удалить")
        if len(gone) == 1:
            # The first notice leaves in its time (it may lie over the next card); its delete stays
            # on the stack.
            window.find(BUTTON, "Вернуть", deadline=5)
            window.absent(BUTTON, "Вернуть", deadline=15)
            time.sleep(0.5)

    # The pointer rests on the notice: it does not leave while it is there.
    undo = window.find(BUTTON, "Вернуть", deadline=5)
    extents = undo.queryComponent().getExtents(window.pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(extents.x - 30), str(extents.y + extents.height // 2)],
                   check=True, env=session.env)
    time.sleep(8)
    window.find(BUTTON, "Вернуть", deadline=1)
    session.shot(window, "undo-notice-held")
    subprocess.run(["xdotool", "mousemove", "5", "400"], check=True, env=session.env)

    window.keys("ctrl+z")
    poll_equal("the second back in the file", lambda: library_titles(session),
               sorted(set(everything) - {FOOD[0]}), deadline=20)
    window.keys("ctrl+z")
    poll_equal("the first back too", lambda: library_titles(session), everything, deadline=20)
    poll_equal("every video shown again", lambda: card_titles(window), everything)


# The add sheet ----------------------------------------------------------------------------------

FIXTURES = Path(__file__).resolve().parent.parent / "fixtures"
# A stand-in for YouTube's embedded player; the player's requests reach it as /embed/<id>.
EMBED_PLAYER = FIXTURES / "embed" / "youtube-embed.html"


def serve_fixtures(routes, seen=None):
    """A small HTTP server on 127.0.0.1 that answers a GET from a fixture file by the request's Host
    header and path (the program sends every request here, keeping the host it meant), and 404 to
    anything else. It serves from a thread until the journey ends. Each request's path and query
    goes into `seen` when one is given."""
    import http.server
    import threading

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            host = self.headers.get("Host", "").split(":")[0]
            if seen is not None:
                seen.append(self.path)
            found = routes.get((host, self.path.split("?")[0]))
            if not found and self.path.startswith("/embed/"):
                # The embedded player's frame, whatever the video (see the fixture's comment).
                found = (EMBED_PLAYER.read_bytes(), "text/html; charset=utf-8")
            body, kind = found if found else (b"", "text/plain")
            self.send_response(200 if found else 404)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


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


# Importing from a file ---------------------------------------------------------------------------

# What the browser's bookmark file holds that is a video: each bookmark's title and its folder.
BOOKMARKS = FIXTURES / "backup" / "bookmarks-folders.html"
BOOKMARKED = {
    "Rick Astley — Never Gonna Give You Up \"official\" №1": "Музыка & клипы",
    "The New Vimeo Player": "Музыка & клипы",
    "Scout <3": "Путешествия",
}


def import_from_library_menu(window, path):
    window.press(window.find(BUTTON, "Ещё"))
    window.press(window.find("menu item", "Импорт из файла"))
    choose_in_file_dialog(window, "Kavrel", path)


def bookmarked_in_file(session, seeded_ids):
    """The imported videos of the library file as {title: [folder names]}, and its folders' names."""
    document = session.home.read_library()
    if document is None:
        return None
    folders = {folder["id"]: folder["name"] for folder in document.get("folders", [])}
    videos = {video.get("title", ""): sorted(folders.get(i, i) for i in video.get("folderIDs", []))
              for video in document["videos"] if video["id"] not in seeded_ids}
    return videos, sorted(folders.values()), len(document["videos"])


def bookmarks(session):
    """A browser's bookmark file imported from the library menu: its three videos arrive with the
    bookmarks' titles, each in a folder named after its bookmark folder, and the sidebar lists the
    two folders; importing the same file again adds nothing."""
    session.home.write_settings(**SHELL_SETTINGS)
    seeded = seed_library(session, two_categories())
    seeded_ids = {video["id"] for video in seeded["videos"]}
    # The new videos' pages are asked for; a local server answers that it knows none of them.
    server = serve_fixtures({})
    session.env["KAVREL_TEST_NETWORK"] = f"127.0.0.1:{server.server_port}"
    window = open_shell(session)
    poll_equal("every video shown", lambda: card_titles(window), sorted(FOOD + TRAVEL))

    import_from_library_menu(window, BOOKMARKS)
    window.find(None, "Добавлено 3 видео", deadline=20)
    session.shot(window, "bookmarks-imported")
    expected = ({title: [folder] for title, folder in BOOKMARKED.items()},
                sorted(set(BOOKMARKED.values())), len(seeded_ids) + len(BOOKMARKED))
    poll_equal("the bookmarked videos in their folders in the library file",
               lambda: bookmarked_in_file(session, seeded_ids), expected, deadline=20)
    for folder in sorted(set(BOOKMARKED.values())):
        held = str(sum(1 for f in BOOKMARKED.values() if f == folder))
        poll_equal(f"the sidebar's folder «{folder}» with its count",
                   lambda: window.find(BUTTON, folder).description, held)
    poll_equal("the cards of the bookmarked videos shown", lambda: card_titles(window),
               sorted(FOOD + TRAVEL + list(BOOKMARKED)))

    before = session.home.read_library()
    import_from_library_menu(window, BOOKMARKS)
    window.find(None, "Новых видео нет — всё уже в Kavrel", deadline=20)
    session.shot(window, "bookmarks-again")
    # Longer than the library's wait before it saves.
    time.sleep(2)
    if bookmarked_in_file(session, seeded_ids) != expected:
        raise StepFailed(f"the second import changed the library: {bookmarked_in_file(session, seeded_ids)}")
    if session.home.read_library()["folders"] != before["folders"]:
        raise StepFailed("the second import changed the folders")
    for folder in sorted(set(BOOKMARKED.values())):
        window.find(BUTTON, folder)
    server.shutdown()


def library_contents(document):
    """What a backup must carry over, independent of ids: each video by its link with its title,
    note, tags and folders (by name), and each folder's name and symbol."""
    folders = {folder["id"]: folder for folder in document.get("folders", [])}
    videos = sorted((video["url"], video.get("title", ""), video.get("note", ""), sorted(video.get("tags", [])),
                     sorted(folders[i]["name"] for i in video.get("folderIDs", []) if i in folders))
                    for video in document["videos"])
    return videos, sorted((folder["name"], folder.get("symbol", "")) for folder in folders.values())


def tab_to(window, name, limit=40):
    """Moves the keyboard with Tab to the control named `name`, as a keyboard user reaches a row
    further down a scrolling screen (the screen brings the focused control into view)."""
    for _ in range(limit):
        focused = window.focused()
        if focused is not None and focused.name == name:
            return focused
        window.keys("Tab")
        time.sleep(0.15)
    raise StepFailed(f"Tab never reached a control named {name!r}")


def open_settings(window):
    window.keys("ctrl+comma")
    poll("the settings", lambda: [node for node in window.find_all(None, "Настройки")
                                  if window.role(node) in ("panel", "dialog")])


def backup_dialog(session):
    """A library with folders, notes and tags saved through the settings' save dialog, then loaded
    through "Загрузить из копии" into an empty library: everything comes back."""
    session.home.write_settings(**SHELL_SETTINGS)
    shelf = a_full_shelf()
    for i, video in enumerate(shelf["videos"]):
        video["note"] = f"Заметка {i}, смотреть с 0:{10 + i}" if i % 2 == 0 else ""
        video["tags"] = ["рецепт", f"тег{i % 3}"] if i % 3 else []
    seeded = seed_library(session, shelf)
    window = open_shell(session)
    poll("the cards shown", lambda: len(card_titles(window)) > 6)

    copy = session.root / "saved-copy.json"
    open_settings(window)
    window.press(tab_to(window, "Сохранить копию"))
    choose_in_file_dialog(window, "Kavrel", copy)
    window.find(None, "Копия сохранена", deadline=20)
    session.shot(window, "backup-saved")
    poll("the copy on disk", lambda: copy.exists() and copy.stat().st_size > 0)
    saved = json.loads(copy.read_text(encoding="utf-8"))
    if library_contents(saved) != library_contents(seeded):
        raise StepFailed("the saved copy differs from the library")
    window.close()

    session.home.library.unlink()
    window = open_shell(session)
    poll("the empty library", lambda: not card_titles(window))
    open_settings(window)
    window.press(tab_to(window, "Загрузить из копии"))
    choose_in_file_dialog(window, "Kavrel", copy)
    window.find(None, f"Добавлено {len(seeded['videos'])} видео", deadline=20)
    session.shot(window, "backup-loaded")
    poll_equal("every video, folder, note and tag back in the library file",
               lambda: library_contents(session.home.read_library() or {"videos": []}),
               library_contents(seeded), deadline=30)


# Sending to a device nearby ----------------------------------------------------------------------


def choose_in_file_dialog(window, title, path):
    """Chooses `path` in the program's open or save dialog (Qt's own, with no desktop around it) as
    a screen reader's user would: the path into the name field, then its open or save button."""
    dialog = window.find("dialog", title)

    def inside(role):
        stack = [dialog]
        while stack:
            node = stack.pop()
            if node is not dialog and window.role(node) == role:
                yield node
            stack.extend(child for child in node if child is not None)
    field = poll("the dialog's name field", lambda: next(inside("text"), None), deadline=10)
    field.queryEditableText().setTextContents(str(path))
    poll_equal("the path in the name field", lambda: field.queryText().getText(0, -1), str(path), deadline=10)
    # The open (or, in a save dialog, save) button is the one that does not cancel; its name
    # depends on the toolkit's language.
    accept = ("Open", "Открыть", "Save", "Сохранить")
    buttons = [node for node in inside("push button") if node.name.replace("&", "") in accept]
    if len(buttons) != 1:
        raise StepFailed(f"the dialog «{title}» has no one accept button: {[b.name for b in inside('push button')]}")
    window.press(buttons[0])
    window.absent("dialog", title, deadline=20)


def send_nearby(session):
    """Two computers on a small network of their own: one runs `kavrelctl receive`, the other the
    window. A video's context menu sends it with a file added in the open dialog; the receiver is
    found, says yes, and gets the file byte for byte and the video's link; the sheet reports it."""
    if "abstract=" in os.environ.get("DBUS_SESSION_BUS_ADDRESS", ""):
        print("SKIP: the session bus listens on an abstract socket, which a window in another network"
              " namespace cannot reach")
        raise SystemExit(77)
    lab = NetnsLab(session.root)
    try:
        lab.start()
    except LabUnavailable as why:
        lab.close()
        print(f"SKIP: no network namespaces for the two computers: {why}")
        raise SystemExit(77)
    except LabFailed as why:
        lab.close()
        raise StepFailed(f"the test network did not come up: {why}")
    with lab:
        session.home.write_settings(**dict(SHELL_SETTINGS, **{"nearby.enabled": "true", "nearby.name": "Beta"}))
        seeded = seed_library(session, backup([record(0, TRAVEL[0], "travel")]))
        link = seeded["videos"][0]["url"]
        clip = session.root / "clip.bin"
        clip.write_bytes(os.urandom(3 * 1024 * 1024 + 17))

        alpha = lab.peer(0)
        inbox = alpha.home / "inbox"
        library = alpha.home / "library.json"
        receiver_env = lab.environment(0, dict(session.env, HOME=str(alpha.home),
                                                XDG_CONFIG_HOME=str(alpha.home / "config"),
                                                XDG_DATA_HOME=str(alpha.home / "data"),
                                                XDG_CACHE_HOME=str(alpha.home / "cache"),
                                                XDG_RUNTIME_DIR=str(alpha.home / "runtime")))
        receiver = lab.popen(0, [session.kavrelctl_bin, "receive", "--name", "Alpha", "--once", "--folder",
                                 str(inbox), "--library", str(library)], receiver_env,
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        said = Output(receiver.stdout)
        if not said.wait_for("Waiting as Alpha on port ", 30, alive=lambda: receiver.poll() is None):
            raise StepFailed(f"the receiver did not start: {said.text}")

        # The window runs on the other computer. It reaches the display and the session's buses
        # through sockets in the file system, which every network namespace shares. The dead proxy
        # of the session stays: a peer nearby is reached directly, whatever proxy is set.
        env = lab.environment(1, session.env)
        log = open(session.root / "kavrel-nearby.log", "wb")
        proc = lab.popen(1, [session.kavrel_bin], env, stdout=log, stderr=subprocess.STDOUT)
        window = Kavrel(session, proc)
        window.find(BUTTON, "Библиотека", deadline=60)

        context_click(session, window, window.find(LIST_ITEM, TRAVEL[0]))
        window.press(window.find("menu item", "Отправить на устройство"))
        device = window.find(BUTTON, "Alpha", deadline=60)
        session.shot(window, "send-sheet")
        window.press(window.find(BUTTON, "Добавить файлы"))
        choose_in_file_dialog(window, "Добавить файлы", clip)
        poll("the file counted in the summary",
             lambda: any("Файлов: 1" in node.name for node in window.find_all(None)), deadline=20)
        session.shot(window, "send-sheet-file")

        start = len(said.text)
        window.press(device)
        if not said.wait_for("Accept? [y/N] ", 30, start=start, alive=lambda: receiver.poll() is None):
            raise StepFailed(f"the receiver was offered nothing: {said.text}")
        offer = said.text[start:]
        if "clip.bin" not in offer or link not in offer:
            raise StepFailed(f"the offer does not hold the file and the link: {offer}")
        if (inbox / "clip.bin").exists():
            raise StepFailed("the file arrived before the offer was answered")
        poll_equal("the row waiting for the answer", lambda: window.find(BUTTON, "Alpha").description,
                   "Ждём ответа там…", deadline=10)
        receiver.stdin.write(b"y\n")
        receiver.stdin.flush()

        window.find(None, "Отправлено на «Alpha»", deadline=60)
        session.shot(window, "send-delivered")
        try:
            code = receiver.wait(30)
        except subprocess.TimeoutExpired:
            raise StepFailed(f"the receiver did not end after the offer: {said.text}") from None
        if code != 0 or "received" not in said.text[start:].split():
            raise StepFailed(f"the receiver ended with {code}: {said.text}")
        if (inbox / "clip.bin").read_bytes() != clip.read_bytes():
            raise StepFailed("the file arrived changed")
        listed = subprocess.run(["ip", "netns", "exec", alpha.netns, session.kavrelctl_bin, "list", "--library",
                                 str(library)], capture_output=True, text=True, env=receiver_env)
        if listed.returncode != 0 or link.rsplit("/", 1)[-1] not in listed.stdout:
            raise StepFailed(f"the receiver's library lacks the video's link: {listed.stdout}{listed.stderr}")
        window.close()


# Playing inside the program --------------------------------------------------------------------


def youtube(i, title, category, vid, **extra):
    return record(i, title, category, url=f"https://www.youtube.com/watch?v={vid}", isWatched=False, **extra)


def renderers(pid):
    """The web engine's renderer processes among the descendants of `pid`. A renderer is forked by
    the engine's sandboxed zygote and is known by that parent: its own command line may still be the
    zygote's."""
    children = {}
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text()
            fields = stat[stat.rindex(")") + 2:].split()
            # The engine rewrites its processes' titles: arguments may be parted by spaces, not NULs.
            command = (entry / "cmdline").read_bytes()
        except (OSError, ValueError):
            continue
        if fields[0] != "Z":
            children.setdefault(int(fields[1]), []).append((int(entry.name), command))
    found, stack = [], [(pid, b"")]
    while stack:
        parent, parent_command = stack.pop()
        renderer_parent = b"--type=zygote" in parent_command and b"--no-zygote-sandbox" not in parent_command
        for child, command in children.get(parent, []):
            stack.append((child, command))
            if renderer_parent:
                found.append(child)
    return found


def play(session):
    """A timecode in a note starts the embedded player at that second (a local page stands in for
    the video site's player); music plays in the now-playing screen, goes to the next song and
    marks the moment into its note; once the screen closes no renderer of the web engine is left."""
    session.home.write_settings(**SHELL_SETTINGS)
    songs = ["Песня первая", "Песня вторая"]
    seed_library(session, backup(
        [youtube(0, "Монтаж ролика", "tech", "aaaaaaaaaaa", note="склейка на 0:42")]
        # The library shows the newest first: the first song is the newer.
        + [youtube(1, songs[0], "sound", "bbbbbbbbbbb", createdAt="2025-06-02T12:00:00Z"),
           youtube(2, songs[1], "sound", "ccccccccccc", createdAt="2025-06-01T12:00:00Z")]))
    seen = []
    server = serve_fixtures({}, seen)
    session.env["KAVREL_TEST_NETWORK"] = f"127.0.0.1:{server.server_port}"

    window = open_shell(session)
    pid = window.proc.pid
    window.press(window.find(LIST_ITEM, "Монтаж ролика"))
    window.find(BUTTON, "Закрыть")
    window.press(on_shown_page(window, BUTTON, "Смотреть с 0:42"))
    poll("the player's page asked for the video at 42 s",
         lambda: any(p.startswith("/embed/aaaaaaaaaaa?") and "start=42" in p for p in seen), deadline=60)
    window.find(None, "Плеер")
    session.shot(window, "player")

    window.press(window.find(LIST_ITEM, songs[0]))
    window.press(on_shown_page(window, BUTTON, "Слушать"))
    # The screen and its heading both say so.
    poll("the now-playing screen", lambda: window.find_all(None, "Сейчас играет"))
    window.find(None, "1 из 2")
    poll("the first song's player", lambda: any(p.startswith("/embed/bbbbbbbbbbb?") for p in seen), deadline=60)
    window.press(window.find(BUTTON, "Следующее"))
    window.find(None, "2 из 2")
    poll("the second song's player", lambda: any(p.startswith("/embed/ccccccccccc?") for p in seen), deadline=60)
    window.find(BUTTON, "Пауза", deadline=60)
    # So that the look for renderers below can be trusted to see one.
    poll("a renderer of the web engine while the song plays", lambda: renderers(pid))
    session.shot(window, "now-playing")
    window.press(window.find(BUTTON, "Отметить момент"))
    window.press(window.find(BUTTON, "Свернуть"))
    window.absent(None, "Сейчас играет")

    def marked():
        document = session.home.read_library()
        notes = {v["title"]: v.get("note", "") for v in (document or {}).get("videos", [])}
        return notes if re.fullmatch(r"\d+:\d\d — ", notes.get(songs[1], "")) else None
    poll("the moment in the second song's note", marked, deadline=20)
    poll_equal("no renderer of the web engine left", lambda: renderers(pid), [], deadline=30)
    window.close()
    server.shutdown()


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
# The folders tab: a folder made with a rule, its count, its page ----------------------------------

GLITCHES = ["Glitch в титрах", "Плавный transition", "Transition и glitch вместе"]
UNRELATED = ["Борщ за двадцать минут", "Склейка по звуку"]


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


# The update offer ------------------------------------------------------------------------------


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



# The narrow window's page and the side pane -----------------------------------------------------


def narrow_page(session):
    """A video opened in a narrow window is on a page over the window; widened, the window shows it
    in the side pane beside the sidebar and the page is gone; narrowed again, it is back on the page.
    Ctrl+2 and Ctrl+F with the page open close it and show their tab, and Ctrl+1 the library."""
    session.home.write_settings(**SHELL_SETTINGS)
    seed_library(session, two_categories())
    window = open_shell(session)
    window.resize(420, 860)
    opened = TRAVEL[0]
    window.press(window.find(LIST_ITEM, opened))
    window.find(BUTTON, "Назад")
    on_shown_page(window, BUTTON, f"Переименовать: {opened}")
    session.shot(window, "narrow-page")

    window.resize(1280, 800)
    window.absent(BUTTON, "Назад")
    window.find(BUTTON, "Закрыть")
    on_shown_page(window, BUTTON, f"Переименовать: {opened}")
    # The sidebar is there to use beside the pane.
    window.find(BUTTON, "Настройки")
    session.shot(window, "narrow-page-widened")

    window.resize(420, 860)
    window.find(BUTTON, "Назад")
    window.absent(BUTTON, "Закрыть")
    for keys, shown in (("ctrl+2", (BUTTON, "Новая папка")), ("ctrl+f", ("heading", "Поиск"))):
        window.keys(keys)
        window.absent(BUTTON, "Назад")
        window.find(*shown)
        window.keys("ctrl+1")
        poll("the library's cards", lambda: len(card_titles(window)) == len(FOOD + TRAVEL))
        window.press(window.find(LIST_ITEM, opened))
        window.find(BUTTON, "Назад")
    window.keys("ctrl+1")
    window.absent(BUTTON, "Назад")
    poll("the library's cards", lambda: len(card_titles(window)) == len(FOOD + TRAVEL))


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


def extents(window, node):
    box = node.queryComponent().getExtents(window.pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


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


def paste_in_field(session):
    """Ctrl+Shift+V in the search field pastes the clipboard's text there and opens no add sheet."""
    session.home.write_settings(**SHELL_SETTINGS)
    seed_library(session, a_mixed_shelf())
    window = open_shell(session)
    window.keys("ctrl+f")
    hint = "Название, автор, заметка, #тег"
    field = poll("the search field", lambda: next((n for n in window.find_all(None, hint)
                                                  if n.getState().contains(window.pyatspi.STATE_EDITABLE)), None))
    focus_field(window, field)
    set_clipboard(session, "sunset https://vimeo.com/31337")
    window.keys("ctrl+shift+v")

    def text():
        node = field.queryText()
        return node.getText(0, node.characterCount)
    poll_equal("the pasted text in the search field", text, "sunset https://vimeo.com/31337", deadline=10)
    session.shot(window, "paste-in-search")
    time.sleep(1)
    if window.find_all(BUTTON, "Сохранить в Kavrel"):
        raise StepFailed("the paste in the search field opened the add sheet")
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


# Ended from outside -----------------------------------------------------------------------------


def quit_on_signal(session):
    """The desktop ends the program (log-out, shut-down, `kill`) right after a backup was handed to
    it: the program quits the ordinary way, the backup's videos are in the library file and the
    library's lock is gone."""
    session.home.write_settings(**SHELL_SETTINGS)
    seed_library(session, two_categories())
    handed = [record(2000 + i, f"Перед выходом {i + 1}", "travel") for i in range(3)]
    path = session.root / "late.kavrel"
    path.write_text(json.dumps(backup(handed), ensure_ascii=False), encoding="utf-8")
    lock = Path(str(session.home.library) + ".lock")

    window = open_shell(session)
    if not lock.exists():
        raise StepFailed("the running window holds no lock on its library")
    if session.ended(session.start_again(str(path)), "the second start") != 0:
        raise StepFailed("the second start did not hand the backup over")
    # At once: well inside the wait before a change is written.
    window.proc.send_signal(signal.SIGTERM)
    code = session.ended(window.proc, "kavrel after SIGTERM", deadline=30)
    if code != 0:
        raise StepFailed(f"kavrel ended with {code} on SIGTERM, not by quitting")
    document = session.home.read_library()
    titles = {video.get("title") for video in (document or {}).get("videos", [])}
    missing = [video["title"] for video in handed if video["title"] not in titles]
    if missing:
        raise StepFailed(f"the library file lacks what was handed over before the end: {missing}")
    if not set(FOOD + TRAVEL) <= titles:
        raise StepFailed("the library file lost videos it held before")
    if lock.exists():
        raise StepFailed("the library's lock was left behind")


# The keyboard alone and what a screen reader is told ----------------------------------------------


def dialog_named(window, name):
    """The shown dialog with this name: a sheet is a dialog named by its title."""
    return poll(f"a dialog named {name!r}", lambda: next(
        (node for node in window.find_all("dialog", name)), None))


def focused_card(window):
    return poll("a card with the keyboard", lambda: (lambda node: node if node is not None
                                                     and window.role(node) == LIST_ITEM else None)(window.focused()))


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


JOURNEYS = {
    "tree": tree,
    "welcome": welcome,
    "sidebar_filter": sidebar_filter,
    "restart": restart,
    "backup_handover": backup_handover,
    "names": names,
    "library_header": library_header,
    "sort_and_view": sort_and_view,
    "search": search,
    "clipboard_offer": clipboard_offer,
    "paste_backup": paste_backup,
    "detail_edit": detail_edit,
    "delete_undo": delete_undo,
    "undo_stack": undo_stack,
    "add_video": add_video,
    "send_nearby": send_nearby,
    "play": play,
    "bookmarks": bookmarks,
    "settings": settings,
    "update_offer": update_offer,
    "quit_on_signal": quit_on_signal,
    "folders": folders,
    "backup_dialog": backup_dialog,
    "first_actions": first_actions,
    "narrow_page": narrow_page,
    "pickers": pickers,
    "paste_in_field": paste_in_field,
    "keys": keys,
    "keyboard": keyboard,
}

if __name__ == "__main__":
    sys.exit(main(JOURNEYS, __file__))
