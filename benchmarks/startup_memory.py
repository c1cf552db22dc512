#!/usr/bin/python3
"""Start-up time to the first painted frame, and memory, of the companion beside a Chromium app
window on the same start page.

    benchmarks/startup_memory.py [--runs N] [--settle S] [--busy N] [PROGRAM [ARGS...]]

Runs inside the test environment (enters it when started outside). For each run, in turn:

- the program (default build/bin/tindleway), on its start page app://localhost/index.html;
- chromium --app on the same start page, served by the test site from companion/shell, in a
  window of the program's size;
- MiniBrowser, the small browser that ships with WebKitGTK, on that page, as a reference.

The first painted frame is seen from outside the program, as a user sees it: a helper
(benchmarks/first_frame_watch.c) grabs the screen under each new window whenever the display
server reports damage, and notes the first grab in which the window's page area (below a
browser's title bar) is no longer one flat colour. Time is from just before the process is
started to that grab, median over the runs.

Memory is the peak, sampled every 50 ms for --settle seconds from the first frame, of the
process tree's PSS (web, network and GPU processes count), from /proc/PID/smaps_rollup, beside
its private memory (Private_Clean + Private_Dirty). PSS shares each page among every process on
the machine that maps it, so it falls while other programs map the same libraries (on a shared
machine, other WebKit and Chromium processes) and rises when they end: the same program reads
from 0.4x to 0.7x of Chromium's depending on what else runs. Two figures do not depend on that:
the private one, and "own", taken at the end of --settle: every page the tree has resident,
each counted once however many of its processes map it (its private pages, and the distinct
frames behind its shared mappings, from /proc/PID/pagemap), which is its PSS on a machine where
nothing else maps the same files. Each run starts in a fresh home and profile.
"""

import argparse
import os
import pathlib
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time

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
# A browser's own bar above its page, left out of the page area compared.
TITLE_BAR = 48
# The program's window size; --test-type keeps the warning bar on --no-sandbox off the page.
CHROMIUM_WINDOW = ["--window-size=1440,880", "--test-type"]
TIME_RATIO_IDLE = 0.70
TIME_RATIO_LOADED = 0.85
MEMORY_RATIO_TARGET = 0.55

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


def tree_memory_kib(root, home):
    """(PSS, private memory) of the run's processes (see process_tree), in KiB."""
    pss = private = 0
    for pid in process_tree(root, home):
        try:
            rollup = pathlib.Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines()
        except OSError:
            continue
        for line in rollup:
            name, _, value = line.partition(":")
            if name == "Pss":
                pss += int(value.split()[0])
            elif name in ("Private_Clean", "Private_Dirty"):
                private += int(value.split()[0])
    return pss, private


def tree_own_kib(root, home):
    """The pages resident in the run's processes, each counted once however many of them map it,
    in KiB; None where the page frames cannot be read (they need CAP_SYS_ADMIN)."""
    page_kib = os.sysconf("SC_PAGE_SIZE") // 1024
    private, frames = 0, set()
    for pid in process_tree(root, home):
        try:
            smaps = pathlib.Path(f"/proc/{pid}/smaps").read_text().splitlines()
            pagemap = open(f"/proc/{pid}/pagemap", "rb")
        except OSError:
            continue
        with pagemap:
            shared, area = 0, None
            # Each mapping's header line, then its fields; the shared pages of a mapping are
            # looked up once its Shared_* fields are read.
            for line in smaps + ["0-0 end"]:
                head = line.split(None, 1)[0]
                if "-" in head and not head.endswith(":"):
                    if area and shared:
                        frames |= present_frames(pagemap, *area)
                    start, end = (int(x, 16) for x in head.split("-"))
                    area, shared = (start, end), 0
                    continue
                name, _, value = line.partition(":")
                if name in ("Private_Clean", "Private_Dirty"):
                    private += int(value.split()[0])
                elif name in ("Shared_Clean", "Shared_Dirty"):
                    shared += int(value.split()[0])
    if frames == {0}:
        return None
    return private + len(frames - {0}) * page_kib


def present_frames(pagemap, start, end):
    """The page frames behind the resident pages of start..end, from an open /proc/PID/pagemap;
    0 stands for every frame the kernel does not show."""
    page = os.sysconf("SC_PAGE_SIZE")
    pagemap.seek(start // page * 8)
    entries = pagemap.read((end - start) // page * 8)
    frames = set()
    for (entry,) in struct.iter_unpack("<Q", entries):
        if entry >> 63 and not (entry >> 56) & 1:  # present, and mapped by more than this one
            frames.add(entry & ((1 << 55) - 1))
    return frames


def tree_pss_kib(root, home):
    """The PSS of the run's processes (see process_tree), in KiB."""
    return tree_memory_kib(root, home)[0]


def peak_pss_kib(root, home, seconds):
    """The largest PSS of the run's processes sampled every 50 ms for seconds, in KiB."""
    peak, deadline = 0, time.monotonic() + seconds
    while time.monotonic() < deadline:
        peak = max(peak, tree_pss_kib(root, home))
        time.sleep(0.05)
    return peak


def peak_memory_kib(root, home, seconds):
    """The largest (PSS, private memory) of the run's processes sampled every 50 ms for
    seconds, in KiB, each its own peak."""
    pss = private = 0
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        now = tree_memory_kib(root, home)
        pss, private = max(pss, now[0]), max(private, now[1])
        time.sleep(0.05)
    return pss, private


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


def build_helper(scratch, source, *libraries):
    """Compiles one of the benchmark's C helpers into scratch."""
    program = scratch / pathlib.Path(source).stem
    subprocess.run(
        ["gcc", "-O2", "-o", program, REPO / "benchmarks" / source, *libraries], check=True
    )
    return program


def measure(argv, environment, watch, settle, what):
    """(seconds from start to the first painted frame, peak tree PSS and private memory in KiB
    over settle seconds from that frame, the tree's own memory in KiB at their end) of one run."""
    home = environment["HOME"]
    watcher = subprocess.Popen(
        [watch, "--top", str(TITLE_BAR), "--timeout", "30"],
        stdin=subprocess.DEVNULL,
        stdout=subprocess.PIPE,
        text=True,
    )
    if watcher.stdout.readline().strip() != "ready":
        raise RuntimeError("first_frame_watch did not start")
    start = time.monotonic()
    popen = subprocess.Popen(
        argv,
        env=environment,
        stdin=subprocess.DEVNULL,
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    try:
        painted = watcher.stdout.readline().split()
        if watcher.wait() != 0 or not painted:
            state = "ended" if popen.poll() is not None else "runs"
            raise RuntimeError(f"{what}: no painted frame (the program {state})")
        first_frame = float(painted[0])
        pss, private = peak_memory_kib(popen.pid, home, settle)
        own = tree_own_kib(popen.pid, home)
    finally:
        end_tree(popen, home)
    return first_frame - start, pss, private, own


def main():
    parser = argparse.ArgumentParser(
        description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter
    )
    parser.add_argument("--runs", type=int, default=5, help="measured runs of each (default 5)")
    parser.add_argument(
        "--settle", type=float, default=3, help="seconds of memory sampling from the first frame"
    )
    parser.add_argument(
        "--busy", type=int, default=0, help="processes that keep a core busy during the runs"
    )
    parser.add_argument("program", nargs=argparse.REMAINDER, help="default build/bin/tindleway")
    options = parser.parse_args()
    program = options.program or [str(REPO / "build/bin/tindleway")]

    if not (REPO / "companion/shell/index.html").is_file():
        sys.exit("startup_memory: companion/shell/index.html, the page compared, is missing")
    chromium = shutil.which("chromium")
    if chromium is None:
        sys.exit("startup_memory: chromium is missing (scripts/install-deps bench)")

    scratch = pathlib.Path(tempfile.mkdtemp(prefix="bench-", dir=os.environ["TINDLEWAY_TEST_DIR"]))
    watch = build_helper(scratch, "first_frame_watch.c", "-lX11", "-lXext", "-lXdamage")

    def run(command_line, what):
        home, home_env = fresh_home(scratch)
        environment = {**os.environ, **home_env}
        return measure(command_line(home), environment, watch, options.settle, what)

    def chromium_app(home):
        profile = f"--user-data-dir={home / 'profile'}"
        return [chromium, f"--app={SHELL_PAGE}", profile, *CHROMIUM_WINDOW, *CHROMIUM_FLAGS]

    contenders = {
        pathlib.Path(program[0]).name: lambda: run(lambda home: program, "program"),
        "chromium --app": lambda: run(chromium_app, "chromium"),
        "WebKit MiniBrowser": lambda: run(lambda home: [MINIBROWSER, SHELL_PAGE], "MiniBrowser"),
    }
    results = {name: [] for name in contenders}
    spinners = [
        subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(options.busy)
    ]
    try:
        # One unmeasured round warms the file cache; then the contenders take turns, run by run.
        for measure_one in contenders.values():
            measure_one()
        for _ in range(options.runs):
            for name, measure_one in contenders.items():
                results[name].append(measure_one())
    finally:
        for spinner in spinners:
            spinner.kill()
            spinner.wait()

    load = os.getloadavg()
    print(
        "start to the first painted frame, and peak memory of the process tree in the "
        f"{options.settle:g} s after it, median of {options.runs} runs"
    )
    print(
        f"(load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f} on {os.cpu_count()} cores "
        f"when the runs ended; {options.busy} busy processes of the benchmark's own)"
    )
    print(
        f"{'':18} {'frame':>8} {'PSS':>9} {'private':>9} {'own':>9}   frames (s); PSS (MiB)"
    )
    medians = {}
    for name, samples in results.items():
        seconds, pss, private = (statistics.median(column) for column in list(zip(*samples))[:3])
        owns = [own for *_, own in samples if own is not None]
        own = statistics.median(owns) / 1024 if owns else float("nan")
        medians[name] = (seconds, pss / 1024, private / 1024, own)
        frames = " ".join(f"{s:.3f}" for s, *_ in samples)
        sizes = " ".join(f"{p / 1024:.0f}" for _, p, *_ in samples)
        print(
            f"{name:18} {seconds:7.3f}s {pss / 1024:5.0f} MiB {private / 1024:5.0f} MiB "
            f"{own:5.0f} MiB   {frames}; {sizes}"
        )

    ours, theirs = list(medians.values())[0], medians["chromium --app"]
    print(
        f"first frame {ours[0]:.3f} s against {theirs[0]:.3f} s: {ours[0] / theirs[0]:.2f}x "
        f"(target at most {TIME_RATIO_IDLE}x idle, {TIME_RATIO_LOADED}x loaded); "
        f"PSS {ours[1] / theirs[1]:.2f}x (target at most {MEMORY_RATIO_TARGET}x), "
        f"private {ours[2] / theirs[2]:.2f}x, own {ours[3] / theirs[3]:.2f}x"
    )


if __name__ == "__main__":
    main()
