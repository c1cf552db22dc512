#!/usr/bin/python3
"""Memory of the companion with its windows open, beside Chromium app windows on the same pages.

    benchmarks/windows_memory.py [--runs N] [--settle S] [PROGRAM]

Runs inside the test environment (enters it when started outside). In each run, in turn:

- the program (default build/bin/tindleway): its main window goes from the start page to the
  site, whose page there asks for a pop-up notice ("toasts") and opens the chat window
  (open_chat_window); measured once the chat page has loaded;
- Chromium, one profile, one run: `chromium --app` on the same site page, then on the pop-up
  page and on the chat page, each later launch handing its window to the first browser process.

Memory is the peak, sampled every 50 ms for --settle seconds once every window has loaded, of the
PSS summed over the process and all its descendants (startup_memory.py's measure); median over
the runs, each in a fresh home and profile. When the program answers no `toast`, its pop-up
window is not counted, and Chromium then opens only the other two pages, for a like comparison.
"""

import argparse
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

REPO = pathlib.Path(__file__).resolve().parents[1]

if os.environ.get("TINDLEWAY_TEST_ENV") != "1":
    test_env = REPO / "scripts" / "test-env"
    os.execv(test_env, [str(test_env), "--test", "/usr/bin/python3", __file__, *sys.argv[1:]])

sys.path.insert(0, str(REPO / "benchmarks"))
sys.path.insert(0, str(REPO / "tests/e2e"))
from harness.site import Site, url  # noqa: E402
from startup_memory import CHROMIUM_FLAGS, end_tree, fresh_home, peak_pss_kib  # noqa: E402

MEMORY_RATIO_TARGET = 0.75
TOAST_PAGE = url("/__shell/toast.html")
CHAT_PAGE = url("/app/chat?in=window")

# The site page of the main window: in the program it shows a notice and opens the chat window,
# in a browser it only loads. It reports what the program answered.
MAIN_PAGE = """<!doctype html>
<meta charset="utf-8">
<title>Tindleway</title>
<link rel="stylesheet" href="/site.css">
<main><h1>Play together</h1></main>
<script>
const bridge = window.__BRIDGE__;
const answer = (command, args) => bridge.core.invoke(command, args).then(() => true, () => false);
(async () => {
  const body = { kind: "bench-main", bridge: Boolean(bridge) };
  if (bridge) {
    body.toast = await answer("toast", { toast: { title: "Bench", body: "Open", sound: false } });
    body.chat = await answer("open_chat_window", {});
  }
  await fetch("/__report", {
    method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body),
  });
})();
</script>
"""


def wait_for(found, popen, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = found()
        if value:
            return value
        if popen.poll() is not None and popen.returncode != 0:
            raise RuntimeError(f"{what}: the program ended with {popen.returncode} first")
        time.sleep(0.02)
    raise RuntimeError(f"{what}: not there after {timeout} s")


def reports_since(site, kind, start):
    return [r["body"] for r in site.reports(kind=kind) if r["time"] >= start]


def quiet(argv, environment):
    return subprocess.Popen(
        argv, env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )


def run_program(site, scratch, program, settle):
    """(peak PSS in KiB, whether the pop-up window was shown) of one run of the program."""
    home, home_env = fresh_home(scratch)
    start = time.monotonic()
    popen = quiet([program], {**os.environ, **home_env})
    try:
        main = wait_for(lambda: reports_since(site, "bench-main", start), popen, 30, "main")[0]
        if not main.get("chat"):
            raise RuntimeError("the program did not open its chat window")
        wait_for(lambda: reports_since(site, "chat", start), popen, 30, "the chat page")
        return peak_pss_kib(popen.pid, str(home), settle), bool(main.get("toast"))
    finally:
        end_tree(popen, str(home))


def run_chromium(site, scratch, chromium, pages, settle):
    """The peak PSS in KiB of one Chromium profile with an app window for each page."""
    home, home_env = fresh_home(scratch)
    environment = {**os.environ, **home_env}
    profile = f"--user-data-dir={home / 'profile'}"
    start = time.monotonic()
    first = quiet([chromium, f"--app={url('/')}", profile, *CHROMIUM_FLAGS], environment)
    try:
        wait_for(lambda: reports_since(site, "bench-main", start), first, 30, "chromium main")
        for page in pages:
            # A later launch on the same profile hands its window to the first process, and ends.
            later = quiet([chromium, f"--app={page}", profile, *CHROMIUM_FLAGS], environment)
            later.wait(30)
        wait_for(lambda: reports_since(site, "chat", start), first, 30, "chromium chat")
        if TOAST_PAGE in pages:
            wait_for(
                lambda: any(r["path"] == "/__shell-loaded" and r["time"] >= start
                            for r in site.requests()),
                first, 30, "chromium pop-up page",
            )
        return peak_pss_kib(first.pid, str(home), settle)
    finally:
        end_tree(first, str(home))


def main():
    parser = argparse.ArgumentParser(
        description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter
    )
    parser.add_argument("--runs", type=int, default=5, help="measured runs of each (default 5)")
    parser.add_argument("--settle", type=float, default=2.0, help="seconds of memory sampling")
    parser.add_argument("program", nargs="?", default=str(REPO / "build/bin/tindleway"))
    options = parser.parse_args()
    chromium = shutil.which("chromium")
    if chromium is None:
        sys.exit("windows_memory: chromium is missing (scripts/install-deps bench)")

    site = Site()
    site.reset()
    site.set_response("/", body=MAIN_PAGE, headers={"Content-Type": "text/html"})
    scratch = pathlib.Path(tempfile.mkdtemp(prefix="bench-", dir=os.environ["TINDLEWAY_TEST_DIR"]))

    # One unmeasured round warms the file cache and finds out whether "toasts" exists.
    _, with_toasts = run_program(site, scratch, options.program, options.settle)
    pages = [TOAST_PAGE, CHAT_PAGE] if with_toasts else [CHAT_PAGE]
    run_chromium(site, scratch, chromium, pages, options.settle)
    ours, theirs = [], []
    for _ in range(options.runs):
        ours.append(run_program(site, scratch, options.program, options.settle)[0])
        theirs.append(run_chromium(site, scratch, chromium, pages, options.settle))

    windows = '"main", "toasts" and "chat"' if with_toasts else '"main" and "chat"'
    print(f"peak PSS of the process tree with {windows} open, median of {options.runs} runs")
    if not with_toasts:
        print('(the program answers no `toast`: no "toasts" window, no pop-up page in Chromium)')
    print(f"(load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores)")
    for name, samples in (("tindleway", ours), ("chromium --app", theirs)):
        runs = " ".join(f"{kib / 1024:.1f}" for kib in samples)
        print(f"{name:16} {statistics.median(samples) / 1024:7.1f} MiB   runs (MiB) {runs}")
    ratio = statistics.median(ours) / statistics.median(theirs)
    print(f"ratio to chromium: {ratio:.2f}x (target at most {MEMORY_RATIO_TARGET}x)")


if __name__ == "__main__":
    main()
