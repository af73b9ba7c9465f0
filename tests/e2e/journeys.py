#!/usr/bin/python3
"""The user's journeys through the real window, each driven through the accessibility tree.

    journeys.py JOURNEY --kavrel build/bin/kavrel --kavrelctl build/bin/kavrelctl

ctest runs each journey as e2e/JOURNEY. KAVREL_E2E_SHOTS=DIR saves pictures of the window along
the way; KAVREL_E2E_KEEP=1 keeps the temporary home (logs, library, settings) for a look. The
`tree` journey is no test: it prints what a screen reader is given, for a developer to read.
"""

import json
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from kavrel_e2e import StepFailed, main, poll, poll_equal  # noqa: E402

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


JOURNEYS = {
    "tree": tree,
    "welcome": welcome,
    "sidebar_filter": sidebar_filter,
    "restart": restart,
    "backup_handover": backup_handover,
    "names": names,
    "clipboard_offer": clipboard_offer,
    "paste_backup": paste_backup,
}

if __name__ == "__main__":
    sys.exit(main(JOURNEYS, __file__))
