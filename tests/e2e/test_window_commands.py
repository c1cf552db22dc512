"""The window commands and app_info, called by a site page in "main": they act on the page's own
window only, whatever the page sends."""

import json
import urllib.parse

import pytest

from harness.site import call_page, url
from harness.waiting import wait_until

# A site page that runs one command of its list per click and reports each answer; "doc" tells
# its documents apart, so a test sees whether the page was kept.
STEPS_PAGE = """<!doctype html>
<meta charset="utf-8">
<title>Steps</title>
<style>html, body { margin: 0; height: 100%; } #next { position: fixed; inset: 0; }</style>
<button id="next">Next</button>
<script>
const steps = JSON.parse(new URLSearchParams(location.search).get("steps"));
const doc = String(performance.timeOrigin) + Math.random();
let index = 0;
const report = (body) => fetch("/__report", {
  method: "POST", headers: { "Content-Type": "application/json" },
  body: JSON.stringify({ ...body, doc }),
});
document.getElementById("next").addEventListener("click", async () => {
  if (index >= steps.length) return;
  const [cmd, args] = steps[index];
  index += 1;
  const step = index;
  try {
    const value = await window.__BRIDGE__.core.invoke(cmd, args);
    await report({ kind: "step", step, cmd, ok: true, value: value === undefined ? null : value });
  } catch (error) {
    await report({ kind: "step", step, cmd, ok: false, error: String(error) });
  }
});
report({ kind: "ready" });
</script>
"""


class StepsPage:
    """The steps page open in the main window of a running companion."""

    def __init__(self, programs, site, desktop, steps):
        site.set_response("/e2e-steps", body=STEPS_PAGE, headers={"Content-Type": "text/html"})
        address = url("/e2e-steps?" + urllib.parse.urlencode({"steps": json.dumps(steps)}))
        site.set_response("/", status=302, headers={"Location": address})
        self.site, self.desktop = site, desktop
        self.companion = programs.companion()
        self.doc = site.wait_for_report(kind="ready", timeout=30)["doc"]
        self.taken = 0

    def window(self):
        """The main window as the window manager sees it now."""
        return wait_until(
            lambda: next(
                (w for w in self.desktop.windows(pid=self.companion.pid) if w.title == "Tindleway"),
                None,
            ),
            10,
            what="the main window",
        )

    def step(self):
        """Clicks the page, and returns the report of the command that click ran."""
        window = self.window()
        self.desktop.click(window, window.width // 2, window.height // 2)
        self.taken += 1
        found = wait_until(
            lambda: [
                r["body"] for r in self.site.reports(kind="step") if r["body"]["step"] == self.taken
            ],
            10,
            what=f"step {self.taken}",
        )
        assert found[0]["doc"] == self.doc, "the page was loaded anew"
        return found[0]


def answered(report, value=None):
    return report["ok"] and report["value"] == value


def test_app_info_answers_version_site_and_no_start(programs, site):
    second = call_page("app_info", tag="second")
    site.set_response("/", status=302, headers={"Location": call_page("app_info", next=second)})
    programs.companion()
    first = site.wait_for_report(kind="call", timeout=30)
    assert first["value"] == {"version": "0.1.1", "site": "https://tindleway.test", "start": None}
    assert list(first["value"]) == ["version", "site", "start"]
    assert site.wait_for_report(kind="call", tag="second")["value"]["start"] is None


def test_toggle_maximize_maximizes_then_restores_the_calling_window(programs, site, desktop):
    page = StepsPage(programs, site, desktop, [["win_toggle_maximize", {}]] * 2)
    before = page.window()
    assert not before.maximized

    assert answered(page.step())
    wait_until(lambda: page.window().maximized, 5, what="a maximized main window")

    assert answered(page.step())
    wait_until(lambda: not page.window().maximized, 5, what="a restored main window")
    assert (page.window().width, page.window().height) == (before.width, before.height)


def test_pin_answers_true_only_when_pinning(programs, site, desktop):
    page = StepsPage(
        programs, site, desktop, [["win_pin", {"on": True}], ["win_pin", {"on": False}]]
    )
    assert answered(page.step(), True)
    wait_until(lambda: page.window().above, 5, what="main kept above")
    assert answered(page.step(), False)
    wait_until(lambda: not page.window().above, 5, what="main no longer above")


@pytest.mark.parametrize(
    "args, error",
    [
        (
            {"on": 1},
            "invalid args `on` for command `win_pin`: "
            "invalid type: integer `1`, expected a boolean",
        ),
        (
            {"on": "true"},
            "invalid args `on` for command `win_pin`: "
            'invalid type: string "true", expected a boolean',
        ),
        ({}, "invalid args `on` for command `win_pin`: command win_pin missing required key on"),
    ],
)
def test_pin_with_a_bad_argument_changes_nothing(programs, site, desktop, args, error):
    page = StepsPage(programs, site, desktop, [["win_pin", args]])
    report = page.step()
    assert (report["ok"], report["error"]) == (False, error)
    assert not page.window().above


def test_minimize_acts_on_the_calling_window_whatever_the_page_names(programs, site, desktop):
    page = StepsPage(
        programs, site, desktop, [["win_minimize", {"window": "toasts", "label": "chat"}]]
    )
    assert answered(page.step())
    wait_until(lambda: page.window().minimized, 5, what="a minimized main window")


def test_close_hides_main_and_a_later_launch_shows_the_same_page(programs, site, desktop):
    page = StepsPage(programs, site, desktop, [["win_close", {}], ["app_info", {}]])
    assert answered(page.step())
    wait_until(lambda: not page.window().mapped, 5, what="a hidden main window")
    assert page.companion.running()

    again = programs.companion(home=page.companion.home)
    assert again.wait(timeout=10) == 0
    wait_until(lambda: page.window().mapped, 5, what="main shown again")
    # The same document answers the next click: the page was kept while hidden.
    assert page.step()["value"]["version"] == "0.1.1"
    assert len(site.requests("/e2e-steps")) == 1


@pytest.mark.parametrize(
    "command, args",
    [
        ("plugin:window|set_position", {"label": "main", "value": {"Physical": {"x": 0, "y": 0}}}),
        (
            "plugin:window|set_size",
            {"label": "main", "value": {"Physical": {"width": 10, "height": 10}}},
        ),
    ],
)
def test_a_site_page_can_neither_move_nor_resize_a_window(programs, site, desktop, command, args):
    page = StepsPage(programs, site, desktop, [[command, args]])
    before = page.window()
    report = page.step()
    assert (report["ok"], report["error"]) == (False, f"Command {command} not allowed by ACL")
    after = page.window()
    assert (after.x, after.y, after.width, after.height) == (
        before.x,
        before.y,
        before.width,
        before.height,
    )
