"""What the web view of "main" loads in place, hands to the system or refuses, when a site page
follows links, navigates by script, posts forms, asks for new windows and downloads."""

import pathlib
import subprocess
import time
import urllib.parse

import pytest

from harness.site import call_page, url
from harness.waiting import wait_until

# The bytes the test site answers every download URL with.
SAMPLE_DOWNLOAD = b"Tindleway test download\n" * 64

# A site page covered by one element that, when clicked, goes to "to" the way "how" says:
# link, blank (target=_blank), download (download attribute), assign (location.assign), open
# (window.open) or form (a POST). It reports "ready", "left" when it is unloaded, and "stayed"
# when it is still there a while after the click.
NAVIGATION_PAGE = """<!doctype html>
<meta charset="utf-8">
<title>Navigation</title>
<style>
html, body { margin: 0; height: 100%; }
#go { display: block; position: fixed; inset: 0; }
</style>
<form id="form" method="post"><input type="hidden" name="a" value="1"></form>
<script>
const query = new URLSearchParams(location.search);
const to = query.get("to");
const how = query.get("how");
const report = (kind) => fetch("/__report", {
  method: "POST", headers: { "Content-Type": "application/json" }, keepalive: true,
  body: JSON.stringify({ kind }),
});
addEventListener("pagehide", () => navigator.sendBeacon(
  "/__report", new Blob([JSON.stringify({ kind: "left" })], { type: "application/json" })));
const scripted = ["assign", "open", "form"].includes(how);
const go = document.createElement(scripted ? "button" : "a");
go.id = "go";
go.textContent = `${how} ${to}`;
if (!scripted) {
  go.href = to;
  if (how === "blank") go.target = "_blank";
  if (how === "download") go.download = "";
}
go.addEventListener("click", () => {
  if (how === "assign") location.assign(to);
  if (how === "open") window.open(to);
  if (how === "form") {
    const form = document.getElementById("form");
    form.action = to;
    form.submit();
  }
  setTimeout(() => report("stayed"), 1500);
});
document.body.append(go);
report("ready");
</script>
"""

FOREIGN = "elsewhere.test"


class MainPage:
    """The navigation page open in the main window of a running companion."""

    def __init__(self, programs, site, desktop, how, to):
        site.set_response("/e2e-nav", body=NAVIGATION_PAGE, headers={"Content-Type": "text/html"})
        address = url("/e2e-nav?" + urllib.parse.urlencode({"how": how, "to": to}))
        site.set_response("/", status=302, headers={"Location": address})
        self.site, self.desktop = site, desktop
        self.companion = programs.companion()
        site.wait_for_report(kind="ready", timeout=30)
        self.windows_before = self.titled_windows()

    def titled_windows(self):
        return sorted(w.title for w in self.desktop.windows(pid=self.companion.pid))

    def click(self):
        window = wait_until(
            lambda: next(
                (
                    w
                    for w in self.desktop.windows(pid=self.companion.pid)
                    if w.title == "Tindleway" and w.mapped
                ),
                None,
            ),
            10,
            what="the main window",
        )
        self.desktop.click(window, window.width // 2, window.height // 2)

    def outcome(self):
        """ "left" or "stayed", once the page has reported one of them; then it checks that no
        window was made."""
        found = wait_until(
            lambda: [
                r["body"]["kind"]
                for r in self.site.reports()
                if r["body"]["kind"] in ("left", "stayed")
            ],
            10,
            what="the page leaving or staying",
        )
        assert self.titled_windows() == self.windows_before
        return found[0]

    def foreign_requests(self):
        return self.site.requests(host=FOREIGN)

    def downloaded(self):
        """The files named like the sample download anywhere in the program's home."""
        return subprocess.run(
            ["find", str(self.companion.home.root), "-name", "sample*"],
            capture_output=True,
            text=True,
        ).stdout.split()


def opened_exactly(opened, handler=None, lines=()):
    """True when, after a moment for a late handler, only handler was asked to open lines."""
    time.sleep(1.0)
    expected = {name: [] for name in ("browser", "mail", "launcher")}
    if handler:
        expected[handler] = list(lines)
    return opened.all() == expected


@pytest.mark.parametrize(
    "how, to, requested",
    [
        ("link", "/help", ("tindleway.test", "/help")),
        ("link", "https://www.tindleway.test/help", ("www.tindleway.test", "/help")),
        ("form", "/help", ("tindleway.test", "/help")),
        ("assign", "about:blank", None),
        ("link", "app://localhost/index.html", None),
    ],
)
def test_site_local_and_blank_pages_load_in_place(
    programs, site, desktop, opened, how, to, requested
):
    page = MainPage(programs, site, desktop, how, to)
    page.click()
    assert page.outcome() == "left"
    if requested:
        host, path = requested
        site.wait_for_request(path, host=host)
    assert opened_exactly(opened)


@pytest.mark.parametrize(
    "how, to, handler, serialised",
    [
        ("link", "https://elsewhere.test/page?q=1", "browser", "https://elsewhere.test/page?q=1"),
        ("assign", "HTTPS://ELSEWHERE.test/a b", "browser", "https://elsewhere.test/a%20b"),
        ("link", "http://tindleway.test/help", "browser", "http://tindleway.test/help"),
        ("form", "https://elsewhere.test/submit", "browser", "https://elsewhere.test/submit"),
        ("link", "/e2e-redirect", "browser", "https://elsewhere.test/redirected"),
        ("link", "mailto:someone@elsewhere.test", "mail", "mailto:someone@elsewhere.test"),
    ],
)
def test_links_elsewhere_are_refused_and_handed_to_the_system_once(
    programs, site, desktop, opened, how, to, handler, serialised
):
    site.set_response(
        "/e2e-redirect", status=302, headers={"Location": "https://elsewhere.test/redirected"}
    )
    page = MainPage(programs, site, desktop, how, to)
    page.click()
    assert page.outcome() == "stayed"
    assert opened.wait_for(handler) == [serialised]
    assert opened_exactly(opened, handler, [serialised])
    assert page.foreign_requests() == []


@pytest.mark.parametrize(
    "how, to",
    [
        ("link", "file:///etc/hostname"),
        ("assign", "data:text/html,<p>hi</p>"),
        ("link", "steam://run/570"),
        ("link", "tindleway://open?path=/help"),
        pytest.param("link", "https://elsewhere.test/" + "a" * 2026, id="2049 bytes"),
    ],
)
def test_other_links_are_refused_and_open_nothing(programs, site, desktop, opened, how, to):
    page = MainPage(programs, site, desktop, how, to)
    page.click()
    assert page.outcome() == "stayed"
    assert opened_exactly(opened)
    assert page.foreign_requests() == []


@pytest.mark.parametrize("how", ["open", "blank"])
def test_a_same_site_new_window_loads_in_main_with_its_fragment(
    programs, site, desktop, opened, how
):
    target = call_page("app_info", tag="landed") + "#part"
    page = MainPage(programs, site, desktop, how, target)
    page.click()
    assert site.wait_for_report(kind="call", tag="landed")["page"] == target
    assert page.outcome() == "left"
    assert opened_exactly(opened)


@pytest.mark.parametrize("how", ["open", "blank"])
def test_a_foreign_new_window_opens_the_browser_and_no_window(programs, site, desktop, opened, how):
    page = MainPage(programs, site, desktop, how, "https://elsewhere.test/o?x=1")
    page.click()
    assert page.outcome() == "stayed"
    assert opened.wait_for("browser") == ["https://elsewhere.test/o?x=1"]
    assert opened_exactly(opened, "browser", ["https://elsewhere.test/o?x=1"])
    assert page.foreign_requests() == []


def test_a_new_window_for_a_file_opens_nothing(programs, site, desktop, opened):
    page = MainPage(programs, site, desktop, "open", "file:///etc/hostname")
    page.click()
    assert page.outcome() == "stayed"
    assert opened_exactly(opened)


def test_a_download_from_the_site_goes_where_the_engine_puts_it(programs, site, desktop, opened):
    page = MainPage(programs, site, desktop, "link", "/downloads/sample.bin")
    page.click()
    assert page.outcome() == "stayed"
    files = wait_until(page.downloaded, 10, what="the downloaded file")
    assert len(files) == 1
    wait_until(lambda: open(files[0], "rb").read() == SAMPLE_DOWNLOAD, 5, what="the whole file")
    assert opened_exactly(opened)


@pytest.mark.parametrize("how", ["link", "download"])
def test_a_download_from_elsewhere_writes_nothing(programs, site, desktop, opened, how):
    page = MainPage(programs, site, desktop, how, "https://elsewhere.test/downloads/sample.bin")
    page.click()
    assert page.outcome() == "stayed"
    time.sleep(1.0)
    assert page.foreign_requests() == []
    assert page.downloaded() == []


def drag(desktop, source, target):
    """Drags with the pointer from the centre of source to the centre of target, in steps."""
    x0, y0 = source.x + source.width // 2, source.y + source.height // 2
    x1, y1 = target.x + target.width // 2, target.y + target.height // 2
    subprocess.run(["xdotool", "mousemove", str(x0), str(y0), "mousedown", "1"], check=True)
    for step in range(1, 21):
        x, y = x0 + (x1 - x0) * step // 20, y0 + (y1 - y0) * step // 20
        subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)
        time.sleep(0.05)
    time.sleep(0.5)
    subprocess.run(["xdotool", "mouseup", "1"], check=True)


def test_a_file_dropped_on_main_is_refused_and_the_page_stays(
    programs, site, desktop, opened, tmp_path
):
    dropped = tmp_path / "dropped.html"
    dropped.write_text("<p>dropped</p>")
    page = MainPage(programs, site, desktop, "link", "/help")
    main = desktop.wait_for_window(pid=page.companion.pid, title="^Tindleway$")
    source = programs.start(
        ["/usr/bin/python3", pathlib.Path(__file__).parent / "drag_source.py", dropped.as_uri()]
    )
    drag(desktop, desktop.wait_for_window(pid=source.pid, title="^Drag source$"), main)

    wait_until(lambda: "end" in source.output()[0].split(), 10, what="the drag's end")
    # The drag reached the window, and nothing there took the drop.
    assert source.output()[0].splitlines() == ["begin", "failed no-target", "end"]
    time.sleep(1.0)
    assert [r["body"]["kind"] for r in site.reports()] == ["ready"]
    assert opened_exactly(opened)
