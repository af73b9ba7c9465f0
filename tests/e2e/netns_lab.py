"""Two network namespaces joined by a veth pair, each with its own system bus and Avahi daemon.

A small local network where discovery runs for real without a single packet reaching this
machine's own interfaces: the pair is made inside the namespaces, and each daemon is allowed only
its end of it. The same lab as tests/support/NetnsLab for the C++ tests (and the same namespace
names, so either one clears what a killed run of the other left). Everything it made is undone by
close(), whatever state the journey left it in; the processes it starts also end when the process
that started them does. Needs root.
"""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import threading
import time
from pathlib import Path

START_SECONDS = 15.0
END_SECONDS = 5.0

_labs = 0


class LabUnavailable(Exception):
    """This machine or user cannot make the lab: the journey is skipped."""


class LabFailed(Exception):
    """The lab could be made but did not come up: the journey fails."""


def _end_with_parent():
    # Whatever the lab starts ends with the journey, even when it is killed and nothing is undone:
    # the signal survives the exec chain of ip netns exec, unshare and sh.
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def _which(tool):
    return shutil.which(tool) or shutil.which(tool, path="/usr/sbin:/sbin")


def _bus_config(folder: Path) -> str:
    """The system bus configuration with its own socket and pid file, run in the foreground. The
    policies come from the system's own files, so the Avahi daemon may own its name as it would."""
    text = Path("/usr/share/dbus-1/system.conf").read_text(encoding="utf-8")
    for pattern, replacement in ((r"<user>.*?</user>", ""), (r"<fork\s*/>", ""), (r"<syslog\s*/>", ""),
                                 (r"<pidfile>.*?</pidfile>", f"<pidfile>{folder}/bus.pid</pidfile>"),
                                 (r"<listen>.*?</listen>", f"<listen>unix:path={folder}/bus</listen>"),
                                 (r"<includedir>system.d</includedir>",
                                  "<includedir>/usr/share/dbus-1/system.d</includedir>")):
        text = re.sub(pattern, replacement, text, flags=re.DOTALL)
    return text


def _avahi_config(peer) -> str:
    # Only the veth end: the daemon never sees another interface, and announces nothing but its
    # host name's addresses besides what the programs register.
    return (f"[server]\nhost-name={peer.host_name}\ndomain-name=local\nuse-ipv4=yes\nuse-ipv6=yes\n"
            f"allow-interfaces={peer.interface}\ndisallow-other-stacks=yes\nenable-dbus=yes\n"
            "[wide-area]\nenable-wide-area=no\n"
            "[publish]\npublish-hinfo=no\npublish-workstation=no\npublish-domain=no\n"
            "[reflector]\nenable-reflector=no\n")


class Output:
    """A process's standard output, read by a thread so that a journey can wait for a line (or a
    prompt that ends no line) while the process keeps running."""

    def __init__(self, stream):
        self._text = b""
        self._lock = threading.Lock()
        self._stream = stream
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        while True:
            chunk = os.read(self._stream.fileno(), 65536)
            if not chunk:
                return
            with self._lock:
                self._text += chunk

    @property
    def text(self) -> str:
        with self._lock:
            return self._text.decode("utf-8", errors="replace")

    def wait_for(self, needle: str, seconds: float, start: int = 0, alive=None) -> bool:
        """Whether `needle` shows at or after character `start` within `seconds`; gives up early
        once `alive()` says the process has ended (and what it wrote is all read)."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if needle in self.text[start:]:
                return True
            if alive is not None and not alive():
                time.sleep(0.2)
                return needle in self.text[start:]
            time.sleep(0.05)
        return False


class Peer:
    def __init__(self, netns, interface, address, host_name, folder: Path):
        self.netns = netns
        self.interface = interface
        self.address = address
        self.host_name = host_name
        self.folder = folder
        self.bus_address = f"unix:path={folder}/bus"
        self.home = folder / "home"
        self.bus = None
        self.avahi = None
        self.avahi_output = None


class NetnsLab:
    def __init__(self, root: Path):
        self.root = root
        self.peers = []
        self.procs = []
        self.namespaces = []

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def start(self):
        """Makes both namespaces and their buses and starts an Avahi daemon in each. Raises
        LabUnavailable or LabFailed saying why when that does not work."""
        global _labs
        if os.geteuid() != 0:
            raise LabUnavailable("making network namespaces needs root")
        for tool in ("ip", "unshare", "dbus-daemon", "avahi-daemon"):
            if _which(tool) is None:
                raise LabUnavailable(f"{tool} is not installed")
        self._remove_leftovers()
        _labs += 1
        # Unique per process and per lab, so that parallel runs never share a namespace.
        stem = f"kv{os.getpid()}-{_labs}"
        for i, letter in enumerate("ab"):
            peer = Peer(stem + letter, "kv0", f"10.232.{_labs % 250}.{i + 1}", f"kvlab-{letter}",
                        self.root / f"lab-{letter}")
            for sub in ("config", "data", "cache", "runtime"):
                (peer.home / sub).mkdir(parents=True, exist_ok=True)
            (peer.home / "runtime").chmod(0o700)
            self.peers.append(peer)
        for peer in self.peers:
            self._ip(LabUnavailable, "netns", "add", peer.netns)
            self.namespaces.append(peer.netns)
        a, b = self.peers
        # The pair is made inside the namespaces: it never exists among this machine's interfaces.
        self._ip(LabUnavailable, "-n", a.netns, "link", "add", a.interface, "type", "veth", "peer", "name",
                 b.interface, "netns", b.netns)
        for peer in self.peers:
            self._ip(LabFailed, "-n", peer.netns, "link", "set", "lo", "up", "multicast", "on")
            self._ip(LabFailed, "-n", peer.netns, "addr", "add", peer.address + "/24", "dev", peer.interface)
            self._ip(LabFailed, "-n", peer.netns, "link", "set", peer.interface, "up", "multicast", "on")
        for peer in self.peers:
            self._start_bus(peer)
        for peer in self.peers:
            self._start_avahi(peer)
        return self

    def peer(self, index) -> Peer:
        return self.peers[index]

    def environment(self, index, base: dict) -> dict:
        """`base` with the peer's system bus: its Avahi daemon is the one a program run there finds."""
        env = dict(base)
        env["DBUS_SYSTEM_BUS_ADDRESS"] = self.peers[index].bus_address
        return env

    def popen(self, index, argv, env, **kwargs) -> subprocess.Popen:
        """Starts argv inside the peer's namespace. ip netns exec runs it in place, so the process
        keeps the id returned here. The lab ends it at the latest when it closes."""
        proc = subprocess.Popen(["ip", "netns", "exec", self.peers[index].netns, *argv], env=env,
                                preexec_fn=_end_with_parent, **kwargs)
        self.procs.append(proc)
        return proc

    def avahi_log(self, index) -> str:
        output = self.peers[index].avahi_output
        return output.text if output else ""

    def _ip(self, failure, *args):
        out = subprocess.run(["ip", *args], capture_output=True, text=True, timeout=START_SECONDS)
        if out.returncode != 0:
            raise failure(f"ip {' '.join(args)}: {out.stderr.strip()}")

    def _start_bus(self, peer: Peer):
        config = peer.folder / "system.conf"
        config.write_text(_bus_config(peer.folder), encoding="utf-8")
        peer.bus = subprocess.Popen(
            ["ip", "netns", "exec", peer.netns, "dbus-daemon", f"--config-file={config}", "--nofork",
             "--print-address"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, preexec_fn=_end_with_parent)
        output = Output(peer.bus.stdout)
        # The address is printed once the bus listens.
        if not output.wait_for("unix:", START_SECONDS, alive=lambda: peer.bus.poll() is None):
            raise LabFailed(f"the bus in {peer.netns} did not start: {output.text}")

    def _start_avahi(self, peer: Peer):
        config = peer.folder / "avahi-daemon.conf"
        config.write_text(_avahi_config(peer), encoding="utf-8")
        # The daemon's pid file and socket have fixed places under /run, and it reads the machine's
        # static services: a mount namespace of its own gives it an empty /run and no services.
        script = ("mount -t tmpfs kavrel-lab /run && mkdir /run/avahi-daemon"
                  " && mount -t tmpfs kavrel-lab /etc/avahi/services"
                  " && exec avahi-daemon --no-drop-root --no-chroot -f \"$1\"")
        env = {"PATH": os.environ.get("PATH", "/usr/sbin:/usr/bin:/sbin:/bin"),
               "DBUS_SYSTEM_BUS_ADDRESS": peer.bus_address}
        peer.avahi = subprocess.Popen(
            ["ip", "netns", "exec", peer.netns, "unshare", "--mount", "--propagation", "private", "sh", "-c", script,
             "sh", str(config)], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
            preexec_fn=_end_with_parent)
        peer.avahi_output = Output(peer.avahi.stdout)
        if not peer.avahi_output.wait_for("Server startup complete", START_SECONDS,
                                          alive=lambda: peer.avahi.poll() is None):
            raise LabFailed(f"Avahi in {peer.netns} did not start: {peer.avahi_output.text}")

    def _remove_leftovers(self):
        # A lab whose run was killed outright keeps its namespaces; its processes ended with it.
        folder = Path("/run/netns")
        if not folder.is_dir():
            return
        for entry in folder.iterdir():
            match = re.fullmatch(r"kv(\d+)-\d+[ab]", entry.name)
            if not match:
                continue
            try:
                os.kill(int(match.group(1)), 0)
                continue  # its owner still runs
            except ProcessLookupError:
                pass
            except PermissionError:
                continue
            pids = subprocess.run(["ip", "netns", "pids", entry.name], capture_output=True, text=True)
            if pids.returncode == 0 and not pids.stdout.strip():
                subprocess.run(["ip", "netns", "delete", entry.name], capture_output=True)

    def close(self):
        for proc in reversed(self.procs):
            _end(proc)
        self.procs.clear()
        for peer in self.peers:
            _end(peer.avahi)
            _end(peer.bus)
        # Deleting a namespace takes its end of the veth pair, and the pair with it.
        for name in self.namespaces:
            subprocess.run(["ip", "netns", "delete", name], capture_output=True)
        self.namespaces.clear()


def _end(proc):
    if proc is None or proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(END_SECONDS)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait(END_SECONDS)
