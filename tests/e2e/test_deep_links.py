"""The program's own links (tindleway:), given at start or by a second launch, and the browser
sign-in they finish: what the main window shows, and what the site's pages are told."""

import base64
import hashlib
import re
import subprocess
import time

import pytest

from harness.site import call_page, listen_page
from harness.waiting import wait_until

LINK = "tindleway://open/app/x?y=1#z"
CHALLENGE = re.compile(r"https://tindleway\.test/api/app/connect\?challenge=([A-Za-z0-9_-]{43})")


def main_window(desktop, process, timeout=15.0):
    return desktop.wait_for_window(pid=process.pid, title="Tindleway", timeout=timeout)


def instance_socket(home):
    return home.runtime / "com.tindleway.app.sock"


def hand_over(programs, first, *arguments):
    """A second launch in the first one's home; it hands its arguments over and exits with 0."""
    second = programs.companion(*arguments, home=first.home)
    assert second.wait(timeout=10) == 0
    return second


def on_site(programs, site, *arguments):
    """A companion whose main window shows a site page, which has reported it is listening."""
    page = listen_page("tindleway://open", tag="main")
    site.set_response("/", status=302, headers={"Location": page})
    companion = programs.companion(*arguments)
    site.wait_for_report(kind="listening", tag="main", timeout=30)
    return companion


def minimize(desktop, process):
    window = main_window(desktop, process)
    subprocess.run(["xdotool", "windowminimize", "--sync", str(window.id)], check=True)
    wait_until(
        lambda: desktop.windows(pid=process.pid, title="Tindleway")[0].minimized,
        5,
        what="the main window minimized",
    )


def wait_shown(desktop, process):
    def shown():
        window = desktop.windows(pid=process.pid, title="Tindleway")[0]
        return window.mapped and not window.minimized

    wait_until(shown, 5, what="the main window shown again")


def paths(site, path):
    return [entry["path"] for entry in site.requests(path)]


def pages_loaded(site):
    """The pages the site served, oldest first (the pages' own reports left out)."""
    return [(e["host"], e["path"]) for e in site.requests() if e["method"] == "GET"]


def test_a_handed_over_open_link_loads_its_path_in_main_on_the_site(programs, site, desktop):
    companion = on_site(programs, site)
    minimize(desktop, companion)
    hand_over(programs, companion, LINK)
    assert site.wait_for_request("/app/x")["path"] == "/app/x?y=1"
    wait_shown(desktop, companion)


def test_an_open_link_while_main_shows_the_start_page_waits_for_the_start_page(
    programs, site, desktop
):
    first = programs.companion()
    # Handed over as soon as the instance can take it, before the start page asks app_info.
    wait_until(lambda: instance_socket(first.home).exists(), 10, what="the instance's socket")
    hand_over(programs, first, LINK)
    assert site.wait_for_request("/app/x", timeout=20)["path"] == "/app/x?y=1"
    # The start page went to the path the link carried, not to the site's root.
    assert paths(site, "/") == []
    time.sleep(1.0)
    assert paths(site, "/app/x") == ["/app/x?y=1"]


def test_an_open_link_at_first_start_is_handed_to_the_start_page(programs, site, desktop):
    companion = programs.companion(LINK)
    main_window(desktop, companion)
    assert site.wait_for_request("/app/x", timeout=20)["path"] == "/app/x?y=1"
    assert paths(site, "/") == []


@pytest.mark.parametrize(
    "link",
    [
        "tindleway://OPEN/app/x",
        "tindleway:open/app/x",
        "tindleway://open//elsewhere.test/app/x",
        "tindleway://open?app/x",
        "tindleway://settings/app/x",
    ],
)
def test_links_that_only_show_the_main_window(programs, site, desktop, link):
    companion = on_site(programs, site)
    minimize(desktop, companion)
    before = pages_loaded(site)
    hand_over(programs, companion, link)
    wait_shown(desktop, companion)
    time.sleep(1.0)
    assert pages_loaded(site) == before


def test_a_second_launch_with_two_arguments_hands_over_no_link(programs, site, desktop):
    companion = on_site(programs, site)
    minimize(desktop, companion)
    before = pages_loaded(site)
    hand_over(programs, companion, LINK, "--minimized")
    wait_shown(desktop, companion)
    time.sleep(1.0)
    assert pages_loaded(site) == before


def challenge_of(line):
    found = CHALLENGE.fullmatch(line)
    assert found, line
    return found.group(1)


def challenge_for(verifier):
    digest = hashlib.sha256(verifier.encode("ascii")).digest()
    return base64.urlsafe_b64encode(digest).rstrip(b"=").decode()


def begin_sign_in(programs, site):
    site.set_response(
        "/", status=302, headers={"Location": call_page("begin_browser_sign_in", tag="begin")}
    )
    companion = programs.companion()
    report = site.wait_for_report(kind="call", tag="begin", timeout=30)
    assert (report["ok"], report["value"]) == (True, None)
    return companion


def test_browser_sign_in_pairs_the_code_with_the_verifier_of_the_challenge(
    programs, site, opened
):
    companion = begin_sign_in(programs, site)
    [line] = opened.wait_for("browser", 1)
    challenge = challenge_of(line)

    hand_over(programs, companion, "tindleway://signin?code=abc")
    finish = site.wait_for_report(kind="finish", timeout=15)
    assert finish["ok"] is True
    assert list(finish["value"]) == ["code", "verifier"]
    assert finish["value"]["code"] == "abc"
    assert challenge_for(finish["value"]["verifier"]) == challenge
    # Delivered once.
    assert finish["again"] == {"ok": True, "value": None}
    assert opened.lines("browser") == [line]


def test_a_refused_code_ends_the_pending_sign_in(programs, site, desktop, opened):
    companion = begin_sign_in(programs, site)
    opened.wait_for("browser", 1)
    hand_over(programs, companion, "tindleway://signin?code=a.b")
    hand_over(programs, companion, "tindleway://signin?code=abc")
    time.sleep(1.5)
    assert site.requests("/app/finish") == []
    assert main_window(desktop, companion).mapped


def test_a_second_begin_keeps_only_the_second_verifier(programs, site, opened):
    companion = begin_sign_in(programs, site)
    opened.wait_for("browser", 1)
    again = call_page("begin_browser_sign_in", tag="again").removeprefix("https://tindleway.test")
    hand_over(programs, companion, "tindleway://open" + again)
    assert site.wait_for_report(kind="call", tag="again")["ok"] is True
    first, second = opened.wait_for("browser", 2)
    assert challenge_of(first) != challenge_of(second)

    hand_over(programs, companion, "tindleway://signin?code=abc")
    finish = site.wait_for_report(kind="finish", timeout=15)
    assert challenge_for(finish["value"]["verifier"]) == challenge_of(second)


def test_a_signin_link_with_nothing_pending_only_shows_the_main_window(programs, site, desktop):
    companion = on_site(programs, site)
    minimize(desktop, companion)
    before = pages_loaded(site)
    hand_over(programs, companion, "tindleway://signin?code=abc")
    wait_shown(desktop, companion)
    time.sleep(1.0)
    assert pages_loaded(site) == before
