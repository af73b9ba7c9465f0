"""Files in and out: a browser's bookmarks imported, a backup saved through the save dialog and
restored."""

import json
import time

from kavrel_e2e import StepFailed, journey, poll, poll_equal
from journey_steps import (
    BUTTON, FOOD, TRAVEL, SHELL_SETTINGS, two_categories, a_full_shelf, seed_library, open_shell,
    card_titles, FIXTURES, serve_fixtures, tab_to, choose_in_file_dialog
)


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


@journey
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


def open_settings(window):
    window.keys("ctrl+comma")
    poll("the settings", lambda: [node for node in window.find_all(None, "Настройки")
                                  if window.role(node) in ("panel", "dialog")])


@journey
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
