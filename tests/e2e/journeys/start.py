"""Starting the program: the welcome page, a restart, backups handed to a running window, ending it
from outside."""

import json
import signal
from pathlib import Path

from kavrel_e2e import StepFailed, journey, poll, poll_equal
from journey_steps import (
    BUTTON, LIST_ITEM, FOOD, TRAVEL, SHELL_SETTINGS, record, backup, two_categories, seed_library,
    open_shell, card_titles, assert_all_named
)


@journey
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


@journey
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


@journey(timeout=360)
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


# Ended from outside -----------------------------------------------------------------------------


@journey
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
