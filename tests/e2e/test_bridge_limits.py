"""Bounds of the bridge against a hostile site page in "main": messages nested far too deep, huge
event names and endless listeners are refused with a clear error, and the program survives them,
still answers app_info, answers 20,000 concurrent calls and gives its memory back."""

import json

from harness.site import url
from harness.waiting import wait_until

MAX_EVENT_NAME_BYTES = 256
MAX_LISTENERS_PER_DOCUMENT = 1024
HALF_A_GIGABYTE = 512 * 1024 * 1024


def resident_bytes(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    raise AssertionError("no VmRSS")


def attack_from_main(programs, site, attack, **query):
    """Starts the companion with the hostile page in "main"; its report and the process."""
    extra = "".join(f"&{key}={value}" for key, value in query.items())
    site.set_response(
        "/", status=302, headers={"Location": url(f"/e2e/hostile?attack={attack}{extra}&tag=h")}
    )
    process = programs.companion()
    report = site.wait_for_report(kind="hostile", tag="h", timeout=120)
    return report, process


def assert_survived(report, process):
    assert process.running()
    assert report["after"]["ok"], report["after"]
    assert report["after"]["value"]["version"] == "0.1.1"
    # 20,000 concurrent calls after the attack, each answered as the first one was.
    assert report["concurrent"] == {"calls": 20000, "answers": [report["after"]]}
    wait_until(lambda: resident_bytes(process.pid) < HALF_A_GIGABYTE, timeout=20)


def test_a_message_nested_far_too_deep_is_refused_as_malformed(programs, site):
    report, process = attack_from_main(programs, site, "deep")
    answers = {name: json.loads(text) for name, text in report["outcome"].items()}
    assert answers == {
        "arrays": {
            "id": 900101,
            "ok": False,
            "error": "malformed bridge message: nested too deeply",
        },
        "objects": {
            "id": 900102,
            "ok": False,
            "error": "malformed bridge message: nested too deeply",
        },
    }
    assert_survived(report, process)


def test_huge_and_ill_formed_event_names_are_refused(programs, site):
    report, process = attack_from_main(programs, site, "names")
    outcome = report["outcome"]
    too_long = f"invalid event name: {4 << 20} bytes, at most {MAX_EVENT_NAME_BYTES}"
    assert outcome["huge"] == [{"ok": False, "error": too_long, "error_type": "string"}]
    assert outcome["unlisten_huge"]["error"] == too_long
    assert outcome["longest"] == {"ok": True, "value": 2}
    assert outcome["too_long"]["error"] == (
        f"invalid event name: {MAX_EVENT_NAME_BYTES + 1} bytes, at most {MAX_EVENT_NAME_BYTES}"
    )
    assert outcome["spaced"]["error"] == "invalid event name `a b`"
    assert_survived(report, process)


def test_a_document_holds_a_bounded_number_of_listeners(programs, site):
    bound = MAX_LISTENERS_PER_DOCUMENT
    report, process = attack_from_main(programs, site, "listeners", bound=bound)
    outcome = report["outcome"]
    refusal = {
        "ok": False,
        "error": f"too many event listeners: a page may hold at most {bound}",
        "error_type": "string",
    }
    assert outcome["accepted"] == bound
    assert outcome["beyond"] == refusal
    # Letting one go makes room for exactly one more.
    assert outcome["freed"] == {"ok": True, "value": None}
    assert outcome["again"] == {"ok": True, "value": bound}
    assert outcome["more"] == refusal
    assert_survived(report, process)
