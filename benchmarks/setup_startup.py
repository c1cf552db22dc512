#!/usr/bin/python3
"""Start of the setup program to its welcome panel painted, beside the main program's start to
its start page painted, in the same run; and the setup program's file size.

    benchmarks/setup_startup.py [--runs N] [SETUP [MAIN]]

Runs inside the test environment (enters it when started outside). The programs take turns, each
run in a fresh home, with the GTK module of benchmarks/load_probe.c: "loaded" is the first load
of the local page "index.html" finishing, "painted" the web view's first draw after it. Time is
from just before the process is started, median over the runs. The setup program's start covers
its web-view runtime check and the loading of its carried web-view module from memory.
"""

import argparse
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

REPO = pathlib.Path(__file__).resolve().parents[1]
PAGE = "app://localhost/index.html"
TIME_RATIO_TARGET = 1.1

if os.environ.get("TINDLEWAY_TEST_ENV") != "1":
    test_env = REPO / "scripts" / "test-env"
    os.execv(test_env, [str(test_env), "--test", "/usr/bin/python3", __file__, *sys.argv[1:]])

sys.path.insert(0, str(REPO / "benchmarks"))
from startup_memory import build_probe, end_tree, fresh_home  # noqa: E402


def moments(log):
    """(loaded, painted) of the page in the probe's log, each None until it is there."""
    loaded = painted = None
    if log.exists():
        for line in log.read_text().splitlines():
            moment, _, rest = line.partition(" ")
            if rest.startswith(PAGE) and loaded is None:
                loaded = float(moment)
            elif rest.startswith("painted " + PAGE) and loaded is not None and painted is None:
                painted = float(moment)
    return loaded, painted


def measure(argv, scratch, probe):
    """(seconds to loaded, seconds to painted) of one run of argv in a fresh home."""
    home, home_env = fresh_home(scratch)
    log = home / "loads.log"
    environment = {**os.environ, **home_env, "GTK_MODULES": str(probe), "LOAD_PROBE_LOG": str(log)}
    start = time.monotonic()
    popen = subprocess.Popen(
        argv, env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    try:
        deadline = start + 30
        while (found := moments(log))[1] is None:
            if popen.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError(f"{argv[0]}: no painted page (exit {popen.poll()})")
            time.sleep(0.005)
    finally:
        end_tree(popen, str(home))
    return found[0] - start, found[1] - start


def stripped_size(program, scratch):
    stripped = scratch / (program.name + ".stripped")
    subprocess.run(["strip", "-o", stripped, program], check=True)
    return stripped.stat().st_size


def main():
    parser = argparse.ArgumentParser(
        description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter
    )
    parser.add_argument("--runs", type=int, default=7, help="measured runs of each (default 7)")
    parser.add_argument("setup", nargs="?", default=str(REPO / "build/bin/zozudezed_iruri"))
    parser.add_argument("main", nargs="?", default=str(REPO / "build/bin/tindleway"))
    options = parser.parse_args()
    setup, main_program = pathlib.Path(options.setup), pathlib.Path(options.main)

    scratch = pathlib.Path(tempfile.mkdtemp(prefix="bench-", dir=os.environ["TINDLEWAY_TEST_DIR"]))
    probe = build_probe(scratch)
    contenders = {setup.name: [str(setup)], main_program.name: [str(main_program)]}
    results = {name: [] for name in contenders}
    # One unmeasured round warms the file cache; then the programs take turns, run by run.
    for argv in contenders.values():
        measure(argv, scratch, probe)
    for _ in range(options.runs):
        for name, argv in contenders.items():
            results[name].append(measure(argv, scratch, probe))

    print(f"start to page loaded and painted, median of {options.runs} runs")
    print(f"(load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores when the runs ended)")
    print(f"{'':18} {'loaded':>9} {'painted':>9}   painted per run (s)")
    medians = {}
    for name, samples in results.items():
        loaded = statistics.median(s for s, _ in samples)
        painted = statistics.median(p for _, p in samples)
        medians[name] = painted
        runs = " ".join(f"{p:.3f}" for _, p in samples)
        print(f"{name:18} {loaded:8.3f}s {painted:8.3f}s   {runs}")
    ratio = medians[setup.name] / medians[main_program.name]
    print(f"setup painted / main painted: {ratio:.2f}x (target at most {TIME_RATIO_TARGET}x)")
    size = setup.stat().st_size
    print(
        f"{setup.name} file: {size / 2**20:.2f} MiB as built, "
        f"{stripped_size(setup, scratch) / 2**20:.2f} MiB stripped"
    )


if __name__ == "__main__":
    main()
