"""Playing: the embedded player from a timecode, music in the now-playing screen."""

import json
import re
from pathlib import Path

from kavrel_e2e import journey, poll, poll_equal
from journey_steps import (
    BUTTON, LIST_ITEM, SHELL_SETTINGS, record, backup, seed_library, open_shell, on_shown_page,
    serve_fixtures
)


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


@journey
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


@journey
def resume(session):
    """Where the user stopped is kept across runs: a video played and sent to 1:10 (the stand-in
    player's clock stands still for this video, so it stays on the second it was sent to), then the
    program closed; opened again, the video offers "Продолжить с 1:10", which plays from 70 s. The
    second lives in the program's own file beside the library, never in the library's records."""
    session.home.write_settings(**SHELL_SETTINGS)
    seed_library(session, backup(
        [youtube(0, "Разбор света", "tech", "stillclock1", note="свет на 1:10", duration=600)]))
    seen = []
    server = serve_fixtures({}, seen)
    session.env["KAVREL_TEST_NETWORK"] = f"127.0.0.1:{server.server_port}"
    positions_file = session.home.library.parent / "kavrel-positions.json"

    def kept():
        try:
            document = json.loads(positions_file.read_text(encoding="utf-8"))
        except (OSError, ValueError):
            return None
        return [entry.get("seconds") for entry in document.get("positions", [])] or None

    window = open_shell(session)
    window.press(window.find(LIST_ITEM, "Разбор света"))
    window.find(BUTTON, "Закрыть")
    window.absent(BUTTON, "Продолжить с 1:10")
    window.press(on_shown_page(window, BUTTON, "Смотреть"))
    poll("the player's page asked for the video", lambda: any(p.startswith("/embed/stillclock1?") for p in seen),
         deadline=60)

    # Sent to 1:10 from the note; a command sent before the page could take it is sent again.
    def sent_to_70():
        if kept() == [70]:
            return True
        window.press(on_shown_page(window, BUTTON, "Смотреть с 1:10"))
        return None
    poll("the position kept at 70 s in the program's own file", sent_to_70, deadline=60, every=3)
    window.close()
    # Nothing new in the library's records.
    assert "position" not in json.dumps(session.home.read_library()), "the library holds no position"
    poll_equal("the position is still there after the program ended", kept, [70])

    window = open_shell(session)
    card = window.find(LIST_ITEM, "Разбор света")
    assert "Просмотрено 12%" in card.description, card.description
    window.press(card)
    seen.clear()
    resume_pill = on_shown_page(window, BUTTON, "Продолжить с 1:10")
    session.shot(window, "resume")
    window.press(resume_pill)
    poll("the player's page asked for the video at 70 s",
         lambda: any(p.startswith("/embed/stillclock1?") and "start=70" in p for p in seen), deadline=60)
    window.close()
    server.shutdown()
