"""The clipboard: links offered by the add bar, backups and text pasted with Ctrl+Shift+V."""

import json
import time

from kavrel_e2e import StepFailed, journey, poll, poll_equal
from journey_steps import (
    BUTTON, LIST_ITEM, FOOD, TRAVEL, SHELL_SETTINGS, record, backup, two_categories, seed_library,
    open_shell, card_titles, a_mixed_shelf, set_clipboard, focus_field
)


@journey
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


@journey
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


@journey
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
