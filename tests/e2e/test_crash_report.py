"""A fatal signal after start-up leaves a crash report, which a site page of the next run takes
once."""

import signal

from harness.site import call_page, url
from harness.waiting import wait_until

REPORT_PREFIX = "Launcher v0.1.1 crashed: panicked at "


def crash_log(home):
    return home.data / "com.tindleway.app" / "logs" / "crash.log"


def take_twice(site):
    site.set_response(
        "/", status=302,
        headers={"Location": call_page("take_crash_report", tag="first", next=url("/take-2"))},
    )
    site.set_response(
        "/take-2", status=302, headers={"Location": call_page("take_crash_report", tag="second")}
    )


def test_a_program_killed_by_sigsegv_leaves_a_report_the_next_run_takes_once(programs, site):
    home = programs.new_home()
    first = programs.companion(home=home)
    # Up: the start page has asked the site, so start-up's crash-report step is done.
    site.wait_for_request("/api/health")
    first.popen.send_signal(signal.SIGSEGV)
    assert first.wait(timeout=15) == -signal.SIGSEGV

    report = crash_log(home).read_text(encoding="utf-8")
    assert report.startswith(REPORT_PREFIX), report
    first_line, message = report.split("\n")[:2]
    assert first_line.endswith(":"), report
    assert message == "SIGSEGV", report
    assert "\n   0: " in report, report

    site.reset()
    take_twice(site)
    programs.companion(home=home)
    taken = site.wait_for_report(kind="call", tag="first")
    assert taken["ok"] and taken["value"] == report[:6000], taken
    again = site.wait_for_report(kind="call", tag="second")
    assert again["ok"] and again["value"] is None, again
    assert not crash_log(home).exists()


def test_a_report_that_is_not_utf8_stays_and_is_not_taken(programs, site):
    home = programs.new_home()
    crash_log(home).parent.mkdir(parents=True)
    crash_log(home).write_bytes(b"Launcher v0.1.1 crashed: \xff\xfe")
    take_twice(site)
    programs.companion(home=home)
    for tag in ("first", "second"):
        answer = site.wait_for_report(kind="call", tag=tag)
        assert answer["ok"] and answer["value"] is None, answer
    assert crash_log(home).read_bytes() == b"Launcher v0.1.1 crashed: \xff\xfe"
