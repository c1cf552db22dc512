"""open_external, play and open_in_main, called by a site page in "main": what reaches the
system's handlers, and what the page is answered."""

import json
import time
import urllib.parse

import pytest

from harness.site import call_page, url
from harness.waiting import wait_until

# A site page that hides its window, asks open_in_main for "path", and reports the answer and
# every "tindleway://open" it then receives.
OPEN_IN_MAIN_PAGE = """<!doctype html>
<meta charset="utf-8">
<title>Open in main</title>
<script>
const path = new URLSearchParams(location.search).get("path");
const bridge = window.__BRIDGE__;
const report = (body) => fetch("/__report", {
  method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body),
});
(async () => {
  await bridge.event.listen("tindleway://open", ({ payload }) => report({ kind: "open", payload }));
  await bridge.core.invoke("win_close");
  await report({ kind: "hidden" });
  const value = await bridge.core.invoke("open_in_main", { path });
  await report({ kind: "answered", value: value === undefined ? null : value });
})();
</script>
"""


def call_from_main(programs, site, command, args):
    """Starts the companion with a site page in "main" that calls command once; its report."""
    site.set_response("/", status=302, headers={"Location": call_page(command, args, tag="t")})
    programs.companion()
    return site.wait_for_report(kind="call", tag="t", timeout=30)


def nothing_opened(opened):
    # Handlers are started asynchronously: give a stray one time to show up.
    time.sleep(1.0)
    return opened.all() == {"browser": [], "mail": [], "launcher": []}


@pytest.mark.parametrize(
    "link, handler, serialised",
    [
        ("HTTPS://Example.COM/a b", "browser", "https://example.com/a%20b"),
        ("https://elsewhere.test", "browser", "https://elsewhere.test/"),
        ("mailto:someone@elsewhere.test", "mail", "mailto:someone@elsewhere.test"),
    ],
)
def test_open_external_hands_the_serialised_link_to_its_handler(
    programs, site, opened, link, handler, serialised
):
    report = call_from_main(programs, site, "open_external", {"url": link})
    assert (report["ok"], report["value"]) == (True, None)
    assert opened.wait_for(handler) == [serialised]
    time.sleep(1.0)
    assert opened.all() == {
        name: [serialised] if name == handler else [] for name in ("browser", "mail", "launcher")
    }


@pytest.mark.parametrize(
    "args, error",
    [
        ({"url": "/help"}, "not a link"),
        ({"url": ""}, "not a link"),
        ({"url": "ftp://x"}, "not a web link"),
        ({"url": "file:///etc/hostname"}, "not a web link"),
        ({"url": "steam://run/570"}, "not a web link"),
        pytest.param(
            {"url": "https://elsewhere.test/" + "a" * 2026}, "not a web link", id="2049 bytes"
        ),
        (
            {"url": 5},
            "invalid args `url` for command `open_external`: "
            "invalid type: integer `5`, expected a string",
        ),
        (
            {},
            "invalid args `url` for command `open_external`: "
            "command open_external missing required key url",
        ),
    ],
)
def test_open_external_refuses_what_is_no_web_link(programs, site, opened, args, error):
    report = call_from_main(programs, site, "open_external", args)
    assert (report["ok"], report["error"], report["error_type"]) == (False, error, "string")
    assert nothing_opened(opened)


@pytest.mark.parametrize(
    "link",
    [
        "steam://run/570",
        "com.epicgames.launcher://apps/Fortnite?action=launch&silent=true",
        "minecraft://?addExternalServer=Name|play.elsewhere.test",
    ],
)
def test_play_hands_the_launcher_link_over_unchanged(programs, site, opened, link):
    report = call_from_main(programs, site, "play", {"url": link})
    assert (report["ok"], report["value"]) == (True, None)
    assert opened.wait_for("launcher") == [link]
    time.sleep(1.0)
    assert opened.all() == {"browser": [], "mail": [], "launcher": [link]}


@pytest.mark.parametrize(
    "link",
    [
        " steam://run/1",
        "STEAM://run/1",
        "steam://run/1 ",
        "https://tindleway.test/",
        pytest.param("steam://run/" + "1" * 5000, id="5012 bytes"),
    ],
)
def test_play_refuses_what_is_no_launcher_link(programs, site, opened, link):
    report = call_from_main(programs, site, "play", {"url": link})
    assert (report["ok"], report["error"]) == (False, "not a launcher link we open")
    assert nothing_opened(opened)


def open_in_main(programs, site, desktop, path):
    site.set_response("/e2e-open", body=OPEN_IN_MAIN_PAGE, headers={"Content-Type": "text/html"})
    address = url("/e2e-open?" + urllib.parse.urlencode({"path": path}))
    site.set_response("/", status=302, headers={"Location": address})
    companion = programs.companion()
    site.wait_for_report(kind="hidden", timeout=30)
    assert site.wait_for_report(kind="answered")["value"] is None
    wait_until(
        lambda: [
            w for w in desktop.windows(pid=companion.pid) if w.title == "Tindleway" and w.mapped
        ],
        5,
        what="the main window shown again",
    )
    return [r["body"]["payload"] for r in site.reports(kind="open")]


@pytest.mark.parametrize("path", ["/help", "/app/chat?c=42#latest", "/", "/a/../b%20c"])
def test_open_in_main_sends_a_site_path_to_main_and_shows_it(programs, site, desktop, path):
    open_in_main(programs, site, desktop, path)
    assert wait_until(lambda: [r["body"]["payload"] for r in site.reports(kind="open")], 5) == [
        path
    ]


@pytest.mark.parametrize(
    "path",
    [
        "//elsewhere.test/x",
        "help",
        "",
        "/a\\b",
        "/a\tb",
        pytest.param("/" + "a" * 512, id="513 bytes"),
        "https://tindleway.test/",
    ],
)
def test_open_in_main_drops_a_bad_path_and_still_shows_main(programs, site, desktop, path):
    assert open_in_main(programs, site, desktop, path) == []
    time.sleep(0.5)
    assert site.reports(kind="open") == []


def test_a_link_no_program_opens_is_answered_with_the_openers_error(programs, site, opened):
    # A home whose desktop has no mail program.
    home = programs.new_home()
    for entry in (home.data / "applications").glob("*mail*.desktop"):
        entry.unlink()
    mimeapps = home.config / "mimeapps.list"
    mimeapps.write_text(
        "".join(line for line in mimeapps.read_text().splitlines(True) if "mailto" not in line)
    )
    site.set_response(
        "/",
        status=302,
        headers={"Location": call_page("open_external", {"url": "mailto:a@b.test"}, tag="t")},
    )
    programs.companion(home=home)
    report = site.wait_for_report(kind="call", tag="t", timeout=30)
    # GIO's own text, whatever its wording: the failure is not answered as success.
    assert (report["ok"], report["error_type"]) == (False, "string")
    assert report["error"] not in ("", "not a link", "not a web link")
    assert nothing_opened(opened)
