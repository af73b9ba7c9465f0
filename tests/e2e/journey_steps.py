"""What the journeys share: the libraries they seed, the shell they open and the steps several areas
take."""

import json
import subprocess
import time
from pathlib import Path

from kavrel_e2e import StepFailed, poll, poll_equal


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


def cards_in_place_order(window):
    """The titles of the cards or rows shown, top to bottom and left to right on the screen."""
    placed = []
    for node in window.find_all(LIST_ITEM):
        extents = node.queryComponent().getExtents(window.pyatspi.DESKTOP_COORDS)
        placed.append((extents.y, extents.x, node.name))
    return [name for _, _, name in sorted(placed)]


def assert_all_named(window, where):
    missing = unnamed(window)
    if missing:
        raise StepFailed(f"{len(missing)} controls without a name in {where}: {missing[:10]}")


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
def set_clipboard(session, text):
    """Puts a text on the session's clipboard, as copying it in another program would. xclip keeps
    serving it from the background until the display ends."""
    subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode("utf-8"), check=True,
                   env=session.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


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


# The video commands: delete with its undo, and the context menu ----------------------------------


def library_titles(session):
    document = session.home.read_library()
    return sorted(video.get("title", "") for video in (document or {}).get("videos", []))


def context_click(session, window, node):
    """A right click in the middle of the node, as the pointer would give it."""
    extents = node.queryComponent().getExtents(window.pyatspi.DESKTOP_COORDS)
    x, y = extents.x + extents.width // 2, extents.y + extents.height // 2
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "3"], check=True, env=session.env)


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


def extents(window, node):
    box = node.queryComponent().getExtents(window.pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height
