"""The search tab."""


from kavrel_e2e import StepFailed, journey, poll, poll_equal
from journey_steps import (
    BUTTON, SHELL_SETTINGS, seed_library, open_shell, card_titles, assert_all_named, a_mixed_shelf
)


def holds_word(video, word):
    """Whether the word shows in what a user wrote or fetched about the video (as search sees it)."""
    fields = [video.get(key) or "" for key in ("title", "author", "summary", "note")] + video.get("tags", [])
    return any(word in field.lower() for field in fields)


@journey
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
