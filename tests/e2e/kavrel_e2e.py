"""Drives the real kavrel window through its accessibility tree, as a screen reader would.

Each journey runs in a desktop of its own: a temporary HOME with its own XDG folders (so the
library and the settings are private), its own Xvfb display, and a private session bus (started
with dbus-run-session) that carries the accessibility bus. The journey itself runs inside that
session, so pyatspi talks to this window and no other. Everything started here is ended here, by
PID or by the session's process group, also when a step fails.

Runs on Debian's /usr/bin/python3, which has python3-pyatspi; no other Python packages.
"""

import ctypes
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# What ctest counts as a skipped test (SKIP_RETURN_CODE).
SKIP = 77

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# Calls into the window answer in milliseconds; this only bounds a window that stopped answering.
CALL_TIMEOUT_MS = 10000


class StepFailed(Exception):
    pass


def need_tools():
    """The tools a journey needs that are missing, each with the Debian package that has it."""
    missing = []
    for tool, package in (("Xvfb", "xvfb"), ("dbus-run-session", "dbus"), ("dbus-send", "dbus"),
                          ("xdotool", "xdotool"), ("xclip", "xclip")):
        if shutil.which(tool) is None:
            missing.append(f"{tool} ({package})")
    if not os.access(LAUNCHER, os.X_OK):
        missing.append(f"{LAUNCHER} (at-spi2-core)")
    probe = subprocess.run(["/usr/bin/python3", "-c", "import pyatspi"], capture_output=True)
    if probe.returncode != 0:
        missing.append("pyatspi for /usr/bin/python3 (python3-pyatspi)")
    return missing


def poll(what, check, deadline=60.0, every=0.1):
    """check() until it gives something true; that value, or StepFailed after `deadline` seconds."""
    end = time.monotonic() + deadline
    last_error = None
    while True:
        try:
            value = check()
            if value:
                return value
        except StepFailed:
            raise
        except Exception as error:  # the tree changes under us; a vanished node is retried
            last_error = error
        if time.monotonic() > end:
            detail = f" (last error: {last_error!r})" if last_error else ""
            raise StepFailed(f"timed out waiting for {what}{detail}")
        time.sleep(every)


def poll_equal(what, get, expected, deadline=60.0):
    """get() until it equals `expected`; on time-out the failure tells what it gave last."""
    seen = []

    def check():
        seen[:] = [get()]
        return seen[0] == expected
    try:
        poll(what, check, deadline=deadline)
    except StepFailed as error:
        raise StepFailed(f"{error}; expected {expected!r}, last seen {seen[0] if seen else None!r}") from None


def end_process(proc, grace=10.0):
    """Ends one process this harness started: politely, then by force."""
    if proc is None or proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait(grace)


def end_group(pgid, grace=5.0):
    """Ends what is left of a process group this harness created (the session's helpers)."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(pgid, sig)
        except ProcessLookupError:
            return
        end = time.monotonic() + grace
        while time.monotonic() < end:
            try:
                os.killpg(pgid, 0)
            except ProcessLookupError:
                return
            time.sleep(0.05)


# ---------------------------------------------------------------------------------------------
# Outside the session: the home, the display, and the session that runs the journey.


class Home:
    """A private HOME with its own XDG folders, and where Kavrel keeps its files under it."""

    def __init__(self, root: Path):
        self.root = root
        self.home = root / "home"
        self.config = self.home / ".config"
        self.data = self.home / ".local" / "share"
        self.cache = self.home / ".cache"
        self.runtime = root / "runtime"
        for folder in (self.config, self.data, self.cache, self.runtime):
            folder.mkdir(parents=True, exist_ok=True)
        self.runtime.chmod(0o700)

    @property
    def library(self) -> Path:
        return self.data / "Kavrel" / "Kavrel" / "kavrel-library.json"

    @property
    def settings(self) -> Path:
        return self.config / "Kavrel" / "Kavrel.ini"

    def write_settings(self, **values):
        self.settings.parent.mkdir(parents=True, exist_ok=True)
        lines = ["[General]"] + [f"{key}={value}" for key, value in values.items()]
        self.settings.write_text("\n".join(lines) + "\n", encoding="utf-8")

    def read_settings(self) -> dict:
        values = {}
        if self.settings.exists():
            for line in self.settings.read_text(encoding="utf-8").splitlines():
                key, sep, value = line.partition("=")
                if sep:
                    values[key.strip()] = value.strip()
        return values

    def read_library(self):
        """The library document, or None while there is none (or it is being replaced)."""
        try:
            return json.loads(self.library.read_text(encoding="utf-8"))
        except (OSError, ValueError):
            return None

    def env(self, display: str) -> dict:
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("LC_", "XDG_", "DBUS_", "QT_", "WAYLAND"))
               and key not in ("LANGUAGE", "DISPLAY", "XAUTHORITY")}
        env.update({
            "HOME": str(self.home),
            "XDG_CONFIG_HOME": str(self.config),
            "XDG_DATA_HOME": str(self.data),
            "XDG_CACHE_HOME": str(self.cache),
            "XDG_RUNTIME_DIR": str(self.runtime),
            "DISPLAY": display,
            # Nothing reaches the machine's own system bus (discovery, power, …).
            "DBUS_SYSTEM_BUS_ADDRESS": "unix:path=/nonexistent/kavrel-e2e-no-system-bus",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_QPA_PLATFORM": "xcb",
            "LANG": "ru_RU.UTF-8",
            # No journey needs the network: a request that slips through goes nowhere.
            "http_proxy": "http://127.0.0.1:9",
            "https_proxy": "http://127.0.0.1:9",
            "no_proxy": "",
        })
        return env


def start_xvfb(width=1600, height=1000):
    """An Xvfb on a display number it picks itself (so parallel journeys never collide). It never
    resets: by default an X server starts afresh whenever its last client leaves, and a program
    that connects in that moment is refused (a helper of the session that looked at the display
    and left made the program fail to start, now and then)."""
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-noreset", "-screen", "0", f"{width}x{height}x24",
         "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                break
            number += chunk
    if not number.strip():
        end_process(proc)
        raise StepFailed("Xvfb did not start")
    return proc, ":" + number.decode().strip()


def run_outside(journey_file: str, name: str, argv: list) -> int:
    """Prepares the desktop and runs the journey inside a private session; its exit code."""
    missing = need_tools()
    if missing:
        print("SKIP: the end-to-end journeys need " + ", ".join(missing)
              + " (scripts/install-deps.sh --test installs them)")
        return SKIP
    root = Path(tempfile.mkdtemp(prefix=f"kavrel-e2e-{name}-"))
    xvfb = None
    session = None
    try:
        xvfb, display = start_xvfb()
        home = Home(root)
        env = home.env(display)
        env["KAVREL_E2E_ROOT"] = str(root)
        # The session is a process group of its own, so whatever it leaves behind can be ended.
        session = subprocess.Popen(
            ["dbus-run-session", "--", "/usr/bin/python3", journey_file, "--inside", name] + argv,
            env=env, start_new_session=True)
        return session.wait()
    except StepFailed as error:
        print(f"FAIL: {error}")
        return 1
    finally:
        if session is not None:
            end_process(session)
            end_group(session.pid)
        end_process(xvfb)
        if os.environ.get("KAVREL_E2E_KEEP"):
            print(f"kept {root}")
        else:
            shutil.rmtree(root, ignore_errors=True)


# ---------------------------------------------------------------------------------------------
# Inside the session: the accessibility bus, the window, and its tree.


class _XClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessage), ("pad", ctypes.c_long * 24)]


def close_window(window_id: int):
    """Asks a window to close as a window manager would (WM_DELETE_WINDOW); the display has none."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        raise StepFailed("cannot open the display to close the window")
    try:
        event = _XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window_id
        event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", False)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", False)
        event.xclient.data[1] = 0  # CurrentTime
        x11.XSendEvent(display, window_id, False, 0, ctypes.byref(event))
        x11.XFlush(display)
    finally:
        x11.XCloseDisplay(display)


class Kavrel:
    """One running kavrel process and its window, seen through the accessibility tree."""

    def __init__(self, session, proc):
        self.session = session
        self.proc = proc
        self.pyatspi = session.pyatspi
        self.app = poll("the Kavrel window on the accessibility bus", self._find_app, deadline=60)

    def _find_app(self):
        if self.proc.poll() is not None:
            raise StepFailed(f"kavrel exited early with {self.proc.returncode}")
        desktop = self.pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == "Kavrel" and app.get_process_id() == self.proc.pid:
                return app if app.childCount > 0 else None
        return None

    # The tree ----------------------------------------------------------------------------------

    def showing(self, node) -> bool:
        return node.getState().contains(self.pyatspi.STATE_SHOWING)

    def walk(self, only_showing=True):
        """Every node of the window's tree (pruning what is not shown, by default)."""
        stack = [self.app]
        while stack:
            node = stack.pop()
            try:
                if node is not self.app and only_showing and not self.showing(node):
                    continue
                yield node
                stack.extend(reversed([child for child in node if child is not None]))
            except Exception:
                # A node that went away between two calls is simply not part of this walk.
                continue

    def role(self, node) -> str:
        return node.getRoleName()

    def find_all(self, role=None, name=None):
        return [node for node in self.walk()
                if (role is None or self.role(node) == role) and (name is None or node.name == name)]

    def find(self, role, name, deadline=30.0):
        """The one shown node with this role and name, waiting for it to appear."""
        def one():
            found = self.find_all(role, name)
            if len(found) > 1:
                raise StepFailed(f"{len(found)} shown {role}s are named {name!r}, expected one")
            return found[0] if found else None
        return poll(f"a shown {role} named {name!r}", one, deadline=deadline)

    def absent(self, role, name, deadline=30.0):
        poll(f"no shown {role} named {name!r}", lambda: not self.find_all(role, name), deadline=deadline)

    def checked(self, node) -> bool:
        return node.getState().contains(self.pyatspi.STATE_CHECKED)

    def frame(self):
        return next(child for child in self.app if child is not None)

    def answer(self, node):
        """Asks the window where `node` is: a call that is never answered from a cache, so it fails
        (after CALL_TIMEOUT_MS) when the window has stopped answering."""
        from gi.repository import Atspi
        try:
            node.get_extents(Atspi.CoordType.SCREEN)
        except Exception as error:
            raise StepFailed(f"the window did not answer: {error}") from None

    def press(self, node):
        """Runs the node's press action, as an assistive tool does."""
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        for i, action_name in enumerate(names):
            if action_name.lower() in ("press", "click", "activate"):
                action.doAction(i)
                return
        raise StepFailed(f"{self.role(node)} {node.name!r} has no press action (it has {names})")

    # The window --------------------------------------------------------------------------------

    def window_id(self) -> int:
        def search():
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)],
                                 capture_output=True, text=True, env=self.session.env)
            ids = [int(line) for line in out.stdout.split()]
            return ids[0] if ids else None
        return poll("the window on the display", search, deadline=30)

    def resize(self, width, height):
        wid = self.window_id()
        subprocess.run(["xdotool", "windowsize", str(wid), str(width), str(height)], check=True, env=self.session.env)

        def frame_size():
            extents = self.frame().queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
            return (extents.width, extents.height) == (width, height)
        poll(f"the window at {width}x{height}", frame_size, deadline=20)

    def keys(self, *keys):
        """Types keys into the window. With no window manager to activate it, the window is given
        the X input focus directly (keyboard focus that follows the pointer does not reach Qt)."""
        wid = str(self.window_id())
        subprocess.run(["xdotool", "windowfocus", wid], check=True, env=self.session.env)
        subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True,
                       env=self.session.env)

    def focused(self):
        found = [node for node in self.walk() if node.getState().contains(self.pyatspi.STATE_FOCUSED)]
        return found[-1] if found else None

    def screenshot(self, path: Path):
        subprocess.run(["import", "-window", str(self.window_id()), str(path)], check=True, env=self.session.env)

    def close(self, deadline=30.0):
        """Closes the window as its user would, and waits for the program to end by itself."""
        close_window(self.window_id())
        try:
            code = self.proc.wait(deadline)
        except subprocess.TimeoutExpired:
            raise StepFailed("kavrel did not end after its window was closed")
        if code != 0:
            raise StepFailed(f"kavrel ended with {code} after its window was closed")


class Session:
    """The inside of a journey's private session: the accessibility bus and the processes started on it."""

    def __init__(self, kavrel: str, kavrelctl: str):
        self.kavrel_bin = kavrel
        self.kavrelctl_bin = kavrelctl
        self.root = Path(os.environ["KAVREL_E2E_ROOT"])
        self.home = Home(self.root)
        self.env = dict(os.environ)
        self.procs = []
        self.shots = Path(os.environ["KAVREL_E2E_SHOTS"]) if os.environ.get("KAVREL_E2E_SHOTS") else None
        self.pyatspi = None

    def __enter__(self):
        self.start_bus()
        return self

    def __exit__(self, *exc):
        for proc in reversed(self.procs):
            end_process(proc)
        return False

    def spawn(self, argv, **kwargs):
        proc = subprocess.Popen(argv, env=self.env, **kwargs)
        self.procs.append(proc)
        return proc

    def start_bus(self):
        self.spawn([LAUNCHER, "--launch-immediately"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def bus_address():
            out = subprocess.run(
                ["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus", "/org/a11y/bus",
                 "org.a11y.Bus.GetAddress"], capture_output=True, text=True, env=self.env)
            return out.returncode == 0 and out.stdout.strip().startswith("unix:")
        poll("the accessibility bus", bus_address, deadline=30)
        # Imported only now: it looks the bus up when loaded.
        import pyatspi
        self.pyatspi = pyatspi
        from gi.repository import Atspi
        Atspi.set_timeout(CALL_TIMEOUT_MS, CALL_TIMEOUT_MS)

    def start(self, *args) -> Kavrel:
        """Starts the window (with arguments, as a user's second start would) and waits for its tree."""
        log = open(self.root / f"kavrel-{len(self.procs)}.log", "wb")
        proc = self.spawn([self.kavrel_bin, *args], stdout=log, stderr=subprocess.STDOUT)
        return Kavrel(self, proc)

    def start_again(self, *args):
        """A second start of the program, which hands its arguments to the running window and ends."""
        return self.spawn([self.kavrel_bin, *args], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def ended(self, proc, what, deadline=60.0) -> int:
        try:
            return proc.wait(deadline)
        except subprocess.TimeoutExpired:
            raise StepFailed(f"{what} did not end")

    def kavrelctl(self, *args):
        out = subprocess.run([self.kavrelctl_bin, *args], capture_output=True, text=True, env=self.env)
        if out.returncode != 0:
            raise StepFailed(f"kavrelctl {' '.join(args)} failed: {out.stderr.strip()}")
        return out.stdout

    def shot(self, kavrel: Kavrel, name: str):
        """A picture of the window for review, when KAVREL_E2E_SHOTS names a folder."""
        if self.shots:
            self.shots.mkdir(parents=True, exist_ok=True)
            kavrel.screenshot(self.shots / f"{name}.png")


# Every journey, by name: filled by @journey in the files under journeys/ as the runner loads them.
JOURNEYS = {}
# How long ctest gives a journey that asks for nothing else, in seconds.
JOURNEY_TIMEOUT = 180


def journey(function=None, *, timeout=JOURNEY_TIMEOUT, test=True):
    """Registers a journey under its function's name; ctest runs it as e2e/NAME unless test=False
    (a tool for developers, such as `tree`). A journey that needs longer asks for its timeout."""
    def register(journey_function):
        name = journey_function.__name__
        if name in JOURNEYS:
            raise RuntimeError(f"two journeys are named {name}")
        journey_function.timeout = timeout
        journey_function.test = test
        JOURNEYS[name] = journey_function
        return journey_function
    return register(function) if function is not None else register


def list_journeys(journeys: dict):
    """For the build: one line per journey ctest runs, its name and its timeout."""
    for name in sorted(journeys):
        if journeys[name].test:
            print(f"{name} {journeys[name].timeout}")
    return 0


def main(journeys: dict, journey_file: str):
    """Command line of the runner: JOURNEY --kavrel BIN --kavrelctl BIN, or --list."""
    import argparse
    if sys.argv[1:] == ["--list"]:
        return list_journeys(journeys)
    parser = argparse.ArgumentParser()
    parser.add_argument("--inside", action="store_true", help=argparse.SUPPRESS)
    parser.add_argument("journey", choices=sorted(journeys))
    parser.add_argument("--kavrel", required=True)
    parser.add_argument("--kavrelctl", required=True)
    args = parser.parse_args()
    if not args.inside:
        for binary in (args.kavrel, args.kavrelctl):
            if not os.access(binary, os.X_OK):
                print(f"FAIL: {binary} is not built")
                return 1
        return run_outside(journey_file, args.journey,
                           ["--kavrel", os.path.abspath(args.kavrel), "--kavrelctl", os.path.abspath(args.kavrelctl)])
    started = time.monotonic()
    try:
        with Session(args.kavrel, args.kavrelctl) as session:
            journeys[args.journey](session)
    except StepFailed as error:
        print(f"FAIL: {error}")
        logs = sorted(Path(os.environ["KAVREL_E2E_ROOT"]).glob("kavrel-*.log"))
        for log in logs:
            text = log.read_text(errors="replace").strip()
            if text:
                print(f"--- {log.name}\n{text[-4000:]}")
        return 1
    print(f"PASS {args.journey} in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit("run tests/e2e/journeys.py, not this module")
