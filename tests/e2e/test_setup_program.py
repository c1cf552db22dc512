"""The setup program in a fresh test home, driven through its page with real clicks: its window,
the welcome panel's offers, an install through the working and done panels to the installed
program's start, a failing install and Try again, the hand-over to the installer's wizard where
the web-view runtime is missing, what the page may do with its window, and a dropped file.
Texts are read off the screenshots; which calls pages may make is tried in the bridge probe with
the setup program's description and dispatcher."""

import os
import pathlib
import re
import sqlite3
import subprocess
import time
import urllib.parse

import pytest

from harness import installation
from harness.installation import UNINSTALL_KEY
from harness.pointer import drag
from harness.programs import BIN_DIR, end_process
from harness.screen_text import read_text
from harness.screenshot import Screenshot
from harness.waiting import wait_until

WIDTH, HEIGHT = 780, 460
ACCENT = (183, 243, 74)
PROBE = BIN_DIR / "installer_run_probe"
WEBKIT = "libwebkit2gtk-4.1.so.0"

# Where the page puts things in its 780 x 460 window (setup/ui/setup.css): the panel's column
# from 56 px, 360 px wide; the title bar's buttons, 46 px each, at the right; the footer.
PANEL = (40, 60, 430, 420)
CLOSE = (757, 20)
MINIMIZE = (711, 20)
FOOTER = (45, 420, 165, 450)
STEP_LABELS = ("Getting things ready", "Installing Tindleway", "Adding shortcuts", "Almost done")


class Shot(Screenshot):
    """One screenshot of the setup window."""

    def __init__(self, desktop, window, path):
        super().__init__(desktop, window, path, WIDTH, HEIGHT)
        self.taken = time.monotonic()

    def primary_button(self):
        """The box of the solid accent button, or None when none shows."""
        rows = [
            y
            for y in range(PANEL[1], PANEL[3])
            if sum(1 for x in range(PANEL[0], PANEL[2]) if is_accent(self.pixel(x, y))) > 140
        ]
        if len(rows) < 30:
            return None
        middle = rows[len(rows) // 2]
        columns = [x for x in range(PANEL[0], PANEL[2]) if is_accent(self.pixel(x, middle))]
        return (min(columns), min(rows), max(columns) + 1, max(rows) + 1)

    def bar(self):
        """(row, right end) of the progress bar's fill, or None when no bar shows."""
        for y in range(PANEL[1] + 100, PANEL[3]):
            if is_fill_start(self.pixel(58, y)) and is_fill_start(self.pixel(60, y)):
                end = 58
                while end < 420 and not is_track(self.pixel(end + 3, y)):
                    end += 1
                return y, end
        return None

    def tick(self):
        """Whether the done panel's accent disc shows at the panel's left edge."""
        return self.count((50, 180, 110, 330), is_accent) > 900 and self.primary_button() is None

    def panel(self):
        """Which panel shows: "working" and "done" by their pictures, else what the buttons say."""
        if self.bar() is not None:
            return "working"
        if self.tick():
            return "done"
        if self.primary_button() is not None:
            return "buttons"
        return None

    def text(self, box, threshold=55, light_text=True, line=True):
        return read_text(self.path, box, threshold, light_text, line)

    def button_text(self):
        # Inside the rounded corners, which would read as strokes.
        left, top, right, bottom = self.primary_button()
        return self.text((left + 8, top + 6, right - 8, bottom - 6), threshold=50, light_text=False)

    def panel_text(self):
        button = self.primary_button()
        top = button[1] - 110 if button else 150
        return self.text((PANEL[0], top, PANEL[2], button[1] - 10 if button else 350), line=False)

    def version(self):
        return self.text(FOOTER, threshold=20)


def near(colour, target, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, target))


def is_accent(colour):
    return near(colour, ACCENT, 45)


def is_black(colour):
    return max(colour) < 24


def is_light(colour):
    return min(colour) > 200


def is_purple(colour):
    red, green, blue = colour
    return blue > 60 and blue > green + 30 and red > green


def is_fill_start(colour):
    # The fill's gradient starts at #6E32D2.
    return near(colour, (110, 50, 210), 50)


def is_track(colour):
    return max(colour) < 40


def assert_the_look(shot, box, pixels, colour=is_accent):
    """The page's look in every panel: black, the splash art's purple, the white wordmark, the
    panel's own colour in its box (the accent by default), and the footer's version."""
    everything = (0, 0, WIDTH, HEIGHT)
    area = WIDTH * HEIGHT / 16
    assert shot.count(everything, is_black, step=4) > 0.35 * area
    assert shot.count(everything, is_purple, step=4) > 0.03 * area
    assert shot.count((40, 60, 320, 330), is_light, step=2) > 500, "the white wordmark"
    assert shot.count(box, colour) > pixels
    assert shot.version() == "v0.1.1"


def setup_window(desktop, setup):
    return desktop.wait_for_window(pid=setup.pid, title="^Tindleway Setup$", timeout=20)


def painted(desktop, window, artifacts, name):
    """A screenshot once the page has painted and the art has settled."""
    counter = iter(range(10_000))

    def settled():
        shot = Shot(desktop, window, artifacts / f"{name}-{next(counter)}.png")
        return shot.primary_button() is not None and shot.version() == "v0.1.1" and shot

    time.sleep(1.6)
    return wait_until(settled, 20, interval=0.2, what=f"the {name} panel painted")


def click_centre(desktop, window, box):
    desktop.click(window, (box[0] + box[2]) // 2, (box[1] + box[3]) // 2)


def open_button(shot):
    """Where Open stands: right of the primary button, 10 px after it."""
    left, top, right, bottom = shot.primary_button()
    return (right + 10, top, right + 150, bottom)


def normal_hints(window):
    hints = subprocess.run(
        ["xprop", "-id", str(window.id), "WM_NORMAL_HINTS"], capture_output=True, text=True
    ).stdout
    sizes = [
        tuple(map(int, re.search(rf"{label} size: (\d+) by (\d+)", hints).groups()))
        for label in ("minimum", "maximum")
    ]
    return tuple(sizes)


def allowed_actions(window):
    return subprocess.run(
        ["xprop", "-id", str(window.id), "_NET_WM_ALLOWED_ACTIONS"], capture_output=True, text=True
    ).stdout


class Installed:
    """The main program as installed in a home, and its processes, ended after the test."""

    def __init__(self, programs):
        self.programs = programs
        self.home = programs.new_home()
        self.env = {**os.environ, **self.home.environment()}
        self.folder = self.home.data / "Programs/Tindleway"
        self.program = self.folder / "tindleway"

    def install_silently(self):
        result = installation.run_in(self.env, PROBE, "silent")
        assert result.stdout.splitlines()[-1] == "ok", result.stdout + result.stderr

    def setup(self):
        return self.programs.setup_program(home=self.home)

    def wait_for_main_window(self, desktop):
        running = wait_until(
            lambda: installation.processes_of(self.program), 20, what="the installed program"
        )
        return desktop.wait_for_window(pid=running[0], title="^Tindleway$", timeout=30)

    def stop(self):
        for pid in installation.processes_of(self.program):
            end_process(pid, 5)


@pytest.fixture
def installed(programs):
    found = Installed(programs)
    yield found
    found.stop()


def test_the_window_is_black_before_paint_and_then_welcomes_with_install(
    installed, desktop, artifacts
):
    setup = installed.setup()
    window = desktop.wait_for_window(pid=setup.pid, title="^Tindleway Setup$", mapped=True)
    # From the first picture on the window is never white: black until the page paints.
    early = [Shot(desktop, window, artifacts / f"early-{i}.png") for i in range(4)]
    assert is_black(early[0].pixel(WIDTH // 2, HEIGHT // 2)) or early[0].primary_button()
    for shot in early:
        assert shot.count((0, 0, WIDTH, HEIGHT), is_light, step=4) < 0.05 * WIDTH * HEIGHT / 16

    assert (window.width, window.height) == (WIDTH, HEIGHT)
    assert not window.decorated
    assert normal_hints(window) == ((WIDTH, HEIGHT), (WIDTH, HEIGHT)), "not resizable"
    assert "_NET_WM_ACTION_MAXIMIZE" not in allowed_actions(window)
    assert "_NET_WM_ACTION_RESIZE" not in allowed_actions(window)

    welcome = painted(desktop, window, artifacts, "welcome")
    assert_the_look(welcome, welcome.primary_button(), 3000)
    assert welcome.button_text() == "Install"
    assert "Tindleway Launcher" in welcome.panel_text()
    # Open stays hidden: nothing stands beside Install.
    assert welcome.count(open_button(welcome), is_light) < 10


def test_install_runs_the_bar_then_starts_the_installed_program_and_ends(
    installed, desktop, artifacts
):
    setup = installed.setup()
    window = setup_window(desktop, setup)
    welcome = painted(desktop, window, artifacts, "welcome")
    click_centre(desktop, window, welcome.primary_button())
    clicked = time.monotonic()

    shots = []
    while setup.running() and len(shots) < 80:
        try:
            shots.append(Shot(desktop, window, artifacts / f"install-{len(shots)}.png"))
        except (AssertionError, subprocess.SubprocessError):
            break
    panels = [(shot.taken - clicked, shot.panel(), shot) for shot in shots]
    working = [at for at, panel, _ in panels if panel == "working"]
    done = [at for at, panel, _ in panels if panel == "done"]
    assert working and done, [(round(at, 2), panel) for at, panel, _ in panels]
    # The working panel stays up for at least 2.2 s, and the done panel follows it.
    assert done[0] >= 2.2 and max(working) < done[0]
    ends = [shot.bar()[1] for _, panel, shot in panels if panel == "working"]
    assert ends == sorted(ends) and ends[-1] > ends[0]

    working_shot = next(
        shot for _, panel, shot in panels if panel == "working" and shot.bar()[1] > 200
    )
    row = working_shot.bar()[0]
    # The fill from its purple start to the bright head at its end.
    assert_the_look(working_shot, (56, row - 1, 420, row + 5), 40, is_fill_start)
    is_head = lambda colour: near(colour, (239, 255, 207), 30)
    assert working_shot.count((56, row - 1, 420, row + 5), is_head) > 5
    assert working_shot.text((56, working_shot.bar()[0] - 40, 300, working_shot.bar()[0] - 12)) in (
        STEP_LABELS
    )
    done_shot = [shot for _, panel, shot in panels if panel == "done"][-1]
    assert_the_look(done_shot, (50, 180, 110, 330), 900)
    assert "You're all set" in done_shot.text((110, 180, 430, 330), line=False)

    installed.wait_for_main_window(desktop)
    assert setup.wait(timeout=10) == 0
    installation.assert_installed(installed.home, installed.env, installed.folder)


def test_a_second_run_offers_reinstall_and_open_starts_the_installed_program(
    installed, desktop, artifacts
):
    installed.install_silently()
    setup = installed.setup()
    window = setup_window(desktop, setup)
    welcome = painted(desktop, window, artifacts, "reinstall")
    assert welcome.button_text() == "Reinstall"
    assert welcome.text(open_button(welcome)) == "Open Tindleway"

    click_centre(desktop, window, open_button(welcome))
    installed.wait_for_main_window(desktop)
    assert setup.wait(timeout=10) == 0


def test_an_older_installed_version_is_offered_an_update(installed, desktop, artifacts):
    installed.install_silently()
    installation.set_reg_value(installed.env, UNINSTALL_KEY, "DisplayVersion", "0.1.0")
    setup = installed.setup()
    welcome = painted(desktop, setup_window(desktop, setup), artifacts, "update")
    assert welcome.button_text() == "Update to v0.1.1"
    assert welcome.text(open_button(welcome)) == "Open Tindleway"


class BusyRegistry:
    """The home's registry store held in a write transaction, as a slow disk would keep the
    installer waiting: it makes a failing install fail late enough for the bar to be seen."""

    def __init__(self, installed):
        store = installed.home.data / "registry/current_user.db"
        if not store.exists():
            installation.set_reg_value(installed.env, r"HKCU\Software\Tests", "store", "made")
        self.connection = sqlite3.connect(store, isolation_level=None)
        self.connection.execute("BEGIN IMMEDIATE")

    def release(self):
        self.connection.rollback()
        self.connection.close()


def bar_while_busy(desktop, window, installed, artifacts, name, seconds=3.0):
    """Clicks the primary button with the store busy and returns the bar's ends seen meanwhile."""
    busy = BusyRegistry(installed)
    try:
        shot = Shot(desktop, window, artifacts / f"{name}-before.png")
        click_centre(desktop, window, shot.primary_button())
        clicked, ends = time.monotonic(), []
        while time.monotonic() - clicked < seconds:
            bar = Shot(desktop, window, artifacts / f"{name}-{len(ends)}.png").bar()
            if bar:
                ends.append(bar[1])
    finally:
        busy.release()
    return ends


def test_a_failing_install_shows_the_failed_panel_and_try_again_runs_the_bar_anew(
    installed, desktop, artifacts, opened
):
    # The program's place in the install folder is taken by a folder: the installer cannot
    # put the program there.
    (installed.program / "in the way").mkdir(parents=True)
    installation.set_reg_value(
        installed.env, UNINSTALL_KEY, "InstallLocation", f'"{installed.folder}"'
    )
    setup = installed.setup()
    window = setup_window(desktop, setup)
    painted(desktop, window, artifacts, "welcome")

    first = bar_while_busy(desktop, window, installed, artifacts, "first")
    assert first and first == sorted(first) and first[-1] - 56 > 0.6 * 360, first
    failed = painted(desktop, window, artifacts, "failed")
    assert failed.button_text() == "Try again"
    assert "That didn't work" in failed.panel_text()
    assert_the_look(failed, failed.primary_button(), 3000)

    # Try again starts the bar from nothing, not from where the first attempt left it.
    again = bar_while_busy(desktop, window, installed, artifacts, "again")
    assert again and again == sorted(again) and again[0] < first[-1] - 100, (first, again)
    failed = painted(desktop, window, artifacts, "failed-again")
    assert failed.button_text() == "Try again"

    # Get help stands beside Try again.
    click_centre(desktop, window, open_button(failed))
    opened.wait_for("browser", 1)
    assert opened.lines("browser") == ["https://tindleway.test/help"]
    assert setup.running()


def test_close_is_out_of_the_keyboards_reach_while_installing(installed, desktop, artifacts):
    setup = installed.setup()
    window = setup_window(desktop, setup)
    welcome = painted(desktop, window, artifacts, "welcome")
    busy = BusyRegistry(installed)
    try:
        click_centre(desktop, window, welcome.primary_button())
        time.sleep(0.8)
        # Backwards from the top of the page the first stop would be Close, were it reachable.
        desktop.key("shift+Tab")
        desktop.key("Return")
        time.sleep(1.0)
        assert setup.running(), "Close was reached by keyboard while installing"
    finally:
        busy.release()
    installed.wait_for_main_window(desktop)
    assert setup.wait(timeout=10) == 0


def test_without_the_web_view_runtime_the_installer_wizard_takes_over(
    installed, programs, desktop
):
    library = pathlib.Path(
        re.search(rf"{re.escape(WEBKIT)} .*=> (\S+)", subprocess.run(
            ["/sbin/ldconfig", "-p"], capture_output=True, text=True
        ).stdout).group(1)
    ).resolve()
    # The library hidden in a mount namespace of the setup program's own.
    hidden = (
        f'mount --bind /dev/null "{library}" && exec "{BIN_DIR / "zozudezed_iruri"}"'
    )
    started = time.monotonic()
    setup = programs.start(
        ["unshare", "--mount", "--propagation", "private", "/bin/sh", "-c", hidden],
        home=installed.home,
    )
    assert setup.wait(timeout=10) == 0
    assert time.monotonic() - started < 5

    wizard = desktop.wait_for_window(title="^Tindleway Installer$", timeout=20)
    try:
        assert desktop.windows(title="^Tindleway Setup$") == []
        command_line = (pathlib.Path("/proc") / str(wizard.pid) / "cmdline").read_bytes()
        assert command_line.split(b"\0")[1:-1] == [f"/D={installed.folder}".encode()]
    finally:
        end_process(wizard.pid, 5)


def test_the_page_minimizes_drags_and_closes_its_window_and_opens_its_links(
    installed, desktop, artifacts, opened
):
    setup = installed.setup()
    window = setup_window(desktop, setup)
    welcome = painted(desktop, window, artifacts, "welcome")

    # Terms of Service and Privacy Policy in the legal line under the buttons.
    legal_row = welcome.primary_button()[3] + 33
    desktop.click(window, 250, legal_row)
    opened.wait_for("browser", 1)
    desktop.click(window, 95, legal_row + 18)
    opened.wait_for("browser", 2)
    assert opened.lines("browser") == [
        "https://tindleway.test/terms",
        "https://tindleway.test/privacy",
    ]

    # A drag on the title bar moves the window; a double click there does not maximise it.
    before = setup_window(desktop, setup)
    x0, y0 = before.x + 300, before.y + 20
    subprocess.run(["xdotool", "mousemove", str(x0), str(y0), "mousedown", "1"], check=True)
    for step in range(1, 11):
        x, y = x0 - 12 * step, y0 + 9 * step
        subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)
        time.sleep(0.05)
    subprocess.run(["xdotool", "mouseup", "1"], check=True)
    moved = wait_until(
        lambda: (w := setup_window(desktop, setup)) and (w.x, w.y) != (before.x, before.y) and w,
        5,
        what="the dragged window",
    )
    assert abs(moved.x - (before.x - 120)) <= 4 and abs(moved.y - (before.y + 90)) <= 4

    subprocess.run(
        ["xdotool", "mousemove", str(moved.x + 300), str(moved.y + 20)]
        + ["click", "--repeat", "2", "1"],
        check=True,
    )
    time.sleep(1.0)
    after = setup_window(desktop, setup)
    assert not after.maximized
    assert (after.width, after.height) == (WIDTH, HEIGHT)

    desktop.click(after, *MINIMIZE)
    wait_until(lambda: desktop.windows(pid=setup.pid, title="^Tindleway Setup$")[0].minimized, 5,
               what="the minimized window")
    subprocess.run(["xdotool", "windowactivate", str(after.id)], check=False)
    restored = desktop.wait_for_window(pid=setup.pid, title="^Tindleway Setup$", mapped=True)

    desktop.click(restored, *CLOSE)
    assert setup.wait(timeout=10) == 0


def test_a_file_dropped_on_the_window_leaves_the_setup_page(
    installed, programs, desktop, artifacts, tmp_path
):
    dropped = tmp_path / "dropped.html"
    dropped.write_text("<body style='background:#fff'><p>dropped</p>")
    setup = installed.setup()
    window = setup_window(desktop, setup)
    painted(desktop, window, artifacts, "welcome")
    source = programs.start(
        ["/usr/bin/python3", pathlib.Path(__file__).parent / "drag_source.py", dropped.as_uri()]
    )
    source_window = desktop.wait_for_window(pid=source.pid, title="^Drag source$")
    drag(source_window, window)

    wait_until(lambda: "end" in source.output()[0].split(), 10, what="the drag's end")
    assert source.output()[0].splitlines() == ["begin", "failed no-target", "end"]
    time.sleep(1.0)
    after = Shot(desktop, window, artifacts / "after-drop.png")
    assert after.button_text() == "Install"
    assert after.version() == "v0.1.1"


# --- admission, in the bridge probe with the setup program's description and dispatcher ---------

SETUP_COMMANDS = ["setup_info", "install", "launch", "open_page"]
# Framework commands a page might try; the setup window's rule set grants none of them. Close is
# granted, and tried apart, since it ends the probe.
OTHER_FRAMEWORK_COMMANDS = [
    "plugin:event|listen",
    "plugin:event|emit",
    "plugin:window|internal_toggle_maximize",
    "plugin:window|is_maximized",
    "plugin:window|set_position",
    "plugin:window|set_size",
    "plugin:webview|print",
    "plugin:opener|open_url",
    "plugin:app|version",
]
GRANTED = ["plugin:window|minimize", "plugin:window|start_dragging"]
UNKNOWN = ["setup", "Install", "launch ", "setupinfo"]


def calls_in(origin, commands, tag):
    query = {"cmd": commands, "args": "{}", "tag": tag}
    if origin == "app://localhost":
        return "app://localhost/calls.html?" + urllib.parse.urlencode(query, doseq=True)
    return f"{origin}/e2e/calls?" + urllib.parse.urlencode(query, doseq=True)


@pytest.mark.parametrize(
    "label, origin, granted",
    [
        ("setup", "app://localhost", set(GRANTED)),
        ("other", "app://localhost", set()),
    ],
)
def test_local_pages_may_use_the_setup_commands_and_only_the_setup_windows_own_bar(
    programs, site, label, origin, granted
):
    commands = SETUP_COMMANDS + OTHER_FRAMEWORK_COMMANDS + GRANTED + UNKNOWN
    programs.start(
        [BIN_DIR / "bridge_probe", "--setup", f"{label}={calls_in(origin, commands, 'setup')}"]
    )
    report = site.wait_for_report(kind="calls", tag="setup", timeout=30)
    outcomes = {result["cmd"]: result for result in report["results"]}
    assert sorted(outcomes) == sorted(commands)

    refusals = {
        name
        for name, outcome in outcomes.items()
        if outcome.get("error") == f"Command {name} not allowed by ACL"
    }
    assert refusals == set(OTHER_FRAMEWORK_COMMANDS + GRANTED) - granted
    # The program's own four reach its dispatcher unchecked; other names are not found.
    assert outcomes["setup_info"] == {
        "cmd": "setup_info",
        "ok": True,
        "value": {"version": "0.1.1", "installed": None},
    }
    assert outcomes["install"]["error"] == "the probe carries no installer"
    assert outcomes["launch"]["error"] == "No such file or directory (os error 2)"
    assert outcomes["open_page"]["error"] == (
        "invalid args `page` for command `open_page`: command open_page missing required key page"
    )
    for name in UNKNOWN:
        assert outcomes[name]["error"] == f"Command {name} not found"


def test_a_site_page_in_the_setup_window_may_call_nothing(programs, site):
    # The framework checks a remote page's calls of program commands too; the setup window
    # never shows one.
    commands = SETUP_COMMANDS + OTHER_FRAMEWORK_COMMANDS + GRANTED + UNKNOWN
    programs.start(
        [BIN_DIR / "bridge_probe", "--setup",
         f"setup={calls_in('https://tindleway.test', commands, 'site')}"]
    )
    report = site.wait_for_report(kind="calls", tag="site", timeout=30)
    assert {result["cmd"]: result.get("error") for result in report["results"]} == {
        name: f"Command {name} not allowed by ACL" for name in commands
    }


def test_the_setup_windows_local_page_may_close_it(programs, site):
    probe = programs.start(
        [BIN_DIR / "bridge_probe", "--setup",
         f"setup={calls_in('app://localhost', ['plugin:window|close'], 'close')}"]
    )
    assert probe.wait(timeout=30) == 0
