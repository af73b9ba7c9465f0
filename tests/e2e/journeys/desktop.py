"""Journeys through the installed program, as the desktop starts it.

The build the given kavrel belongs to is installed into the journey's private root, the desktop's
caches are made there, and xdg-open hands links and files to the program through its desktop entry.
"""

import json
import os
import subprocess
import time
from pathlib import Path

from kavrel_e2e import StepFailed, journey, poll

SHELL_SETTINGS = {"onboarded": "true", "nearby.enabled": "false", "theme": "light"}
LINK = "https://vimeo.com/76979871"


def install(session):
    """The build installed under the journey's root, known to the desktop as an installed program is."""
    build = Path(session.kavrel_bin).resolve().parents[1]
    prefix = session.root / "prefix"
    subprocess.run(["cmake", "--install", str(build), "--prefix", str(prefix)], check=True,
                   stdout=subprocess.DEVNULL)
    share = prefix / "share"
    subprocess.run(["update-desktop-database", str(share / "applications")], check=True)
    subprocess.run(["update-mime-database", str(share / "mime")], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    session.env["XDG_DATA_DIRS"] = f"{share}:/usr/share"
    session.env["PATH"] = f"{prefix / 'bin'}:{session.env['PATH']}"
    # xdg-open then opens through GIO, which reads the MIME database rather than guessing by content.
    session.env["XDG_CURRENT_DESKTOP"] = "GNOME"
    session.kavrel_bin = str(prefix / "bin" / "kavrel")


def xdg_open(session, target):
    out = subprocess.run(["xdg-open", target], env=session.env, capture_output=True, text=True, timeout=60)
    if out.returncode != 0:
        raise StepFailed(f"xdg-open {target} failed: {out.stderr.strip()}")


def link_field_text(window):
    field = window.find("text", "Ссылка на видео")
    text = field.queryText()
    return text.getText(0, text.characterCount)


@journey
def desktop_open(session):
    """A kavrel: link fills the add sheet of the running window and saves nothing; one whose url is
    javascript: or file: opens nothing; a .kavrel file opened from the desktop is imported."""
    if subprocess.run(["sh", "-c", "command -v xdg-open update-desktop-database update-mime-database gio"],
                      capture_output=True).returncode != 0:
        print("SKIP: xdg-utils, desktop-file-utils, shared-mime-info or gio is missing")
        sys.exit(77)
    install(session)
    session.home.write_settings(**SHELL_SETTINGS)
    window = session.start()
    window.find("push button", "Библиотека", deadline=60)

    xdg_open(session, "kavrel://add?url=" + "https%3A%2F%2Fvimeo.com%2F76979871" + "&title=Vimeo")
    window.find("dialog", "Добавить видео")
    poll("the link in the add sheet", lambda: link_field_text(window) == LINK, deadline=30)
    session.shot(window, "desktop-kavrel-link")
    window.keys("Escape")
    window.absent("dialog", "Добавить видео")
    document = session.home.read_library()
    if document and document.get("videos"):
        raise StepFailed(f"a kavrel: link saved something: {document['videos']}")

    for url in ("javascript%3Aalert(1)", "file%3A%2F%2F%2Fetc%2Fpasswd"):
        xdg_open(session, "kavrel://add?url=" + url)
    time.sleep(3)
    if window.find_all("dialog", "Добавить видео"):
        raise StepFailed("a kavrel: link with a javascript: or file: url opened the add sheet")

    backup = session.root / "from the file manager.kavrel"
    backup.write_text(json.dumps({"app": "Kavrel", "version": 1, "folders": [], "videos": [
        {"url": "https://vimeo.com/700001", "title": "Из файлового менеджера", "isTitleCustom": False,
         "author": "Канал", "summary": "", "note": "", "tags": [], "aspectRatio": 1.7778, "isFavorite": False,
         "isWatched": False, "createdAt": "2026-12-01T10:00:00Z", "folderIDs": [], "category": "food",
         "categoryManual": True}]}, ensure_ascii=False, indent=2), encoding="utf-8")
    xdg_open(session, str(backup))

    def imported():
        document = session.home.read_library()
        return document and any(v.get("title") == "Из файлового менеджера" for v in document.get("videos", []))
    poll("the backup's video in the library file", imported, deadline=30)
    session.shot(window, "desktop-kavrel-file")

