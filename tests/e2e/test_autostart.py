"""A product-site page switches starting at sign-in on and off; the desktop's autostart folder
holds the entry, and a change made there shows at the next call."""

import configparser
import os

from harness.programs import BIN_DIR
from harness.site import call_page, url
from harness.waiting import wait_until


def entry_path(home):
    return home.config / "autostart" / "Tindleway.desktop"


def read_entry(path):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    return dict(parser["Desktop Entry"])


def test_a_site_page_switches_autostart_and_sees_an_entry_removed_from_outside(programs, site):
    # The page after "on" is answered late, so the entry can be removed in between.
    site.set_response(
        "/", status=302, headers={"Location": call_page("set_autostart", {"on": True}, tag="on",
                                                        next=url("/autostart-2"))}
    )
    site.set_response(
        "/autostart-2",
        status=302,
        delay=6,
        headers={"Location": call_page("get_autostart", tag="after-removal",
                                       next=url("/autostart-3"))},
    )
    site.set_response(
        "/autostart-3", status=302, headers={"Location": call_page(
            "set_autostart", {"on": False}, tag="off-1", next=url("/autostart-4"))}
    )
    site.set_response(
        "/autostart-4", status=302,
        headers={"Location": call_page("set_autostart", {"on": False}, tag="off-2")},
    )
    companion = programs.companion()

    on = site.wait_for_report(kind="call", tag="on")
    assert on["ok"] and on["value"] is True, on
    entry = read_entry(entry_path(companion.home))
    program = os.path.realpath(BIN_DIR / "tindleway")
    assert entry["Type"] == "Application"
    assert entry["Name"] == "Tindleway"
    assert entry["Exec"] in (f"{program} --minimized", f'"{program}" --minimized')

    entry_path(companion.home).unlink()
    after = site.wait_for_report(kind="call", tag="after-removal")
    assert after["ok"] and after["value"] is False, after
    for tag in ("off-1", "off-2"):
        off = site.wait_for_report(kind="call", tag=tag)
        assert off["ok"] and off["value"] is False, off
    assert not entry_path(companion.home).exists()
