"""Sending to another device on a network of namespaces of its own."""

import os
import subprocess

from kavrel_e2e import Kavrel, StepFailed, journey, poll, poll_equal
from netns_lab import LabFailed, LabUnavailable, NetnsLab, Output
from journey_steps import (
    BUTTON, LIST_ITEM, TRAVEL, SHELL_SETTINGS, record, backup, seed_library, context_click,
    choose_in_file_dialog
)


@journey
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
