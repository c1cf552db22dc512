#!/usr/bin/python3
"""The pop-up window: how soon a site page's toast call shows it, and what it weighs, beside
what a second Chromium --app window weighs.

    benchmarks/toast_popup.py [--runs N] [--settle S] [PROGRAM]

Runs inside the test environment (enters it when started outside). Each run, in turn:

- the companion (default build/bin/tindleway) with a GTK module (benchmarks/toast_probe.c) that
  notes when the pop-up window is mapped; a site page in "main" reports, waits --settle seconds,
  reports again and calls `toast` once. "Shown" is from the arrival of that second report at
  the site (the call follows it at once) to the window's map with its card's height; memory is
  the process tree's PSS once the card shows;
- the same companion and page, with the module destroying the pop-up window as soon as it is
  made and the page making no call (which would make the window again); the difference of the two trees' PSS is what the pop-up window adds;
- chromium --app on the same site page, then a second --app window of the same profile on a
  page of the pop-up page's style sheet with one card; the difference of Chromium's tree before
  and after is what its second window adds.

PSS is summed over the process and all its descendants from /proc/PID/smaps_rollup, the peak of
samples every 50 ms for --settle seconds; each figure is the median over the runs.
"""

import argparse
import base64
import json
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

REPO = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / "benchmarks"))

if os.environ.get("TINDLEWAY_TEST_ENV") != "1":
    test_env = REPO / "scripts" / "test-env"
    os.execv(test_env, [str(test_env), "--test", "/usr/bin/python3", __file__, *sys.argv[1:]])

from startup_memory import CHROMIUM_FLAGS, end_tree, fresh_home, peak_pss_kib  # noqa: E402

CONTROL = os.environ["TINDLEWAY_TEST_SITE_CONTROL"]
SITE = "https://tindleway.test"

# In "main": report, wait, report again and call toast at once (unless told not to call).
CALLER_PAGE = """<!doctype html>
<meta charset="utf-8">
<title>Bench</title>
<script>
const query = new URLSearchParams(location.search);
const settle = Number(query.get("settle")) * 1000;
const report = (body) => fetch("/__report", {
  method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body),
});
(async () => {
  await report({ kind: "bench-ready" });
  await new Promise((resolve) => setTimeout(resolve, settle));
  await report({ kind: "bench-toast" });
  if (query.get("call") === "0") return;
  await window.__BRIDGE__.core.invoke("toast", { toast: {
    title: "Friend request", body: "Someone wants to be your friend", image: null, href: "/friends",
    sound: false } });
})();
</script>
"""

# Chromium's second window: the pop-up page's look with one card, without the page bridge.
CARD_PAGE = """<!doctype html>
<html lang="en">
<meta charset="utf-8">
<title>Bench card</title>
<link rel="stylesheet" href="/__shell/toast.css">
<div id="stack"><div class="t" role="status"><span class="t-pic is-logo"></span>
<div class="t-text"><div class="t-title">Friend request</div>
<div class="t-body">Someone wants to be your friend</div></div>
<button class="t-x" type="button" aria-label="Close"></button><span class="t-bar"></span></div></div>
<script>fetch("/__report", { method: "POST", headers: { "Content-Type": "application/json" },
  body: JSON.stringify({ kind: "bench-card" }) });</script>
</html>
"""


def control(method, path, body=None):
    data = None if body is None else json.dumps(body).encode()
    request = urllib.request.Request(CONTROL + path, data=data, method=method)
    request.add_header("Content-Type", "application/json")
    with urllib.request.urlopen(request, timeout=10) as response:
        return json.load(response)


def set_response(path, body="", status=200, headers=None):
    control("POST", "/response", {"host": "tindleway.test", "path": path, "status": status,
                                  "headers": headers or {"Content-Type": "text/html"},
                                  "body_base64": base64.b64encode(body.encode()).decode()})


def serve(path, page, location=None):
    control("POST", "/reset", {})
    set_response(path, page)
    if location:
        set_response("/", status=302, headers={"Location": location})


def report_time(kind, after, popen, timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for entry in control("GET", "/reports"):
            body = entry["body"]
            if isinstance(body, dict) and body.get("kind") == kind and entry["time"] >= after:
                return entry["time"]
        if popen is not None and popen.poll() is not None:
            raise RuntimeError(f"{kind}: the program ended with {popen.returncode} first")
        time.sleep(0.01)
    raise RuntimeError(f"no {kind} report after {timeout} s")


def mapped_with_card(log, after):
    if not log.exists():
        return None
    for line in log.read_text().splitlines():
        moment, size = line.split()
        if float(moment) >= after and int(size.split("x")[1]) > 1:
            return float(moment)
    return None


def build_probe(scratch):
    module = scratch / "libtoast_probe.so"
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "gtk+-3.0"], capture_output=True,
                           text=True, check=True).stdout.split()
    subprocess.run(["gcc", "-shared", "-fPIC", "-O2", "-o", module,
                    REPO / "benchmarks/toast_probe.c", *flags], check=True)
    return module


def companion_run(program, probe, scratch, settle, drop):
    """(seconds from the toast call to the window shown, tree PSS in KiB) of one run; the time is
    None when the pop-up window was dropped."""
    home, home_env = fresh_home(scratch)
    log = home / "toast.log"
    environment = {**os.environ, **home_env, "GTK_MODULES": str(probe),
                   "TOAST_PROBE_LOG": str(log)}
    if drop:
        environment["TOAST_PROBE_DROP"] = "1"
    # Without the pop-up window the page makes no call, which would make the window again.
    call = 0 if drop else 1
    serve("/bench-toast", CALLER_PAGE, f"{SITE}/bench-toast?settle={settle}&call={call}")
    start = time.monotonic()
    popen = subprocess.Popen([program], env=environment, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        called = report_time("bench-toast", start, popen, timeout=30 + settle)
        shown = None
        if not drop:
            deadline = time.monotonic() + 10
            while shown is None and time.monotonic() < deadline:
                shown = mapped_with_card(log, called)
                time.sleep(0.005)
            if shown is None:
                raise RuntimeError("the pop-up window did not show")
        else:
            time.sleep(0.5)
        pss = peak_pss_kib(popen.pid, str(home), settle)
    finally:
        end_tree(popen, str(home))
    return (None if shown is None else shown - called), pss


def chromium_run(chromium, scratch, settle):
    """(tree PSS with one window, with two) of one run, in KiB."""
    home, home_env = fresh_home(scratch)
    environment = {**os.environ, **home_env}
    profile = f"--user-data-dir={home / 'profile'}"
    serve("/bench-card", CARD_PAGE)
    set_response("/bench-first", CALLER_PAGE.replace("bench-ready", "bench-first"))
    start = time.monotonic()
    popen = subprocess.Popen([chromium, f"--app={SITE}/bench-first?settle=600", profile,
                              *CHROMIUM_FLAGS], env=environment, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        report_time("bench-first", start, popen)
        one = peak_pss_kib(popen.pid, str(home), settle)
        second = time.monotonic()
        subprocess.run([chromium, f"--app={SITE}/bench-card", profile, *CHROMIUM_FLAGS],
                       env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30)
        report_time("bench-card", second, popen)
        two = peak_pss_kib(popen.pid, str(home), settle)
    finally:
        end_tree(popen, str(home))
    return one, two


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=5, help="measured runs (default 5)")
    parser.add_argument("--settle", type=float, default=2.0,
                        help="seconds before the call and of memory sampling (default 2)")
    parser.add_argument("program", nargs="?", default=str(REPO / "build/bin/tindleway"))
    options = parser.parse_args()
    chromium = shutil.which("chromium")
    if chromium is None:
        sys.exit("toast_popup: chromium is missing (scripts/install-deps bench)")

    scratch = pathlib.Path(tempfile.mkdtemp(prefix="bench-", dir=os.environ["TINDLEWAY_TEST_DIR"]))
    probe = build_probe(scratch)
    shown, with_popup, without_popup, chromium_one, chromium_two = [], [], [], [], []
    for run in range(options.runs + 1):
        seconds, pss = companion_run(options.program, probe, scratch, options.settle, drop=False)
        _, bare = companion_run(options.program, probe, scratch, options.settle, drop=True)
        one, two = chromium_run(chromium, scratch, options.settle)
        if run == 0:
            continue  # warms the file cache
        shown.append(seconds)
        with_popup.append(pss)
        without_popup.append(bare)
        chromium_one.append(one)
        chromium_two.append(two)

    mib = lambda kib: kib / 1024
    popup_adds = statistics.median(w - b for w, b in zip(with_popup, without_popup))
    chromium_adds = statistics.median(t - o for o, t in zip(chromium_one, chromium_two))
    print(f"median of {options.runs} runs (load average {os.getloadavg()[0]:.1f} on "
          f"{os.cpu_count()} cores)")
    print(f"toast call to pop-up shown: {statistics.median(shown) * 1000:.1f} ms   runs (ms): "
          + " ".join(f"{s * 1000:.1f}" for s in shown))
    print(f"companion tree PSS with the pop-up window {mib(statistics.median(with_popup)):.1f} MiB,"
          f" without it {mib(statistics.median(without_popup)):.1f} MiB")
    print(f"chromium tree PSS with one --app window {mib(statistics.median(chromium_one)):.1f} MiB,"
          f" with two {mib(statistics.median(chromium_two)):.1f} MiB")
    print(f"the pop-up window adds {mib(popup_adds):.1f} MiB; chromium's second window adds "
          f"{mib(chromium_adds):.1f} MiB (target: no more than chromium's)")


if __name__ == "__main__":
    main()
