"""open_chat_window from the site's pages: the "chat" window it makes or brings forward, what
the chat page is told, how the window closes, and what its pages may load and open."""

import subprocess
import time
import urllib.parse

import pytest

from harness.site import call_page, listen_page, url
from harness.waiting import wait_until

TITLE = "Friends & Chat"


def site_path(address):
    return address.removeprefix("https://tindleway.test")


def hand_over(programs, first, link):
    second = programs.companion(link, home=first.home)
    assert second.wait(timeout=10) == 0


def chat_windows(desktop, process):
    return desktop.windows(pid=process.pid, title=TITLE)


def chat_window(desktop, process, mapped=True, timeout=15.0):
    return desktop.wait_for_window(pid=process.pid, title=TITLE, mapped=mapped, timeout=timeout)


def call_in_main(programs, companion, site, args, tag):
    """Calls open_chat_window from main again: a link moves main to the call page."""
    after = listen_page("tindleway://open", tag=tag)
    page = call_page("open_chat_window", args, tag=tag, next=after)
    hand_over(programs, companion, "tindleway://open" + site_path(page))
    return site.wait_for_report(kind="call", tag=tag)


def start_with_chat(programs, site, args):
    """A companion whose main window has called open_chat_window once, then listens."""
    first = call_page(
        "open_chat_window", args, tag="first", next=listen_page("tindleway://open", tag="main")
    )
    site.set_response("/", status=302, headers={"Location": first})
    companion = programs.companion()
    report = site.wait_for_report(kind="call", tag="first", timeout=30)
    assert (report["ok"], report["value"]) == (True, None)
    return companion


def chat_requests(site):
    return site.requests("/app/chat")


def test_the_chat_window_opens_at_the_conversation_with_the_programs_user_agent(
    programs, site, desktop
):
    companion = start_with_chat(programs, site, {"c": "abc"})
    window = chat_window(desktop, companion)
    chat = site.wait_for_report(kind="chat")
    assert (chat["in"], chat["conversation"]) == ("window", "abc")
    first = chat_requests(site)[0]
    assert first["path"] == "/app/chat?in=window&c=abc"
    assert "TindlewayApp/0.1.1" in first["user_agent"]
    assert (window.width, window.height) == (420, 680)
    assert not window.decorated
    assert not window.skips_taskbar and not window.above


def test_a_second_call_brings_the_window_forward_and_tells_the_page(programs, site, desktop):
    companion = start_with_chat(programs, site, {"c": "abc"})
    window = chat_window(desktop, companion)
    site.wait_for_report(kind="chat")
    subprocess.run(["xdotool", "windowminimize", "--sync", str(window.id)], check=True)

    report = call_in_main(programs, companion, site, {"c": "xyz"}, "second")
    assert (report["ok"], report["value"]) == (True, None)
    assert site.wait_for_report(kind="chat-open")["payload"] == "xyz"

    def forward():
        current = chat_windows(desktop, companion)[0]
        return current.mapped and not current.minimized and desktop.active_window_id() == current.id

    wait_until(forward, 5, what="the chat window, shown and focused")
    assert len(chat_windows(desktop, companion)) == 1
    assert [r["path"] for r in chat_requests(site)] == ["/app/chat?in=window&c=abc"]


@pytest.mark.parametrize("unusable", ["a" * 41, "a.b", "", "a b", "caf\u00e9"])
def test_an_unusable_id_opens_or_raises_the_window_without_one(programs, site, desktop, unusable):
    companion = start_with_chat(programs, site, {"c": unusable})
    chat_window(desktop, companion)
    chat = site.wait_for_report(kind="chat")
    assert chat["conversation"] is None
    assert chat_requests(site)[0]["path"] == "/app/chat?in=window"

    report = call_in_main(programs, companion, site, {"c": unusable}, "again")
    assert (report["ok"], report["value"]) == (True, None)
    time.sleep(1.0)
    assert site.reports(kind="chat-open") == []


def test_an_id_of_the_wrong_type_is_refused(programs, site, desktop):
    page = call_page("open_chat_window", {"c": 5}, tag="t")
    site.set_response("/", status=302, headers={"Location": page})
    companion = programs.companion()
    report = site.wait_for_report(kind="call", tag="t", timeout=30)
    assert report["ok"] is False and report["error_type"] == "string"
    assert report["error"].startswith("invalid args `c` for command `open_chat_window`")
    time.sleep(1.0)
    assert chat_windows(desktop, companion) == []


def test_two_calls_at_once_leave_one_window_and_both_answer_null(programs, site, desktop):
    query = {"cmd": "open_chat_window", "args": "{}", "times": 2, "tag": "both"}
    page = url("/e2e/calls?" + urllib.parse.urlencode(query))
    site.set_response("/", status=302, headers={"Location": page})
    companion = programs.companion()
    report = site.wait_for_report(kind="calls", tag="both", timeout=30)
    assert [(r["ok"], r["value"]) for r in report["results"]] == [(True, None), (True, None)]
    chat_window(desktop, companion)
    time.sleep(1.0)
    assert len(chat_windows(desktop, companion)) == 1
    assert len(chat_requests(site)) == 1


def test_a_close_request_destroys_the_window_and_the_next_call_makes_it_anew(
    programs, site, desktop
):
    companion = start_with_chat(programs, site, {"c": "abc"})
    window = chat_window(desktop, companion)
    site.wait_for_report(kind="chat")
    subprocess.run(["wmctrl", "-i", "-c", hex(window.id)], check=True)
    wait_until(lambda: chat_windows(desktop, companion) == [], 5, what="the chat window gone")
    assert companion.running()

    call_in_main(programs, companion, site, {}, "anew")
    chat_window(desktop, companion)
    wait_until(lambda: len(chat_requests(site)) == 2, 10, what="the chat page loaded anew")
    assert chat_requests(site)[1]["path"] == "/app/chat?in=window"


def test_win_close_only_hides_the_window_and_the_next_call_shows_its_page_again(
    programs, site, desktop
):
    # The chat page hides its own window.
    hide = call_page("win_close", tag="hide")
    site.set_response("/app/chat", status=302, headers={"Location": hide})
    companion = start_with_chat(programs, site, {})
    report = site.wait_for_report(kind="call", tag="hide")
    assert (report["ok"], report["value"]) == (True, None)
    chat_window(desktop, companion, mapped=False)

    call_in_main(programs, companion, site, {"c": "abc"}, "show")
    window = chat_window(desktop, companion)
    assert window.mapped
    time.sleep(1.0)
    assert len(chat_requests(site)) == 1
    assert len(site.reports(kind="call", tag="hide")) == 1


# A chat page covered by one link to "to", in a new window when "blank" is set; it reports
# "ready", and "left" when it is unloaded.
LINK_PAGE = """<!doctype html>
<meta charset="utf-8">
<title>Friends & Chat</title>
<style>
html, body { margin: 0; height: 100%; }
a { display: block; position: fixed; inset: 0; }
</style>
<script>
const query = new URLSearchParams(location.search);
const report = (kind) => fetch("/__report", {
  method: "POST", headers: { "Content-Type": "application/json" }, keepalive: true,
  body: JSON.stringify({ kind }),
});
addEventListener("pagehide", () => navigator.sendBeacon(
  "/__report", new Blob([JSON.stringify({ kind: "left" })], { type: "application/json" })));
addEventListener("DOMContentLoaded", () => {
  const link = document.createElement("a");
  link.href = query.get("to");
  if (query.get("blank")) link.target = "_blank";
  link.textContent = link.href;
  document.body.append(link);
  report("ready");
});
</script>
"""


def chat_with_link(programs, site, desktop, to, blank):
    query = {"to": to, **({"blank": "1"} if blank else {})}
    site.set_response("/e2e-chat-link", body=LINK_PAGE, headers={"Content-Type": "text/html"})
    page = url("/e2e-chat-link?" + urllib.parse.urlencode(query))
    site.set_response("/app/chat", status=302, headers={"Location": page})
    companion = start_with_chat(programs, site, {})
    site.wait_for_report(kind="listening", tag="main", timeout=15)
    site.wait_for_report(kind="ready")
    window = chat_window(desktop, companion)
    desktop.click(window, window.width // 2, window.height // 2)
    return companion


def test_a_same_site_link_for_a_new_window_goes_to_main_as_its_path(
    programs, site, desktop, opened
):
    companion = chat_with_link(programs, site, desktop, "/help?from=chat#top", blank=True)
    event = site.wait_for_report(kind="event", tag="main")
    assert (event["event"], event["payload"]) == ("tindleway://open", "/help?from=chat")
    time.sleep(1.0)
    assert site.reports(kind="left") == []
    assert len(chat_windows(desktop, companion)) == 1
    assert opened.all() == {"browser": [], "mail": [], "launcher": []}


@pytest.mark.parametrize("blank", [False, True])
def test_a_foreign_link_goes_to_the_browser_and_the_chat_stays(
    programs, site, desktop, opened, blank
):
    companion = chat_with_link(programs, site, desktop, "https://elsewhere.test/x", blank=blank)
    assert opened.wait_for("browser") == ["https://elsewhere.test/x"]
    time.sleep(1.0)
    assert site.reports(kind="left") == []
    # A link in place is judged when its response arrives, the first moment the engine names
    # the top document: the request leaves, its answer is refused unread. One for a new
    # window is refused before any request.
    assert [r["path"] for r in site.requests(host="elsewhere.test")] == ([] if blank else ["/x"])
    assert len(chat_windows(desktop, companion)) == 1


def test_a_local_page_is_refused_in_the_chat_window(programs, site, desktop, opened):
    chat_with_link(programs, site, desktop, "app://localhost/index.html", blank=False)
    time.sleep(1.5)
    assert site.reports(kind="left") == []
    assert opened.all() == {"browser": [], "mail": [], "launcher": []}
