"""Windows on the test display as a user sees them, read with xdotool, xprop and xwininfo."""

import dataclasses
import re
import subprocess

from harness.waiting import wait_until

# _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
MWM_HINTS_DECORATIONS = 1 << 1


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, timeout=20)


@dataclasses.dataclass(frozen=True)
class Window:
    """A client window as the window manager sees it, read at one moment."""

    id: int
    title: str
    wm_class: tuple
    pid: int | None
    x: int
    y: int
    width: int
    height: int
    mapped: bool
    decorated: bool
    states: frozenset
    types: frozenset

    @property
    def above(self):
        return "_NET_WM_STATE_ABOVE" in self.states

    @property
    def skips_taskbar(self):
        return "_NET_WM_STATE_SKIP_TASKBAR" in self.states

    @property
    def maximized(self):
        return {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"} <= self.states

    @property
    def minimized(self):
        return "_NET_WM_STATE_HIDDEN" in self.states


def read_window(window_id):
    """The window's current state, or None once it is gone or when it is no real window."""
    info = run("xwininfo", "-id", str(window_id))
    if info.returncode != 0:
        return None
    props = run(
        "xprop",
        "-id",
        str(window_id),
        "_NET_WM_NAME",
        "WM_NAME",
        "WM_CLASS",
        "_NET_WM_PID",
        "_MOTIF_WM_HINTS",
        "_NET_WM_STATE",
        "_NET_WM_WINDOW_TYPE",
        "WM_CLIENT_LEADER",
    ).stdout
    number = lambda label: int(re.search(rf"{label}:\s+(-?\d+)", info.stdout).group(1))
    window = Window(
        id=window_id,
        title=_text_property(props, "_NET_WM_NAME") or _text_property(props, "WM_NAME") or "",
        wm_class=tuple(re.findall(r'"([^"]*)"', _line(props, "WM_CLASS"))),
        pid=_number_property(props, "_NET_WM_PID"),
        x=number("Absolute upper-left X"),
        y=number("Absolute upper-left Y"),
        width=number("Width"),
        height=number("Height"),
        mapped="IsViewable" in _line(info.stdout, "Map State"),
        decorated=_decorated(_line(props, "_MOTIF_WM_HINTS")),
        states=frozenset(re.findall(r"_NET_WM_STATE_\w+", _line(props, "_NET_WM_STATE"))),
        types=frozenset(
            re.findall(r"_NET_WM_WINDOW_TYPE_\w+", _line(props, "_NET_WM_WINDOW_TYPE"))
        ),
    )
    # GTK's client leader: a never-mapped helper named after the program, leading itself.
    is_leader = _number_property(props, "WM_CLIENT_LEADER", base=16) == window_id
    if is_leader and not window.mapped and not window.types:
        return None
    return window


def _line(text, name):
    for line in (line.strip() for line in text.splitlines()):
        if line.startswith(name + "(") or line.startswith(name + ":"):
            return line
    return ""


def _text_property(text, name):
    match = re.search(r'=\s*"(.*)"$', _line(text, name))
    return match.group(1) if match else None


def _number_property(text, name, base=10):
    pattern = r"#\s*0x([0-9a-f]+)" if base == 16 else r"=\s*(\d+)"
    match = re.search(pattern, _line(text, name))
    return int(match.group(1), base) if match else None


def _decorated(hints_line):
    values = [int(v, 0) for v in re.findall(r"0x[0-9a-f]+|\d+", hints_line.split("=", 1)[-1])]
    if "=" not in hints_line or len(values) < 3 or not values[0] & MWM_HINTS_DECORATIONS:
        return True
    return values[2] != 0


class Desktop:
    """The test display: its windows, screenshots and input."""

    def windows(self, pid=None, title=None):
        """Top-level windows with a title, mapped or not, of one process or with a title regex."""
        query = ["xdotool", "search", "--all"]
        if pid is not None:
            query += ["--pid", str(pid)]
        query += ["--name", title or "."]
        found = run(*query).stdout.split()
        windows = (read_window(int(window_id)) for window_id in found)
        return [window for window in windows if window is not None and window.title]

    def wait_for_window(self, pid=None, title=None, mapped=True, timeout=15.0):
        """The first window of pid and title regex that is (or is not) mapped, once there is one."""

        def find():
            matches = [w for w in self.windows(pid, title) if w.mapped == mapped]
            return matches[0] if matches else None

        return wait_until(find, timeout, what=f"a window pid={pid} title={title} mapped={mapped}")

    def active_window_id(self):
        result = run("xdotool", "getactivewindow")
        return int(result.stdout) if result.returncode == 0 and result.stdout.strip() else None

    def screenshot(self, path, window=None):
        """Writes a PNG of the whole screen, or of one window, and returns its path."""
        target = "root" if window is None else str(window.id)
        result = run("import", "-window", target, str(path))
        assert result.returncode == 0, result.stderr
        return path

    def colour_at(self, path, x, y):
        """The (red, green, blue) of one pixel of a screenshot."""
        result = run("/usr/bin/convert", str(path), "-format", f"%[pixel:p{{{x},{y}}}]", "info:")
        values = re.findall(r"\d+(?:\.\d+)?", result.stdout)
        assert result.returncode == 0 and len(values) >= 3, result.stdout + result.stderr
        return tuple(round(float(v)) for v in values[:3])

    def click(self, window, x, y, button=1):
        """Clicks at x, y inside the window."""
        run(
            "xdotool", "mousemove", "--window", str(window.id), str(x), str(y), "click", str(button)
        )

    def key(self, *keys, window=None):
        """Presses keys (xdotool names, such as "ctrl+w"), sent to the window when one is given."""
        target = [] if window is None else ["--window", str(window.id)]
        run("xdotool", "key", *target, *keys)
