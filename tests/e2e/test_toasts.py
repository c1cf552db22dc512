"""Pop-up notices and desktop notifications, asked for by a site page in "main": the pop-up
window as the window manager sees it, its cards' clicks, what the page is answered, and what
reaches the notification daemon."""

import json
import os
import pathlib
import subprocess
import time
import urllib.parse

import pytest

from harness.accessibility import ACCESSIBLE, status_texts
from harness.site import url
from harness.waiting import wait_until

SCREEN_WIDTH, SCREEN_HEIGHT = 1920, 1080
APP_ID = "com.tindleway.app"

# A site page that listens for "tindleway://open", then makes every call of its "calls" list at
# once and reports the answers in order; each later "tindleway://open" is reported too.
CALLS_PAGE = """<!doctype html>
<meta charset="utf-8">
<title>Notices</title>
<script>
const calls = JSON.parse(new URLSearchParams(location.search).get("calls"));
const bridge = window.__BRIDGE__;
const report = (body) => fetch("/__report", {
  method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body),
});
(async () => {
  await bridge.event.listen("tindleway://open", ({ payload }) => report({ kind: "open", payload }));
  const results = await Promise.all(calls.map(([cmd, args]) => bridge.core.invoke(cmd, args).then(
    (value) => ({ ok: true, value: value === undefined ? null : value }),
    (error) => ({ ok: false, error: String(error) }))));
  await report({ kind: "answered", results });
})();
</script>
"""


def notice(title, body="", image=None, href=None, sound=False):
    return {"title": title, "body": body, "image": image, "href": href, "sound": sound}


def start_with_calls(programs, site, calls, env=None):
    """Starts the companion with the calls page in "main"; the page's answers, in order."""
    site.set_response("/e2e-notices", body=CALLS_PAGE, headers={"Content-Type": "text/html"})
    address = url("/e2e-notices?" + urllib.parse.urlencode({"calls": json.dumps(calls)}))
    site.set_response("/", status=302, headers={"Location": address})
    companion = programs.companion(env=env)
    results = site.wait_for_report(kind="answered", timeout=30)["results"]
    return companion, results


def popup_window(desktop, companion, mapped=True, timeout=15):
    return desktop.wait_for_window(
        pid=companion.pid, title="^Tindleway pop-ups$", mapped=mapped, timeout=timeout
    )


def card_heights(first, cards):
    """The window height for n cards, from the height for `cards` (2 px of padding around the
    stack, 8 px between cards, 4 px more)."""
    card = (first - 8 - 8 * (cards - 1)) / cards
    return {n: round(8 + n * card + 8 * (n - 1)) for n in range(1, 4)}


def assert_placed(window, height):
    assert (window.width, window.height) == (360, height)
    # Openbox here has no panels: the work area is the whole screen.
    assert (window.x + window.width, window.y + window.height) == (
        SCREEN_WIDTH - 12,
        SCREEN_HEIGHT - 12,
    )
    assert window.above and window.skips_taskbar and not window.decorated


def move_pointer_away():
    subprocess.run(["xdotool", "mousemove", "5", "5"], check=True, timeout=10)


def test_eleven_notices_show_the_ten_newest_three_at_a_time(programs, site, desktop, artifacts):
    # Each notice's picture tells the site when its card shows.
    logo = (pathlib.Path(__file__).resolve().parents[2] / "companion/shell/toast-logo.png").read_bytes()
    for i in range(1, 12):
        site.set_response(f"/pics/n{i}.png", body=logo, headers={"Content-Type": "image/png"})
    calls = [
        ["toast", {"toast": notice(f"Notice {i}", "A body line", image=url(f"/pics/n{i}.png"))}]
        for i in range(1, 12)
    ]
    companion, results = start_with_calls(programs, site, calls)
    assert results == [{"ok": True, "value": None}] * 11

    window = wait_until(
        lambda: (w := popup_window(desktop, companion)).height > 150 and w, 10, what="three cards"
    )
    shown_at = time.monotonic()
    heights = card_heights(window.height, 3)
    assert_placed(window, heights[3])
    assert desktop.active_window_id() != window.id
    desktop.screenshot(artifacts / "three-cards.png")

    seen = []
    deadline = time.monotonic() + 40
    while time.monotonic() < deadline:
        # A search that meets a window going away can miss the others: such a sample counts not.
        now = next((w for w in desktop.windows(pid=companion.pid) if w.id == window.id), None)
        if now is None:
            time.sleep(0.05)
            continue
        if not now.mapped:
            break
        if not seen or seen[-1] != now.height:
            seen.append(now.height)
        time.sleep(0.05)
    hidden_after = time.monotonic() - shown_at

    shown = [i for i in range(1, 12) if site.requests(f"/pics/n{i}.png")]
    # The calls race the pop-up page's first take: only when all eleven came before it is one
    # lost, the one queued first, and the calls run as tasks side by side, so that is not always
    # the first one sent. Either way the ten newest show, in groups of three, 6.2 s a group.
    assert len(shown) in (10, 11), shown
    groups = -(-len(shown) // 3)
    assert seen[0] == heights[3] and seen[-1] == heights[len(shown) - 9], seen
    assert groups * 6.2 - 1 < hidden_after < groups * 6.2 + 3
    window = next(w for w in desktop.windows(pid=companion.pid) if w.title == window.title)
    assert not window.mapped


def test_a_card_opens_its_path_in_main_and_the_close_button_opens_nothing(
    programs, site, desktop
):
    calls = [
        ["toast", {"toast": notice(f"Notice {i}", href=f"/n{i}")}] for i in range(1, 12)
    ] + [["win_close", {}]]
    companion, results = start_with_calls(programs, site, calls, env=ACCESSIBLE)
    assert all(result["ok"] for result in results)
    main = desktop.wait_for_window(pid=companion.pid, title="^Tindleway$", mapped=False)

    window = wait_until(
        lambda: (w := popup_window(desktop, companion)).height > 150 and w, 10, what="three cards"
    )
    # The top card is the oldest delivered; which one that is, the calls' race decides.
    cards = wait_until(
        lambda: (texts := status_texts(companion.pid, "Tindleway pop-ups")) and len(texts) == 3
        and texts,
        10,
        what="three cards in the accessibility tree",
    )
    desktop.click(window, 100, 30)
    move_pointer_away()
    first = site.wait_for_report(kind="open")["payload"]
    assert [f"Notice {first.removeprefix('/n')}"] == cards[0]
    desktop.wait_for_window(pid=companion.pid, title="^Tindleway$", mapped=True)
    assert main.id == desktop.wait_for_window(pid=companion.pid, title="^Tindleway$").id

    # Once the clicked card has slid out (200 ms), the close button of the next one, 8 px from
    # the card's top and right edges.
    time.sleep(0.5)
    window = popup_window(desktop, companion)
    desktop.click(window, 360 - 2 - 8 - 11, 2 + 8 + 11)
    move_pointer_away()
    time.sleep(1.0)
    assert [r["body"]["payload"] for r in site.reports(kind="open")] == [first]


@pytest.mark.parametrize(
    "toast, error",
    [
        (notice("\t\n\r"), "no title"),
        (notice(""), "no title"),
        ({"title": "t", "body": "b", "image": None, "href": None}, "sound"),
        (["t", "b", None, None], "invalid length 4"),
        ("just text", "invalid type"),
    ],
)
def test_a_notice_without_title_or_of_the_wrong_shape_is_refused(programs, site, toast, error):
    _, results = start_with_calls(programs, site, [["toast", {"toast": toast}]])
    assert not results[0]["ok"]
    assert error in results[0]["error"]


def test_a_card_shows_the_cleaned_texts_cut_in_characters(programs, site, desktop):
    title = "Ti\u0007tle\n " + "\u00e9" * 100
    body = "Bo\tdy\u0085 " + "\u6f22" * 250
    calls = [
        ["toast", {"toast": notice(title, body)}],
        ["toast", {"toast": notice("\u00a0No body \U0001f600\u009f")}],
    ]
    companion, results = start_with_calls(programs, site, calls, env=ACCESSIBLE)
    assert results == [{"ok": True, "value": None}] * 2
    popup_window(desktop, companion)
    cards = wait_until(
        lambda: (texts := status_texts(companion.pid, "Tindleway pop-ups")) and len(texts) == 2
        and texts,
        15,
        what="two cards in the accessibility tree",
    )
    assert cards == [
        [("Title " + "\u00e9" * 100)[:90], ("Body " + "\u6f22" * 250)[:200]],
        ["\u00a0No body \U0001f600"],
    ]


def test_pictures_load_only_from_https_or_the_site(programs, site, desktop):
    site.set_response("/pics/a b.png", body=b"", headers={"Content-Type": "image/png"})
    calls = [
        ["toast", {"toast": notice("Site", image="https://TINDLEWAY.test/pics/a b.png")}],
        ["toast", {"toast": notice("Foreign https", image="https://elsewhere.test/pics/f.png")}],
        ["toast", {"toast": notice("Foreign http", image="http://elsewhere.test/pics/h.png")}],
        ["toast", {"toast": notice("Data", image="data:image/png;base64,AAAA")}],
    ]
    companion, results = start_with_calls(programs, site, calls)
    assert all(result["ok"] for result in results)
    popup_window(desktop, companion)
    site.wait_for_request("/pics/a%20b.png")
    site.wait_for_request("/pics/f.png")
    time.sleep(1.0)
    paths = [request["path"] for request in site.requests()]
    assert "/pics/h.png" not in paths


def daemon_reads_markup():
    reply = subprocess.run(
        [
            "dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.Notifications",
            "/org/freedesktop/Notifications", "org.freedesktop.Notifications.GetCapabilities",
        ],
        capture_output=True, text=True, timeout=20, check=True,
    )
    return '"body-markup"' in reply.stdout


def test_notify_reaches_the_daemon_with_the_app_name_and_the_cleaned_texts(
    programs, site, notifications
):
    title = "Two\nwords " + "t" * 100
    body = "a & b <c>\t" + "\u6f22" * 250
    _, results = start_with_calls(programs, site, [["notify", {"title": title, "body": body}]])
    assert results == [{"ok": True, "value": None}]
    calls = wait_until(notifications.calls, 15, what="a Notify call")
    cleaned_body = ("a & b <c>" + "\u6f22" * 250)[:200]
    if daemon_reads_markup():
        cleaned_body = cleaned_body.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    assert calls == [
        {
            "app_name": APP_ID,
            "icon": "",
            "summary": ("Twowords " + "t" * 100)[:80],
            "body": cleaned_body,
        }
    ]


def test_notify_without_a_notification_service_answers_the_buses_error(programs, site, tmp_path):
    config = tmp_path / "bus.conf"
    config.write_text(
        "<busconfig><type>session</type>"
        f"<listen>unix:dir={tmp_path}</listen><auth>EXTERNAL</auth>"
        '<policy context="default"><allow user="*"/><allow send_destination="*"/>'
        '<allow receive_sender="*"/><allow own="*"/></policy></busconfig>'
    )
    bus = subprocess.Popen(
        ["dbus-daemon", "--nofork", "--print-address=1", f"--config-file={config}"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
    )
    try:
        address = bus.stdout.readline().strip()
        calls = [["notify", {"title": "Title", "body": "Body"}]]
        _, results = start_with_calls(
            programs, site, calls, env={"DBUS_SESSION_BUS_ADDRESS": address}
        )
    finally:
        programs.stop_all()
        bus.terminate()
        bus.wait(10)
    assert not results[0]["ok"]
    assert "org.freedesktop.Notifications" in results[0]["error"]
