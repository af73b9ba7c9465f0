"""The library screen: the sidebar's filters, the header, order and view, deleting and taking it
back, the narrow page."""

import json
import subprocess
import time

from kavrel_e2e import StepFailed, journey, poll, poll_equal
from journey_steps import (
    BUTTON, LIST_ITEM, FOOD, TRAVEL, SHELL_SETTINGS, record, backup, two_categories, seed_library,
    open_shell, card_titles, cards_in_place_order, on_shown_page, library_titles, context_click, extents
)


@journey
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


@journey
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


@journey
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


@journey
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


@journey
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



# The narrow window's page and the side pane -----------------------------------------------------


@journey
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
