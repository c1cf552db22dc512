"""The start page in the main window: its look, the hand-over to the site, the offline state and
its retries, and the return after a lost connection."""

import subprocess
import time
import urllib.parse

import pytest

from harness.screenshot import Screenshot
from harness.site import call_page
from harness.waiting import wait_until

WIDTH, HEIGHT = 1440, 880
ACCENT = (183, 243, 74)

# Where the start page puts things in a 1440 x 880 window (companion/shell/shell.css): the panel
# 115 px from the left edge, its bottom 141 px above the window's; the footer 22 px from the bottom.
BAR_ROW = 736
PANEL = (112, 560, 520, 742)
BUTTON = (112, 690, 330, 742)
FOOTER = (110, 836, 260, 862)


class Shot(Screenshot):
    """One screenshot of the main window at its start size."""

    def __init__(self, desktop, window, path):
        super().__init__(desktop, window, path, WIDTH, HEIGHT)

    def bar_end(self):
        """The x of the progress bar's bright head, or None when the bar shows no fill."""
        bright = [x for x in range(PANEL[0], PANEL[2]) if sum(self.pixel(x, BAR_ROW)) > 300]
        return max(bright) if bright else None


def near(colour, target, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, target))


def is_black(colour):
    return max(colour) < 24


def is_purple(colour):
    red, green, blue = colour
    return blue > 60 and blue > green + 30 and red > green


def is_accent(colour):
    return near(colour, ACCENT, 45)


def is_light(colour):
    return min(colour) > 200


def main_window(desktop, companion):
    def find():
        found = [w for w in desktop.windows(pid=companion.pid) if w.title == "Tindleway"]
        return found[0] if found and found[0].mapped else None

    return wait_until(find, 20.0, what="the main window")


def shows_offline(shot):
    """The offline state's "Try again": a solid accent button under the panel."""
    return shot.count(BUTTON, is_accent, step=2) > 600


def wait_for_offline(desktop, window, artifacts, timeout=20.0):
    counter = iter(range(10_000))
    return wait_until(
        lambda: (shot := Shot(desktop, window, artifacts / f"wait-{next(counter)}.png"))
        and shows_offline(shot)
        and shot,
        timeout,
        interval=0.2,
        what="the offline state",
    )


def after(entries, moment):
    return [entry for entry in entries if entry["time"] > moment]


def refreshing_page(target, seconds):
    """A site page that moves itself to target after a while, as a user's next click would."""
    return (
        f'<!doctype html><meta charset="utf-8"><title>Tindleway</title>'
        f'<meta http-equiv="refresh" content="{seconds};url={target}"><p>Home</p>'
    )


def test_normal_start_shows_the_page_and_hands_over_to_the_site(
    programs, site, desktop, artifacts
):
    companion = programs.companion()
    window = main_window(desktop, companion)

    shots = []
    while not site.requests("/") and len(shots) < 60:
        shots.append((time.monotonic(), Shot(desktop, window, artifacts / f"{len(shots)}.png")))
    health = site.wait_for_request("/api/health")
    landing = site.wait_for_request("/")

    # The site replaces the page at 2 s after the script began, about 1.3 s after the probe.
    assert 0.5 < landing["time"] - health["time"] < 2.5

    # The look, from the last picture with the bar before the site came: black, the splash
    # art's purple, the white wordmark with its accent, the bar's purple start, and the footer's
    # version text.
    with_bar = [shot for _, shot in shots if shot.bar_end() is not None]
    assert with_bar, "the bar was seen"
    last = with_bar[-1]
    everything = (0, 0, WIDTH, HEIGHT)
    pixels = WIDTH * HEIGHT / 16
    assert last.count(everything, is_black, step=4) > 0.4 * pixels
    assert last.count(everything, is_purple, step=4) > 0.03 * pixels
    assert last.count(PANEL, is_light, step=2) > 400
    assert last.count(PANEL, is_accent, step=2) > 50
    assert last.count((PANEL[0], BAR_ROW - 2, PANEL[0] + 12, BAR_ROW + 2), is_purple) > 5
    assert last.count(FOOTER, lambda c: min(c) > 50) > 10
    assert not shows_offline(last)

    # Every request of the web view carries the program's token, once, at the end.
    for request in site.requests():
        agent = request["user_agent"]
        assert agent.endswith(" TindlewayApp/0.1.1") and agent.count("TindlewayApp/") == 1


def test_the_bar_keeps_rising_while_a_slow_probe_waits(programs, site, desktop, artifacts):
    site.set_response("/api/health", body={"ok": True}, delay=6)
    companion = programs.companion()
    window = main_window(desktop, companion)
    health = site.wait_for_request("/api/health", timeout=20)

    ends = []
    while time.monotonic() < health["time"] + 5.5:
        end = Shot(desktop, window, artifacts / f"{len(ends)}.png").bar_end()
        if end is not None:
            ends.append(end)
    assert len(ends) >= 2 and ends == sorted(ends) and ends[-1] > ends[0], ends
    # Past the first step's 24 % of the 400 px track: it went on toward the next.
    assert ends[-1] > PANEL[0] + 3 + 0.3 * 400
    site.wait_for_request("/", timeout=10)


def test_a_server_error_from_the_probe_still_counts_as_reachable(programs, site, desktop):
    site.set_response("/api/health", status=503, body="down for maintenance")
    companion = programs.companion()
    main_window(desktop, companion)
    site.wait_for_request("/", timeout=20)


def test_offline_retries_every_five_seconds_until_the_site_answers(
    programs, site, desktop, artifacts
):
    site.set_mode("down")
    companion = programs.companion()
    window = main_window(desktop, companion)
    wait_for_offline(desktop, window, artifacts)

    site.set_mode("up")
    came_back = time.monotonic()
    health = site.wait_for_request("/api/health", timeout=10)
    landing = site.wait_for_request("/", timeout=5)
    assert health["time"] - came_back < 5.5
    assert landing["time"] - health["time"] < 1.5, "an attempt after the minimum time is quick"


def test_try_again_attempts_at_once(programs, site, desktop, artifacts):
    site.set_mode("down")
    companion = programs.companion()
    window = main_window(desktop, companion)
    offline = wait_for_offline(desktop, window, artifacts)
    site.set_mode("up")

    clicked = time.monotonic()
    left, top, right, bottom = BUTTON
    for x in range(left, right, 4):
        if is_accent(offline.pixel(x, bottom - 19)):
            desktop.click(window, x + 20, bottom - 19)
            break
    landing = site.wait_for_request("/", timeout=10)
    # The pending retry, due 5 s after going offline, would have come later.
    assert landing["time"] - clicked < 3.0


@pytest.mark.parametrize("failure", ["down", "drop"])
def test_lost_connection_returns_to_the_start_page_and_then_to_the_failed_path(
    programs, site, desktop, artifacts, failure
):
    target = call_page("app_info", tag="back")
    target_path = target.removeprefix("https://tindleway.test")
    site.set_response("/", body=refreshing_page(target_path, 3), headers={"Content-Type": "text/html"})
    companion = programs.companion()
    window = main_window(desktop, companion)
    site.wait_for_request("/", timeout=20)
    site.set_mode(failure)

    # The next page fails to load; the start page comes back and finds the site gone.
    wait_for_offline(desktop, window, artifacts, timeout=20)
    assert site.reports(kind="call", tag="back") == []

    site.set_mode("up")
    opened = site.wait_for_request(target_path.split("?")[0], timeout=10)
    assert opened["path"] == target_path
    site.wait_for_report(kind="call", tag="back")
    # The start page took the waiting path: it opens once, and only once.
    assert [r["path"] for r in site.requests(target_path.split("?")[0])] == [target_path]


def test_a_certificate_error_does_not_return_to_the_start_page(programs, site, desktop):
    target_path = "/help?from=home"
    site.set_response("/", body=refreshing_page(target_path, 2), headers={"Content-Type": "text/html"})
    companion = programs.companion()
    main_window(desktop, companion)
    home = site.wait_for_request("/", timeout=20)
    site.set_mode("untrusted")
    time.sleep(4)
    site.set_mode("up")
    # A return would probe the site within 5 s and open the failed path once it answered.
    time.sleep(7)
    assert after(site.requests("/api/health"), home["time"]) == []
    assert site.requests("/help") == []
    assert companion.running()


def test_the_context_menu_shows_only_over_editable_content(
    programs, site, desktop, artifacts
):
    page = (
        '<!doctype html><meta charset="utf-8"><title>Tindleway</title>'
        "<style>body{margin:0;background:#000;color:#888;font:20px sans-serif}"
        "input{position:absolute;left:600px;top:400px;width:300px;height:40px;"
        "background:#000;color:#000;border:0}</style>"
        "<p>Plain words</p><input value=x>"
    )
    site.set_response("/", body=page, headers={"Content-Type": "text/html"})
    companion = programs.companion()
    window = main_window(desktop, companion)
    site.wait_for_request("/", timeout=20)

    def menu_after_right_click(name, x, y):
        desktop.click(window, x, y, button=3)
        time.sleep(1)
        # The menu is a window of its own, so the picture is of the screen.
        path = desktop.screenshot(artifacts / f"{name}.png")
        desktop.key("Escape", window=window)
        time.sleep(0.3)
        crop = f"120x120+{window.x + x}+{window.y + y}"
        raw = subprocess.run(
            ["convert", str(path), "-crop", crop, "-depth", "8", "rgb:-"],
            capture_output=True,
            check=True,
        ).stdout
        light = sum(1 for at in range(0, len(raw), 3) if is_light(tuple(raw[at : at + 3])))
        # The engine's menu is a light box beside the pointer on the page's black.
        return light > 800

    time.sleep(1.5)  # for the page to be drawn
    assert not menu_after_right_click("plain", 300, 300)
    assert not menu_after_right_click("text", 30, 32)
    assert menu_after_right_click("field", 700, 420)
