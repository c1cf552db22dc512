#!/usr/bin/python3
"""Start-up time and memory of the companion beside a Chromium app window on the same page.

    benchmarks/startup_memory.py [--runs N] [--settle S] [PROGRAM [ARGS...]]

Runs inside the test environment (enters it when started outside). For each run, in turn:

- the program (default build/bin/tindleway), with a GTK module (benchmarks/load_probe.c) that
  notes the moment a web view finishes loading; "loaded" is the first load of --page (default the
  main window's start page, app://localhost/index.html) finishing;
- chromium --app on the same start page, served by the test site from companion/shell with a
  script that posts to the site from the page's load event; "loaded" is that post's arrival;
- MiniBrowser, the small browser that ships with WebKitGTK, on that page, through the same
  module, as a reference.

Time is from just before the process is started to "loaded", median over the runs. Memory is
the peak, sampled every 50 ms for --settle seconds once the page has loaded (not before, so
that sampling does not slow the start), of the PSS summed over the process and all its
descendants (web, network and GPU processes count), from /proc/PID/smaps_rollup; median over the
runs. Each run starts in a fresh home and profile.
"""

import argparse
import json
import os
import pathlib
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

REPO = pathlib.Path(__file__).resolve().parents[1]
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
SHELL_PAGE = "https://tindleway.test/__shell/index.html"
CHROMIUM_FLAGS = [
    "--no-sandbox",
    "--disable-gpu",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--password-store=basic",
]
TIME_TARGET = 0.6
TIME_RATIO_TARGET = 0.85
MEMORY_RATIO_TARGET = 0.65

if os.environ.get("TINDLEWAY_TEST_ENV") != "1":
    test_env = REPO / "scripts" / "test-env"
    os.execv(test_env, [str(test_env), "--test", "/usr/bin/python3", __file__, *sys.argv[1:]])


def process_tree(root, home):
    """root, the ids of all its living descendants, and processes that left the tree but name
    the run's home on their command line (Chromium's crash handlers)."""
    children, strays = {}, []
    for entry in pathlib.Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                parent = int((entry / "stat").read_text().rsplit(")", 1)[1].split()[1])
                command_line = (entry / "cmdline").read_bytes()
            except (OSError, IndexError):
                continue
            children.setdefault(parent, []).append(int(entry.name))
            if home.encode() in command_line:
                strays.append(int(entry.name))
    tree, pending = [root], [root]
    while pending:
        for child in children.get(pending.pop(), []):
            tree.append(child)
            pending.append(child)
    return tree + [pid for pid in strays if pid not in tree]


def tree_pss_kib(root, home):
    """The PSS of the run's processes (see process_tree), in KiB."""
    total = 0
    for pid in process_tree(root, home):
        try:
            for line in pathlib.Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
                if line.startswith("Pss:"):
                    total += int(line.split()[1])
                    break
        except OSError:
            continue
    return total


def peak_pss_kib(root, home, seconds):
    """The largest PSS of the run's processes sampled every 50 ms for seconds, in KiB."""
    peak, deadline = 0, time.monotonic() + seconds
    while time.monotonic() < deadline:
        peak = max(peak, tree_pss_kib(root, home))
        time.sleep(0.05)
    return peak


def end_tree(popen, home):
    """Ends the process and everything it started, each by its id."""
    family = process_tree(popen.pid, home)
    for pid in family:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    try:
        popen.wait(5)
    except subprocess.TimeoutExpired:
        pass
    time.sleep(0.2)
    for pid in family:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    popen.wait()


def fresh_home(scratch):
    """A new home with the XDG folders and the test CA in Chromium's NSS database."""
    home = pathlib.Path(tempfile.mkdtemp(dir=scratch, prefix="home-"))
    shutil.copytree(pathlib.Path(os.environ["HOME"]) / ".pki", home / ".pki")
    runtime = home / "runtime"
    runtime.mkdir(mode=0o700)
    return home, {
        "HOME": str(home),
        "XDG_DATA_HOME": str(home / ".local/share"),
        "XDG_CONFIG_HOME": str(home / ".config"),
        "XDG_CACHE_HOME": str(home / ".cache"),
        "XDG_RUNTIME_DIR": str(runtime),
    }


def site_requests():
    control = os.environ["TINDLEWAY_TEST_SITE_CONTROL"]
    with urllib.request.urlopen(control + "/requests", timeout=10) as response:
        return json.load(response)


def wait_for(found, popen, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = found()
        if value is not None:
            return value
        if popen.poll() is not None:
            raise RuntimeError(f"{what}: the program ended with {popen.returncode} first")
        time.sleep(0.01)
    raise RuntimeError(f"{what}: not loaded after {timeout} s")


def measure(argv, environment, loaded_at, settle, what):
    home = environment["HOME"]
    """(seconds from start to loaded, peak tree PSS in KiB) of one run."""
    start = time.monotonic()
    popen = subprocess.Popen(
        argv,
        env=environment,
        stdin=subprocess.DEVNULL,
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    try:
        loaded = wait_for(lambda: loaded_at(start), popen, 30, what)
        peak = peak_pss_kib(popen.pid, home, settle)
    finally:
        end_tree(popen, home)
    return loaded - start, peak


def probe_loaded_at(log, page):
    """When the probe's log first shows page finished loading, or None."""

    def loaded_at(start):
        if not log.exists():
            return None
        for line in log.read_text().splitlines():
            moment, _, uri = line.partition(" ")
            if uri.startswith(page) and float(moment) >= start:
                return float(moment)
        return None

    return loaded_at


def beacon_loaded_at(start):
    for entry in site_requests():
        if entry["path"] == "/__shell-loaded" and entry["time"] >= start:
            return entry["time"]
    return None


def build_probe(scratch):
    module = scratch / "libload_probe.so"
    flags = subprocess.run(
        ["pkg-config", "--cflags", "--libs", "webkit2gtk-4.1"],
        capture_output=True,
        text=True,
        check=True,
    ).stdout.split()
    subprocess.run(
        ["gcc", "-shared", "-fPIC", "-O2", "-o", module, REPO / "benchmarks/load_probe.c", *flags],
        check=True,
    )
    return module


def main():
    parser = argparse.ArgumentParser(
        description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter
    )
    parser.add_argument("--runs", type=int, default=5, help="measured runs of each (default 5)")
    parser.add_argument(
        "--settle", type=float, default=1.5, help="seconds of memory sampling once loaded"
    )
    parser.add_argument("--page", default="app://localhost/index.html", help="the program's page")
    parser.add_argument("program", nargs=argparse.REMAINDER, help="default build/bin/tindleway")
    options = parser.parse_args()
    program = options.program or [str(REPO / "build/bin/tindleway")]

    if not (REPO / "companion/shell/index.html").is_file():
        sys.exit("startup_memory: companion/shell/index.html, the page compared, is missing")
    chromium = shutil.which("chromium")
    if chromium is None:
        sys.exit("startup_memory: chromium is missing (scripts/install-deps bench)")

    scratch = pathlib.Path(tempfile.mkdtemp(prefix="bench-", dir=os.environ["TINDLEWAY_TEST_DIR"]))
    probe = build_probe(scratch)

    def run_with_probe(argv, page, what):
        home, home_env = fresh_home(scratch)
        log = home / "loads.log"
        environment = {**os.environ, **home_env, "GTK_MODULES": str(probe)}
        environment["LOAD_PROBE_LOG"] = str(log)
        return measure(argv, environment, probe_loaded_at(log, page), options.settle, what)

    def run_chromium():
        home, home_env = fresh_home(scratch)
        argv = [chromium, f"--app={SHELL_PAGE}", f"--user-data-dir={home / 'profile'}"]
        environment = {**os.environ, **home_env}
        argv += CHROMIUM_FLAGS
        return measure(argv, environment, beacon_loaded_at, options.settle, "chromium")

    contenders = {
        pathlib.Path(program[0]).name: lambda: run_with_probe(program, options.page, "program"),
        "chromium --app": run_chromium,
        "WebKit MiniBrowser": lambda: run_with_probe(
            [MINIBROWSER, SHELL_PAGE], SHELL_PAGE, "MiniBrowser"
        ),
    }
    results = {name: [] for name in contenders}
    # One unmeasured round warms the file cache; then the contenders take turns, run by run.
    for run in contenders.values():
        run()
    for _ in range(options.runs):
        for name, run in contenders.items():
            results[name].append(run())

    load = os.getloadavg()[0]
    print(f"start to loaded and peak PSS of the process tree, median of {options.runs} runs")
    print(f"(load average {load:.1f} on {os.cpu_count()} cores when the runs ended)")
    print(f"{'':18} {'loaded':>9} {'peak PSS':>11}   runs (s)")
    medians = {}
    for name, samples in results.items():
        seconds = statistics.median(s for s, _ in samples)
        mib = statistics.median(m for _, m in samples) / 1024
        medians[name] = (seconds, mib)
        runs = " ".join(f"{s:.3f}" for s, _ in samples)
        print(f"{name:18} {seconds:8.3f}s {mib:7.1f} MiB   {runs}")

    ours, theirs = list(medians.values())[0], medians["chromium --app"]
    time_ratio, memory_ratio = ours[0] / theirs[0], ours[1] / theirs[1]
    print(f"time to loaded: {ours[0]:.3f} s (target at most {TIME_TARGET} s)")
    print(
        f"ratio to chromium: time {time_ratio:.2f}x (target at most {TIME_RATIO_TARGET}x), "
        f"memory {memory_ratio:.2f}x (target at most {MEMORY_RATIO_TARGET}x)"
    )


if __name__ == "__main__":
    main()
