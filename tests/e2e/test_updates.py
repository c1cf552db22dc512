"""Updates: the background look, check_update and install_update, against the download host."""

import base64
import os
import pathlib

import pytest

from harness.programs import BIN_DIR
from harness.site import url
from harness.waiting import wait_until

DOWNLOAD_HOST = "dl.tindleway.test"
MANIFEST = "/app/latest.json"
PACKAGE = "/app/packages/tindleway-0.2.0.run"
FIXTURES = pathlib.Path(__file__).resolve().parents[1] / "fixtures/update-package"
PACKAGE_BYTES = (FIXTURES / "record-arguments.run").read_bytes()
SIGNATURE = base64.b64encode((FIXTURES / "record-arguments.run.minisig").read_bytes()).decode()

# A site page that reports every "tindleway://update-ready", then takes its steps in order:
# "after-event" waits for the first event, any other step is a command called without arguments.
UPDATE_PAGE = """<!doctype html>
<meta charset="utf-8">
<title>Updates</title>
<script>
const bridge = window.__BRIDGE__;
const report = (body) => fetch("/__report", {
  method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body),
});
let announced;
const firstEvent = new Promise((resolve) => { announced = resolve; });
(async () => {
  await bridge.event.listen("tindleway://update-ready", async ({ payload }) => {
    await report({ kind: "update-ready", payload });
    announced();
  });
  await report({ kind: "listening" });
  let index = 0;
  for (const step of new URLSearchParams(location.search).getAll("step")) {
    if (step === "after-event") {
      await firstEvent;
      continue;
    }
    const outcome = await bridge.core.invoke(step).then(
      (value) => ({ ok: true, value: value === undefined ? null : value }),
      (error) => ({ ok: false, error: String(error) }));
    await report({ kind: "call", cmd: step, tag: String(index++), ...outcome });
  }
})();
</script>
"""


def manifest(version):
    return {
        "version": version,
        "notes": "test release",
        "platforms": {
            "linux-x86_64-run": {"url": url(PACKAGE, DOWNLOAD_HOST), "signature": SIGNATURE},
            "windows-x86_64-nsis": {"url": url("/app/other.exe", DOWNLOAD_HOST), "signature": ""},
        },
    }


def start_with_steps(programs, site, *steps):
    """Starts the companion with the update page in "main", taking these steps."""
    query = "&".join(f"step={step}" for step in steps)
    site.set_response("/e2e/update-page", body=UPDATE_PAGE, headers={"Content-Type": "text/html"})
    site.set_response("/", status=302, headers={"Location": url(f"/e2e/update-page?{query}")})
    return programs.companion()


def report_entry(site, kind, tag=None, timeout=30.0):
    """The whole report entry (with its time), once it has arrived."""
    return wait_until(lambda: site.reports(kind, tag), timeout, what=f"a report {kind} {tag}")[0]


def requests_to(site, path, before=None):
    return [
        entry
        for entry in site.requests(path, host=DOWNLOAD_HOST)
        if before is None or entry["time"] < before
    ]


def test_a_newer_signed_package_is_announced_held_and_installed(programs, site):
    site.set_response(MANIFEST, host=DOWNLOAD_HOST, body=manifest("v0.2.0"))
    site.set_response(PACKAGE, host=DOWNLOAD_HOST, body=PACKAGE_BYTES)
    companion = start_with_steps(programs, site, "after-event", "check_update", "install_update")

    # The background look, 8 s after start, finds, fetches, verifies and announces it.
    event = report_entry(site, "update-ready", timeout=40)
    assert event["body"]["payload"] == "0.2.0"
    checked = report_entry(site, "call", "0")
    assert checked["body"]["ok"] and checked["body"]["value"] == "0.2.0"
    # Held: check_update answered it without asking the download host again.
    assert len(requests_to(site, MANIFEST, before=checked["time"])) == 1
    assert len(requests_to(site, PACKAGE, before=checked["time"])) == 1

    # install_update starts the package in passive mode and the program ends with 0 at once.
    assert companion.wait(timeout=30) == 0
    recorded = pathlib.Path(companion.home.root) / "update-arguments.txt"
    wait_until(recorded.exists, 10, what="the package's record of its arguments")
    package_path, *arguments = recorded.read_text().splitlines()
    assert arguments == ["/P", "/R", "/D=" + str(BIN_DIR.resolve())]
    assert package_path.endswith(".run")
    assert pathlib.Path(package_path).read_bytes() == PACKAGE_BYTES
    assert os.stat(package_path).st_mode & 0o7777 == 0o700
    assert os.stat(pathlib.Path(package_path).parent).st_mode & 0o777 == 0o700
    # No orderly end: the window geometry was not written.
    assert not list(pathlib.Path(companion.home.config).rglob(".window-state.json"))
    assert not site.reports("call", "1")


def test_a_tampered_package_is_neither_held_nor_announced(programs, site):
    site.set_response(MANIFEST, host=DOWNLOAD_HOST, body=manifest("0.2.0"))
    tampered = PACKAGE_BYTES.replace(b"one a line", b"one a LINE")
    assert tampered != PACKAGE_BYTES
    site.set_response(PACKAGE, host=DOWNLOAD_HOST, body=tampered)
    start_with_steps(programs, site, "check_update", "install_update")

    checked = report_entry(site, "call", "0")["body"]
    assert checked["ok"] and checked["value"] is None
    installed = report_entry(site, "call", "1")["body"]
    assert not installed["ok"] and installed["error"] == "no update waiting"
    # The background look fetches it again and drops it again, without a word to the pages.
    wait_until(lambda: len(requests_to(site, PACKAGE)) >= 2, 40, what="the background look")
    wait_until(lambda: site.reports("listening"), 5, what="the page listening")
    assert not site.reports("update-ready")


@pytest.mark.parametrize(
    "answer",
    [
        {},
        {"body": manifest("0.1.1")},
        {"body": manifest("v0.1.0")},
        {"body": manifest("0.1.1-rc.2")},
        {"status": 500, "body": manifest("0.2.0")},
        # Answered after the updater's time-out: a stalled host cannot stop the looks.
        {"body": manifest("0.2.0"), "delay": 20},
    ],
    ids=["no-update", "equal", "older", "pre-release", "server-error", "stalled"],
)
def test_no_update_answers_null_and_the_next_check_looks_again(programs, site, answer):
    if answer:
        site.set_response(MANIFEST, host=DOWNLOAD_HOST, **answer)
    site.set_response(PACKAGE, host=DOWNLOAD_HOST, body=PACKAGE_BYTES)
    start_with_steps(programs, site, "check_update", "check_update")

    first = report_entry(site, "call", "0", timeout=60)
    second = report_entry(site, "call", "1", timeout=60)
    for entry in (first, second):
        assert entry["body"]["ok"] and entry["body"]["value"] is None
    looks = [
        entry
        for entry in requests_to(site, MANIFEST)
        if first["time"] <= entry["time"] < second["time"]
    ]
    assert looks, "the second check_update asked for the manifest again"
    assert not site.reports("update-ready")
    assert not requests_to(site, PACKAGE)


def test_install_update_with_nothing_held_asks_nobody(programs, site):
    site.set_response(MANIFEST, host=DOWNLOAD_HOST, body=manifest("0.2.0"))
    start_with_steps(programs, site, "install_update")
    answer = report_entry(site, "call", "0")
    assert answer["body"] == {
        "kind": "call",
        "cmd": "install_update",
        "tag": "0",
        "ok": False,
        "error": "no update waiting",
    }
    assert not requests_to(site, MANIFEST, before=answer["time"])
