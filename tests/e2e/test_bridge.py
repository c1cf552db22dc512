"""The command bridge end to end: which page in which window may call what, what embedded frames
and new windows get, answers for a document that has gone, and messages the page API never sends.

The pages run in the bridge probe: the real framework, the program's description, access table
and dispatcher, in windows with the program's labels and without navigation rules, so any page
can be put in any window. A command that is admitted but not carried out yet answers
"Command {} not found"; tests that need its own answer skip until it is."""

import json
import time
import urllib.parse

import pytest

from harness.programs import BIN_DIR
from harness.site import call_page, url
from harness.waiting import wait_until

APP_COMMANDS = [
    "app_info",
    "begin_browser_sign_in",
    "check_update",
    "epic_game_launch",
    "game_apps",
    "get_autostart",
    "install_update",
    "notify",
    "open_chat_window",
    "open_external",
    "open_in_main",
    "play",
    "set_autostart",
    "steam_game_installed",
    "take_crash_report",
    "take_sign_in",
    "toast",
    "toast_open",
    "toast_size",
    "toast_take",
    "win_close",
    "win_minimize",
    "win_pin",
    "win_toggle_maximize",
]
FRAMEWORK_COMMANDS = [
    "plugin:event|listen",
    "plugin:event|unlisten",
    "plugin:window|internal_toggle_maximize",
    "plugin:window|is_focused",
    "plugin:window|is_maximized",
    "plugin:window|is_visible",
    "plugin:window|start_dragging",
]
# Names no rule grants: near misses of real names, other namespaces, plugin commands.
UNGRANTED = [
    "no_such_command",
    "App_info",
    "app_info ",
    "appinfo",
    "plugin:notification|notify",
    "plugin:updater|check",
    "plugin:opener|open_url",
    "plugin:window|close",
    "plugin:window|minimize",
]
TOASTS_COMMANDS = [
    "toast_open",
    "toast_size",
    "toast_take",
    "plugin:event|listen",
    "plugin:event|unlisten",
]
# Admitted to site and local pages in "main" and "chat", and harmless to run from a test page: no
# window closes or moves, nothing opens. With {} as arguments the others fail at their arguments.
HARMLESS_SITE_COMMANDS = [
    "app_info",
    "check_update",
    "epic_game_launch",
    "game_apps",
    "get_autostart",
    "install_update",
    "notify",
    "open_external",
    "open_in_main",
    "play",
    "set_autostart",
    "steam_game_installed",
    "take_crash_report",
    "take_sign_in",
    "toast",
    "win_pin",
    "plugin:event|listen",
    "plugin:event|unlisten",
    "plugin:window|is_focused",
    "plugin:window|is_maximized",
    "plugin:window|is_visible",
]
# What site and local pages in "main" and "chat" are granted: all but the pop-up page's own.
SITE_COMMANDS = (set(APP_COMMANDS) - {"toast_open", "toast_size", "toast_take"}) | set(
    FRAMEWORK_COMMANDS
)
EVERY_NAME = APP_COMMANDS + FRAMEWORK_COMMANDS + UNGRANTED
SITE = "https://tindleway.test"
LOCAL = "app://localhost"


def refused(command):
    return f"Command {command} not allowed by ACL"


def not_found(command):
    return f"Command {command} not found"


def local_page(page, **query):
    return f"{LOCAL}/{page}?" + urllib.parse.urlencode(query, doseq=True)


def calls_page(commands, args=None, tag=None, times=1, base="https://tindleway.test"):
    query = {"cmd": commands, "args": json.dumps(args or {}), "times": times}
    if tag is not None:
        query["tag"] = tag
    return f"{base}/e2e/calls?" + urllib.parse.urlencode(query, doseq=True)


@pytest.fixture
def probe(programs):
    """Starts the bridge probe with windows given as (label, address) pairs."""

    def start(*windows, delay_ms=0):
        argv = [BIN_DIR / "bridge_probe"]
        if delay_ms:
            argv += ["--delay-ms", str(delay_ms)]
        argv += [f"{label}={address}" for label, address in windows]
        return programs.start(argv)

    return start


def results_by_command(report):
    found = {}
    for result in report["results"]:
        found.setdefault(result["cmd"], []).append(result)
    return found


def minimized(desktop, process, label):
    return any(window.minimized for window in desktop.windows(pid=process.pid, title=f"^{label}$"))


def skip_unless_carried_out(outcome, command):
    """Admission is proven by now; skips what needs the command's own answer while it has none."""
    assert outcome.get("error") != refused(command)
    if outcome.get("error") == not_found(command):
        pytest.skip(f"{command} is admitted but not carried out yet")


# --- admission by window and origin --------------------------------------------------------------


@pytest.mark.parametrize("host", ["tindleway.test", "www.tindleway.test"])
def test_site_page_in_main_may_call_app_info(probe, site, host):
    probe(("main", call_page("app_info", tag="info", host=host)))
    outcome = site.wait_for_report(kind="call", tag="info")
    assert outcome["page"].startswith(f"https://{host}/")
    skip_unless_carried_out(outcome, "app_info")
    assert outcome["ok"], outcome
    assert list(outcome["value"]) == ["version", "site", "start"]
    assert outcome["value"]["version"] == "0.1.1"


def page_calling(origin, commands, tag):
    if origin == LOCAL:
        return local_page("calls.html", cmd=commands, args="{}", tag=tag)
    return calls_page(commands, tag=tag, base=origin)


@pytest.mark.parametrize(
    "label, origin, granted",
    [
        ("main", SITE, SITE_COMMANDS),
        ("chat", "https://www.tindleway.test", SITE_COMMANDS),
        ("main", LOCAL, SITE_COMMANDS),
        ("chat", LOCAL, SITE_COMMANDS),
        ("toasts", LOCAL, set(TOASTS_COMMANDS)),
        ("toasts", SITE, set()),
        ("popup", LOCAL, set()),
        ("popup", SITE, set()),
        ("main", "http://tindleway.test", set()),
        ("chat", "http://www.tindleway.test", set()),
        ("main", "https://dl.tindleway.test", set()),
        ("main", "https://elsewhere.test", set()),
        ("chat", "https://elsewhere.test", set()),
    ],
)
def test_a_call_is_admitted_only_by_a_rule_for_its_window_and_origin(
    probe, site, label, origin, granted
):
    # Granted commands that would close, move or open windows are left out; the rest run with {}.
    commands = [
        name for name in EVERY_NAME if name not in granted or name in HARMLESS_SITE_COMMANDS
    ]
    if granted == set(TOASTS_COMMANDS):
        commands = EVERY_NAME
    probe((label, page_calling(origin, commands, tag="admission")))
    report = site.wait_for_report(kind="calls", tag="admission")
    assert report["bridge"], "the page API is in every top-level page"
    outcomes = {result["cmd"]: result for result in report["results"]}
    assert sorted(outcomes) == sorted(commands)
    wrongly = {
        name: outcome.get("error")
        for name, outcome in outcomes.items()
        if (outcome.get("error") != refused(name)) != (name in granted)
    }
    assert wrongly == {}
    assert all(outcomes[name]["error_type"] == "string" for name in commands if name not in granted)
    if "plugin:window|is_visible" in granted:
        assert outcomes["plugin:window|is_visible"] == {
            "cmd": "plugin:window|is_visible",
            "ok": True,
            "value": True,
        }


def test_local_page_in_main_may_minimize_its_window(probe, site, desktop):
    process = probe(("main", local_page("call.html", cmd="win_minimize", tag="min")))
    outcome = site.wait_for_report(kind="call", tag="min")
    skip_unless_carried_out(outcome, "win_minimize")
    assert outcome["ok"] and outcome["value"] is None
    wait_until(lambda: minimized(desktop, process, "main"), what="main minimized")


def test_local_page_in_toasts_may_listen_to_events(probe, site):
    probe(("toasts", local_page("listen.html", event="tindleway://toast", tag="toasts")))
    assert site.wait_for_report(kind="listening", tag="toasts")["bridge"]


# --- argument errors, after admission ------------------------------------------------------------


@pytest.mark.parametrize(
    "command, args, error",
    [
        (
            "open_external",
            {},
            "invalid args `url` for command `open_external`: "
            "command open_external missing required key url",
        ),
        (
            "steam_game_installed",
            {"app": -1},
            "invalid args `app` for command `steam_game_installed`: ",
        ),
        (
            "steam_game_installed",
            {"app": 4294967296},
            "invalid args `app` for command `steam_game_installed`: ",
        ),
        (
            "steam_game_installed",
            {"app": 1.5},
            "invalid args `app` for command `steam_game_installed`: ",
        ),
        ("win_pin", {"on": 1}, "invalid args `on` for command `win_pin`: "),
        ("open_chat_window", {"c": 5}, "invalid args `c` for command `open_chat_window`: "),
        ("toast", {"toast": {"title": 5}}, "invalid args `toast` for command `toast`: "),
    ],
)
def test_argument_errors_are_answered_after_admission(probe, site, command, args, error):
    probe(("main", call_page(command, args, tag="args")))
    outcome = site.wait_for_report(kind="call", tag="args")
    skip_unless_carried_out(outcome, command)
    assert not outcome["ok"] and outcome["error_type"] == "string"
    assert outcome["error"].startswith(error)
    if error.endswith("url"):
        assert outcome["error"] == error


def test_window_commands_act_on_the_calling_window(probe, site, desktop):
    process = probe(
        ("main", url("/e2e/listen?tag=main")),
        ("chat", call_page("win_minimize", {"window": "main"}, tag="chat")),
    )
    site.wait_for_report(kind="listening", tag="main")
    outcome = site.wait_for_report(kind="call", tag="chat")
    skip_unless_carried_out(outcome, "win_minimize")
    assert outcome["ok"]
    wait_until(lambda: minimized(desktop, process, "chat"), what="chat minimized")
    assert not minimized(desktop, process, "main")


# --- frames and new windows ----------------------------------------------------------------------


def framed_page(origin, tag):
    if origin == LOCAL:
        return local_page("framed.html", tag=tag)
    return f"{origin}/e2e/framed?tag={tag}"


@pytest.mark.parametrize(
    "top, frame",
    [
        (SITE, "https://elsewhere.test"),
        (SITE, "https://www.tindleway.test"),
        (SITE, "https://dl.tindleway.test"),
        (SITE, LOCAL),
        ("https://elsewhere.test", SITE),
    ],
)
def test_a_cross_origin_frame_cannot_reach_the_bridge(probe, site, top, frame):
    probe(("main", f"{top}/e2e/frame?src=" + urllib.parse.quote(framed_page(frame, "framed"))))
    report = site.wait_for_report(kind="framed", tag="framed")
    attempts = report["attempts"]
    assert not report["bridge"]
    assert attempts["own_api"] == "undefined"
    assert attempts["own_handler"] == "undefined"
    for name in ("parent_api", "top_api", "parent_event", "handler_post"):
        assert not attempts[name]["ok"], (name, attempts[name])
    assert "SecurityError" in attempts["parent_api"]["error"]


def test_a_same_origin_frame_calls_as_its_top_document(probe, site):
    # The control for the test above: the attempts succeed where the origin is the same.
    probe(("main", f"{SITE}/e2e/frame?src=" + urllib.parse.quote(framed_page(SITE, "same"))))
    attempts = site.wait_for_report(kind="framed", tag="same")["attempts"]
    assert attempts["own_api"] == "undefined"
    assert attempts["parent_api"].get("error") != refused("app_info")
    assert attempts["parent_api"]["ok"] or attempts["parent_api"]["error"] == not_found("app_info")


def test_a_site_page_may_take_main_to_a_local_page_which_has_the_bridge(probe, site):
    local = local_page("call.html", cmd="toast_take", tag="local")
    probe(("main", call_page("app_info", tag="site", next=local)))
    site.wait_for_report(kind="call", tag="site")
    outcome = site.wait_for_report(kind="call", tag="local")
    assert outcome["page"].startswith(LOCAL + "/") and outcome["bridge"]
    assert outcome["error"] == refused("toast_take")


def test_a_page_never_gets_a_new_window(probe, site, desktop):
    popup = call_page("app_info", tag="popup")
    process = probe(("main", url("/e2e/new-window?url=" + urllib.parse.quote(popup))))
    site.wait_for_report(kind="new-window-ready")
    window = desktop.wait_for_window(pid=process.pid, title="main")
    desktop.click(window, window.width // 2, window.height // 4)
    assert site.wait_for_report(kind="new-window")["opened"] is None
    desktop.click(window, window.width // 2, window.height * 3 // 4)
    time.sleep(2)
    assert site.reports(tag="popup") == []
    assert [w.title for w in desktop.windows(pid=process.pid) if w.mapped] == ["main"]


# --- answers --------------------------------------------------------------------------------------


def test_an_answer_for_a_document_that_has_gone_is_dropped(probe, site):
    # Both documents number their calls from 1; a leaked answer would settle the second one's call.
    second = call_page("win_pin", {"on": "yes"}, tag="second")
    leaving = url("/e2e/leave?" + urllib.parse.urlencode({"cmd": "app_info", "next": second}))
    process = probe(("main", leaving), delay_ms=1500)
    site.wait_for_report(kind="leaving")
    outcome = site.wait_for_report(kind="call", tag="second")
    assert not outcome["ok"] and "win_pin" in outcome["error"], outcome
    assert process.running()


def test_many_concurrent_calls_are_each_answered_once_to_their_own_caller(probe, site):
    commands = ["app_info", "toast_take", "no_such_command", "plugin:window|is_visible"]
    probe(("main", calls_page(commands, tag="many", times=100)))
    results = results_by_command(site.wait_for_report(kind="calls", tag="many", timeout=30))
    assert {name: len(outcomes) for name, outcomes in results.items()} == dict.fromkeys(
        commands, 100
    )
    for name in ("toast_take", "no_such_command"):
        assert {outcome["error"] for outcome in results[name]} == {refused(name)}
    assert {outcome["value"] for outcome in results["plugin:window|is_visible"]} == {True}
    info = {json.dumps(outcome, sort_keys=True) for outcome in results["app_info"]}
    assert len(info) == 1 and refused("app_info") not in next(iter(info))


def test_messages_the_page_api_never_sends_are_refused(probe, site):
    process = probe(("main", url("/e2e/malformed?tag=bad")))
    report = site.wait_for_report(kind="malformed", tag="bad", timeout=30)
    # The relay refuses a message too long for the program before it is sent.
    assert report["answers"].pop("huge") == "refused unsent"
    answers = {name: json.loads(text) for name, text in report["answers"].items()}
    unreadable = [
        "not_json",
        "array",
        "no_id",
        "text_id",
        "negative_id",
        "fractional_id",
        "binary",
        "object",
        "nothing",
    ]
    for name in unreadable:
        assert answers[name]["id"] is None and not answers[name]["ok"], name
        assert answers[name]["error"].startswith("malformed bridge message"), name
    for name, number in [
        ("no_command", 900002),
        ("empty_command", 900003),
        ("number_command", 900004),
    ]:
        assert answers[name] == {
            "id": number,
            "ok": False,
            "error": "malformed bridge message: no command name",
        }
    assert not report["unsendable"]["ok"] and report["unsendable"]["error_type"] == "string"
    assert report["after"].get("error") != refused("app_info")
    assert answers["lone_surrogate"] == {
        "id": 900005,
        "ok": False,
        "error": refused("app_info\ufffd"),
    }
    # Calls the page API sends are answered, whatever their texts hold.
    assert report["huge_args"] == {"ok": False, "error": "malformed bridge message: too large"}
    assert report["lone_surrogate_args"]["error"].startswith(
        (not_found("win_pin"), "invalid args `on` for command `win_pin`")
    )
    assert process.running()


def test_a_page_cannot_claim_another_address(probe, site):
    probe(("main", "https://elsewhere.test/e2e/forge?tag=forge"))
    report = site.wait_for_report(kind="forge", tag="forge")
    assert report["handler"] == "undefined"
    assert json.loads(report["answer"]) == {"id": 900001, "ok": False, "error": refused("app_info")}
