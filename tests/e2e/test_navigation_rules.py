"""What the web view of "main" loads in place, hands to the system or refuses, when a site page
follows links, navigates by script, posts forms, asks for new windows and downloads."""

import pathlib
import subprocess
import time
import urllib.parse

import pytest

from harness.pointer import drag
from harness.site import call_page, url
from harness.waiting import wait_until

# The bytes the test site answers every download URL with.
SAMPLE_DOWNLOAD = b"Tindleway test download\n" * 64

# A site page covered by one element that, when clicked, goes to "to" the way "how" says:
# link, blank (target=_blank), download (download attribute), assign (location.assign), open
# (window.open) or form (a POST). It reports "ready", "left" when it is unloaded, and "stayed"
# when it is still there a while after the click; then it goes to "then", when there is one.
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
  setTimeout(() => report("stayed").then(() => {
    if (query.get("then")) location.assign(query.get("then"));
  }), 1500);
});
document.body.append(go);
report("ready");
</script>
"""

FOREIGN = "elsewhere.test"


class MainPage:
    """The navigation page open in the main window of a running companion."""

    def __init__(self, programs, site, desktop, how, to, then=None):
        site.set_response("/e2e-nav", body=NAVIGATION_PAGE, headers={"Content-Type": "text/html"})
        query = {"how": how, "to": to, **({"then": then} if then else {})}
        address = url("/e2e-nav?" + urllib.parse.urlencode(query))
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


def answers_app_info(site, tag):
    """True once the call page tagged tag has had its app_info call answered."""
    return site.wait_for_report(kind="call", tag=tag, timeout=30)["ok"]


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


# A top-level GET to a foreign host is refused when its response arrives (the engine names the
# frame only there), so the host sees that one request; a form post from the top document and a
# redirect are refused before they are sent.
@pytest.mark.parametrize(
    "how, to, handler, serialised, foreign",
    [
        (
            "link",
            "https://elsewhere.test/page?q=1",
            "browser",
            "https://elsewhere.test/page?q=1",
            ["/page?q=1"],
        ),
        (
            "assign",
            "HTTPS://ELSEWHERE.test/a b",
            "browser",
            "https://elsewhere.test/a%20b",
            ["/a%20b"],
        ),
        ("link", "http://tindleway.test/help", "browser", "http://tindleway.test/help", []),
        ("form", "https://elsewhere.test/submit", "browser", "https://elsewhere.test/submit", []),
        ("link", "/e2e-redirect", "browser", "https://elsewhere.test/redirected", []),
        ("link", "mailto:someone@elsewhere.test", "mail", "mailto:someone@elsewhere.test", []),
    ],
)
def test_links_elsewhere_are_refused_and_handed_to_the_system_once(
    programs, site, desktop, opened, how, to, handler, serialised, foreign
):
    site.set_response(
        "/e2e-redirect", status=302, headers={"Location": "https://elsewhere.test/redirected"}
    )
    page = MainPage(programs, site, desktop, how, to)
    page.click()
    assert page.outcome() == "stayed"
    assert opened.wait_for(handler) == [serialised]
    assert opened_exactly(opened, handler, [serialised])
    assert [(r["method"], r["path"]) for r in page.foreign_requests()] == [
        ("GET", path) for path in foreign
    ]


@pytest.mark.parametrize(
    "how, to, foreign",
    [
        ("link", "file:///etc/hostname", 0),
        ("assign", "data:text/html,<p>hi</p>", 0),
        ("link", "steam://run/570", 0),
        ("link", "tindleway://open?path=/help", 0),
        ("link", "http://app.invalid/", 0),
        pytest.param("link", "https://elsewhere.test/" + "a" * 2026, 1, id="2049 bytes"),
    ],
)
def test_other_links_are_refused_and_open_nothing(
    programs, site, desktop, opened, how, to, foreign
):
    page = MainPage(programs, site, desktop, how, to)
    page.click()
    assert page.outcome() == "stayed"
    assert opened_exactly(opened)
    assert len(page.foreign_requests()) == foreign


def test_a_same_site_redirect_to_a_data_address_leaves_main_on_the_site(
    programs, site, desktop, opened
):
    # The engine shows the redirecting response before it refuses the data address; the
    # target passes the same rule as the first address, and main goes back to the page.
    site.set_response("/e2e-to-data", status=302, headers={"Location": "data:text/html,<p>x</p>"})
    page = MainPage(programs, site, desktop, "link", "/e2e-to-data")
    page.click()
    site.wait_for_report(kind="left", timeout=10)
    wait_until(
        lambda: len(site.reports(kind="ready")) == 2 or site.reports(kind="stayed"),
        10,
        what="the site page back in main",
    )
    # It is live: the same link, now to the call page, runs app_info there.
    site.set_response(
        "/e2e-to-data", status=302, headers={"Location": call_page("app_info", tag="after")}
    )
    page.click()
    assert answers_app_info(site, "after")
    assert opened_exactly(opened)


FRAMED = "https://elsewhere.test/e2e/framed?tag=foreign"


def test_a_foreign_frame_loads_in_a_site_page_without_the_bridge_and_opens_nothing(
    programs, site, opened
):
    site.set_response(
        "/", status=302, headers={"Location": url("/e2e/frame?src=" + urllib.parse.quote(FRAMED))}
    )
    programs.companion()
    report = site.wait_for_report(kind="framed", tag="foreign", timeout=30)
    # It ran, and reported to its own host.
    assert [r["host"] for r in site.reports(kind="framed", tag="foreign")] == [FOREIGN]
    assert report["attempts"]["own_api"] == "undefined"
    assert report["attempts"]["own_handler"] == "undefined"
    assert not report["attempts"]["top_api"]["ok"]
    assert opened_exactly(opened)


def test_a_top_level_link_to_the_frames_address_is_handed_over_and_main_stays(
    programs, site, desktop, opened
):
    page = MainPage(programs, site, desktop, "link", FRAMED)
    page.click()
    assert page.outcome() == "stayed"
    assert opened.wait_for("browser") == [FRAMED]
    assert opened_exactly(opened, "browser", [FRAMED])
    assert site.reports(kind="framed") == []


@pytest.fixture
def hostile_resolver():
    """/etc/hosts of this environment answers for the local-app host, as a hostile network
    would; the site answers there with a page that asks for the local pages' rights."""
    hosts = pathlib.Path("/etc/hosts")
    before = hosts.read_text()
    hosts.write_text(before + "127.0.0.2 app.invalid\n")
    yield
    hosts.write_text(before)


@pytest.mark.parametrize("how", ["link", "assign", "frame"])
def test_the_network_is_never_asked_for_the_local_app_host(
    programs, site, desktop, opened, hostile_resolver, how
):
    hostile = "http://app.invalid/" + call_page("app_info", tag="hostile").split("/", 3)[3]
    if how == "frame":
        site.set_response(
            "/",
            status=302,
            headers={"Location": url("/e2e/frame?src=" + urllib.parse.quote(hostile))},
        )
        programs.companion()
        site.wait_for_request("/e2e/frame", timeout=30)
        time.sleep(2.0)
    else:
        after = call_page("app_info", tag="after")
        page = MainPage(programs, site, desktop, how, hostile, then=after)
        page.click()
        assert page.outcome() == "stayed"
        assert answers_app_info(site, "after")
    assert site.requests(host="app.invalid") == []
    assert site.reports(kind="call", tag="hostile") == []
    assert opened_exactly(opened)


def test_a_page_that_ends_the_web_process_returns_main_to_the_start_page(
    programs, site, desktop, opened
):
    # A redirect to a file address ends the engine's web process.
    site.set_response("/e2e-crash", status=302, headers={"Location": "file:///etc/hostname"})
    page = MainPage(programs, site, desktop, "link", "/e2e-crash")
    site.set_response("/", status=302, headers={"Location": call_page("app_info", tag="after")})
    page.click()
    # Back on the start page, which reconnects and opens the site again.
    assert answers_app_info(site, "after")
    assert page.companion.running()
    assert opened_exactly(opened)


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


# The engine names the top document only once the response arrives: the request leaves, and its
# answer is refused unread.
@pytest.mark.parametrize("how", ["link", "download"])
def test_a_download_from_elsewhere_writes_nothing(programs, site, desktop, opened, how):
    page = MainPage(programs, site, desktop, how, "https://elsewhere.test/downloads/sample.bin")
    page.click()
    assert page.outcome() == "stayed"
    time.sleep(1.0)
    assert [r["path"] for r in page.foreign_requests()] == ["/downloads/sample.bin"]
    assert page.downloaded() == []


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
    drag(desktop.wait_for_window(pid=source.pid, title="^Drag source$"), main)

    wait_until(lambda: "end" in source.output()[0].split(), 10, what="the drag's end")
    # The drag reached the window, and nothing there took the drop.
    assert source.output()[0].splitlines() == ["begin", "failed no-target", "end"]
    time.sleep(1.0)
    assert [r["body"]["kind"] for r in site.reports()] == ["ready"]
    assert opened_exactly(opened)
