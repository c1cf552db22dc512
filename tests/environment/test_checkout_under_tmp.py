"""The test environment itself, entered from outside as a newcomer does: from a checkout and a
build folder under /tmp, which the environment's private /tmp would otherwise hide, and with
`--run` on a desktop of its own (an X display and a session bus started here, outside)."""

import os
import pathlib
import pty
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time

import pytest

REPO = pathlib.Path(__file__).resolve().parents[2]
BIN_DIR = pathlib.Path(os.environ.get("TINDLEWAY_BIN_DIR", REPO / "build/bin"))

# Run inside the environment: everything a test needs of the checkout and the build folder is
# there, /tmp is otherwise private, and the site answers over HTTPS with the test CA.
INSIDE_CHECK = r"""
import os, pathlib, ssl, sys, http.client
checkout, build = map(pathlib.Path, sys.argv[1:3])
marker = pathlib.Path(os.environ["NOT_KEPT"])
assert (checkout / "tests/site/server.py").is_file()
assert pathlib.Path.cwd() == build / "tests", pathlib.Path.cwd()
(build / "e2e-artifacts").mkdir()
(build / "e2e-artifacts/written-inside").write_text("seen")
assert not marker.exists(), "the caller's /tmp shows through"
connection = http.client.HTTPSConnection("tindleway.test", 443, timeout=10,
                                         context=ssl.create_default_context())
connection.request("GET", "/api/health")
assert connection.getresponse().status == 200
"""


def wait_until(condition, timeout=30.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError(f"timed out waiting for {condition}")


@pytest.fixture
def under_tmp():
    """A folder under /tmp, removed after the test."""
    folder = pathlib.Path(tempfile.mkdtemp(prefix="tindleway-checkout-", dir="/tmp"))
    yield folder
    shutil.rmtree(folder, ignore_errors=True)


def make_checkout(folder):
    """What the environment needs of a checkout, copied to folder."""
    checkout = folder / "checkout"
    shutil.copytree(REPO / "scripts", checkout / "scripts")
    shutil.copytree(REPO / "tests/site", checkout / "tests/site")
    return checkout


def make_build_folder(folder):
    build = folder / "build"
    (build / "tests").mkdir(parents=True)
    (build / "CMakeCache.txt").write_text("")
    return build


def run_environment(checkout, *command, cwd=None, env=None, timeout=120):
    return subprocess.run(
        [checkout / "scripts/test-env", *command],
        cwd=cwd,
        env=env,
        capture_output=True,
        text=True,
        timeout=timeout,
    )


def test_checkout_and_build_folder_under_tmp_stay_visible_inside(under_tmp):
    checkout = make_checkout(under_tmp / "a")
    build = make_build_folder(under_tmp / "b")
    marker = under_tmp / "not-kept"
    marker.write_text("outside only")
    result = run_environment(
        checkout,
        "--test",
        "/usr/bin/python3",
        "-c",
        INSIDE_CHECK,
        checkout,
        build,
        cwd=build / "tests",
        env={**os.environ, "NOT_KEPT": str(marker)},
    )
    assert result.returncode == 0, result.stderr
    assert (build / "e2e-artifacts/written-inside").read_text() == "seen"


def test_a_helper_that_ends_is_named_at_once_with_its_log(under_tmp):
    checkout = make_checkout(under_tmp)
    (checkout / "tests/site/server.py").write_text(
        "import sys\nprint('port 443 is taken', file=sys.stderr)\nsys.exit(3)\n"
    )
    result = run_environment(checkout, "--test", "/bin/true")
    assert result.returncode == 1
    assert re.search(
        r"the test site \(tests/site/server.py\) \(pid \d+\) exited with status 3 before it was "
        r"ready",
        result.stderr,
    ), result.stderr
    assert "port 443 is taken" in result.stderr
    assert "gave up waiting" not in result.stderr


def environment_without_desktop():
    env = dict(os.environ)
    for name in ("DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    env.pop("XDG_RUNTIME_DIR", None)
    return env


def test_run_without_a_display_says_so_and_ends_with_0_on_sigint(under_tmp):
    checkout = make_checkout(under_tmp)
    process = subprocess.Popen(
        [checkout / "scripts/test-env", "--run", "/bin/sleep", "600"],
        env=environment_without_desktop(),
        stdin=subprocess.DEVNULL,
        stderr=subprocess.PIPE,
        text=True,
        start_new_session=True,
    )
    try:
        lines = []
        while not any("Ctrl+C" in line for line in lines):
            line = process.stderr.readline()
            assert line, "".join(lines)
            lines.append(line)
        said = "".join(lines)
        assert "no display (DISPLAY is not set)" in said
        assert re.search(r"on the virtual display :\d+ \(Xvfb inside the environment", said), said
        process.send_signal(signal.SIGINT)
        assert process.wait(timeout=30) == 0
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def test_ctrl_c_on_a_terminal_reaches_the_environment_alone(under_tmp):
    """The caller (make, here a shell) is not interrupted and sees the environment's 0."""
    checkout = make_checkout(under_tmp)
    script = (
        "trap 'echo caller-interrupted' INT; "
        f"{checkout}/scripts/test-env --run /bin/sleep 600; echo \"environment-status $?\""
    )
    pid, terminal = pty.fork()
    if pid == 0:
        os.execve("/bin/bash", ["bash", "-c", script], environment_without_desktop())
    output = b""

    def read_for(seconds, until):
        nonlocal output
        deadline = time.monotonic() + seconds
        while until not in output and time.monotonic() < deadline:
            ready, _, _ = select.select([terminal], [], [], 0.2)
            if ready:
                try:
                    output += os.read(terminal, 4096)
                except OSError:
                    break

    try:
        read_for(60, b"Ctrl+C")
        assert b"Ctrl+C" in output, output
        os.write(terminal, b"\x03")
        read_for(30, b"environment-status")
    finally:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        os.close(terminal)
    assert b"environment-status 0" in output, output
    assert b"caller-interrupted" not in output, output


class Desktop:
    """A user's desktop, outside the environment: an X display and a session bus with a tray
    watcher, on a bus address of the given kind."""

    def __init__(self, folder, bus_kind):
        self.processes = []
        self.folder = folder
        display = self.start(["Xvfb", "-displayfd", "1", "-nolisten", "tcp"], stdout=True)
        self.display = ":" + display.stdout.readline().strip()
        if bus_kind == "path":
            address = f"unix:path={folder}/user-bus"
        else:
            address = f"unix:abstract={folder}/user-bus"
        bus = self.start(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--address={address}",
             "--print-address=1"],
            stdout=True,
        )
        self.bus_address = bus.stdout.readline().strip()
        self.start(["status-notifier-watcher"])
        wait_until(lambda: "org.kde.StatusNotifierWatcher" in self.names())

    def start(self, argv, stdout=False):
        process = subprocess.Popen(
            argv,
            env=self.env(),
            stdout=subprocess.PIPE if stdout else subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            text=True,
        )
        self.processes.append(process)
        return process

    def env(self):
        env = environment_without_desktop()
        env["HOME"] = str(self.folder)
        if hasattr(self, "display"):
            env["DISPLAY"] = self.display
        if hasattr(self, "bus_address"):
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        return env

    def bus_call(self, destination, path, method, *args):
        return subprocess.run(
            ["dbus-send", "--session", "--print-reply", f"--dest={destination}", path, method,
             *args],
            env=self.env(),
            capture_output=True,
            text=True,
            timeout=20,
        ).stdout

    def names(self):
        reply = self.bus_call(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"
        )
        return re.findall(r'string "([^"]*)"', reply)

    def tray_items(self):
        watcher = "org.kde.StatusNotifierWatcher"
        reply = self.bus_call(
            watcher,
            "/StatusNotifierWatcher",
            "org.freedesktop.DBus.Properties.Get",
            f"string:{watcher}",
            "string:RegisteredStatusNotifierItems",
        )
        return re.findall(r'string "([^"]*)"', reply)

    def window_titles(self):
        tree = subprocess.run(
            ["xwininfo", "-root", "-tree"], env=self.env(), capture_output=True, text=True
        ).stdout
        return re.findall(r'^\s+0x[0-9a-f]+ "([^"]*)"', tree, re.MULTILINE)

    def close(self):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


@pytest.mark.parametrize("bus_kind", ["path", "abstract"])
def test_run_on_a_desktop_shows_the_companion_there_and_ends_with_0_on_sigint(
    under_tmp, bus_kind
):
    checkout = make_checkout(under_tmp)
    desktop = Desktop(under_tmp, bus_kind)
    try:
        log = under_tmp / "run.log"
        scratch = under_tmp / "scratch"
        scratch.mkdir()
        with open(log, "w") as output:
            companion = subprocess.Popen(
                [checkout / "scripts/test-env", "--run", BIN_DIR / "tindleway"],
                env={**desktop.env(), "TMPDIR": str(scratch)},
                stdin=subprocess.DEVNULL,
                stdout=output,
                stderr=output,
                start_new_session=True,
            )
        try:
            wait_until(desktop.tray_items, timeout=60)
            wait_until(lambda: "Tindleway" in desktop.window_titles(), timeout=60)
            companion.send_signal(signal.SIGINT)
            assert companion.wait(timeout=30) == 0
            said = log.read_text()
            assert f"on your desktop (display {desktop.display}, your session bus)" in said, said
            wait_until(lambda: not desktop.tray_items(), timeout=30)
            assert list(scratch.iterdir()) == [], "a bus proxy outlived the environment"
        finally:
            if companion.poll() is None:
                companion.kill()
                companion.wait()
    finally:
        desktop.close()
