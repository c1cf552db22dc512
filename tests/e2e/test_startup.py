"""Start-up of the companion as one tray-resident instance: the main window, "--minimized",
the hand-over of a second launch, and closing that only hides."""

import os
import signal
import subprocess
import time

import pytest

from harness.waiting import wait_until

def screen_size():
    output = subprocess.run(["xdpyinfo"], capture_output=True, text=True).stdout
    for line in output.splitlines():
        if "dimensions:" in line:
            width, height = line.split()[1].split("x")
            return int(width), int(height)
    raise AssertionError("no screen size from xdpyinfo")


def windows_titled(desktop, process, title="Tindleway"):
    """The process's windows with exactly this title (xdotool's match ignores case)."""
    return [w for w in desktop.windows(pid=process.pid) if w.title == title]


def main_window(desktop, process, mapped=True, timeout=15.0):
    def find():
        found = [w for w in windows_titled(desktop, process) if w.mapped == mapped]
        return found[0] if found else None

    return wait_until(find, timeout, what=f"main window of {process.pid}, mapped={mapped}")


def test_plain_start_shows_the_start_page_in_one_centred_borderless_window(
    programs, desktop, site
):
    companion = programs.companion()
    window = main_window(desktop, companion)

    assert (window.width, window.height) == (1440, 880)
    assert not window.decorated
    screen_width, screen_height = screen_size()
    assert abs(window.x - (screen_width - 1440) // 2) <= 1
    assert abs(window.y - (screen_height - 880) // 2) <= 1
    assert [w.title for w in desktop.windows(pid=companion.pid) if w.mapped] == ["Tindleway"]
    hints = subprocess.run(
        ["xprop", "-id", str(window.id), "WM_NORMAL_HINTS"], capture_output=True, text=True
    ).stdout
    assert "minimum size: 1100 by 680" in hints

    # The compiled-in start page runs its script, which the policy admits: it probes the site.
    site.wait_for_request("/api/health")


@pytest.mark.parametrize(
    "argument, mapped",
    [("--minimized", False), ("--Minimized", True), ("--minimizedx", True), ("--other", True)],
)
def test_only_the_exact_minimized_argument_starts_hidden(programs, desktop, argument, mapped):
    companion = programs.companion(argument)
    main_window(desktop, companion, mapped=mapped)
    if not mapped:
        time.sleep(1.0)
        assert not any(w.mapped for w in desktop.windows(pid=companion.pid))
    assert companion.running()


def test_a_second_launch_shows_the_first_instances_window_and_exits(programs, desktop):
    first = programs.companion()
    window = main_window(desktop, first)
    subprocess.run(["xdotool", "windowminimize", "--sync", str(window.id)], check=True)
    wait_until(lambda: windows_titled(desktop, first)[0].minimized, 5, what="minimized main")

    started = time.monotonic()
    second = programs.companion("--minimized", home=first.home)
    assert second.wait(timeout=10) == 0
    assert time.monotonic() - started < 3.0
    assert not desktop.windows(pid=second.pid)

    def shown_and_focused():
        current = windows_titled(desktop, first)[0]
        return current.mapped and not current.minimized and desktop.active_window_id() == current.id

    wait_until(shown_and_focused, 5, what="the first instance's main window, shown and focused")


def test_twenty_launches_at_once_leave_exactly_one_instance(programs, desktop):
    first_home = programs.new_home()
    launches = [programs.companion(home=first_home) for _ in range(20)]

    def settled():
        return sum(process.running() for process in launches) == 1 and [
            w for p in launches for w in desktop.windows(pid=p.pid) if w.mapped
        ]

    wait_until(settled, 30, what="one instance left with its window")
    time.sleep(1.0)
    survivors = [process for process in launches if process.running()]
    assert len(survivors) == 1
    assert all(process.wait(0) == 0 for process in launches if process is not survivors[0])
    windows = [w for p in launches for w in windows_titled(desktop, p)]
    assert len(windows) == 1, windows


def test_a_close_request_hides_the_main_window_and_the_program_keeps_running(programs, desktop):
    companion = programs.companion()
    window = main_window(desktop, companion)
    subprocess.run(["wmctrl", "-i", "-c", hex(window.id)], check=True)
    main_window(desktop, companion, mapped=False, timeout=5)
    time.sleep(0.5)
    assert companion.running()


def test_without_a_usable_instance_socket_the_program_still_starts_and_says_why(
    programs, desktop, tmp_path
):
    runtime = tmp_path / ("r" * 60) / ("u" * 60)
    runtime.mkdir(parents=True)
    os.chmod(runtime, 0o700)
    companion = programs.companion(env={"XDG_RUNTIME_DIR": str(runtime)})
    main_window(desktop, companion)
    assert "single-instance guard unavailable" in companion.output()[1]


def state_file(home):
    return home.config / "com.tindleway.app" / ".window-state.json"


def geometry(desktop, process):
    window = windows_titled(desktop, process)[0]
    return window.width, window.height, window.x, window.y


def test_the_main_windows_geometry_survives_a_restart(programs, desktop):
    first = programs.companion()
    window = main_window(desktop, first)
    subprocess.run(["xdotool", "windowsize", str(window.id), "1200", "700"], check=True)
    subprocess.run(["xdotool", "windowmove", str(window.id), "50", "60"], check=True)
    wait_until(lambda: geometry(desktop, first) == (1200, 700, 50, 60), 5, what="moved main")
    first.popen.send_signal(signal.SIGTERM)
    assert first.wait(10) == 0
    assert state_file(first.home).is_file()

    second = programs.companion(home=first.home)
    main_window(desktop, second)
    wait_until(lambda: geometry(desktop, second) == (1200, 700, 50, 60), 5, what="restored main")


@pytest.mark.parametrize(
    "content",
    [
        b"{ this is not json",
        b"\xff\xfe\x00\x01" * 64,
        b'{"main": {"width": -5, "height": 1e300, "x": "left", "y": null}}',
        b"[]",
        b"",
    ],
    ids=["garbage", "binary", "hostile-values", "array", "empty"],
)
def test_a_damaged_geometry_file_is_ignored(programs, desktop, content):
    home = programs.new_home()
    state_file(home).parent.mkdir(parents=True, exist_ok=True)
    state_file(home).write_bytes(content)
    companion = programs.companion(home=home)
    main_window(desktop, companion)
    screen_width, screen_height = screen_size()
    assert geometry(desktop, companion) == (
        1440, 880, (screen_width - 1440) // 2, (screen_height - 880) // 2
    )
    assert companion.running()


def test_a_geometry_file_that_cannot_be_read_is_ignored(programs, desktop):
    home = programs.new_home()
    state_file(home).mkdir(parents=True)
    companion = programs.companion(home=home)
    main_window(desktop, companion)
    assert geometry(desktop, companion)[:2] == (1440, 880)


def test_a_missing_runtime_folder_does_not_stop_the_start(programs, desktop, tmp_path):
    companion = programs.companion(env={"XDG_RUNTIME_DIR": str(tmp_path / "gone")})
    main_window(desktop, companion)
    assert companion.running()


def test_without_a_display_the_program_stops_at_once_with_its_message(programs):
    companion = programs.companion(env={"DISPLAY": ":99", "WAYLAND_DISPLAY": ""})
    assert companion.wait(timeout=10) == -signal.SIGABRT
    assert "error while running Tindleway: failed to initialise GTK" in companion.output()[1]
    assert not list(state_file(companion.home).parent.glob("*"))


def test_every_request_of_the_main_window_carries_the_token_from_the_first_on(programs, site):
    programs.companion()
    site.wait_for_request("/api/health")
    requests = site.requests()
    assert requests, "the main window asked the site for nothing"
    assert all(r["user_agent"].endswith(" TindlewayApp/0.1.1") for r in requests), requests
