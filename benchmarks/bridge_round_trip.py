#!/usr/bin/env python3
"""Round trip of a command called from a page, beside the engine's bare round trip of an empty
message through the same kind of channel, in the same run: sequential latency and throughput of
1000 calls each, from a product site page in window "main" of the bridge probe.

    benchmarks/bridge_round_trip.py [--count N] [--rounds R] [--command NAME]

It enters scripts/test-env by itself and runs build/bin/bridge_probe, or the one in
$TINDLEWAY_BIN_DIR: use an optimised build (-DCMAKE_BUILD_TYPE=Release) for figures to compare.
The runs of the two channels alternate, so a busy machine slows both alike."""

import argparse
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import urllib.parse

REPO = pathlib.Path(__file__).resolve().parents[1]
TARGET_RATIO = 1.25


def measure(options):
    sys.path.insert(0, str(REPO / "tests/e2e"))
    from harness.programs import BIN_DIR, Programs
    from harness.site import Site, url

    site = Site()
    site.reset()
    query = urllib.parse.urlencode(
        {"n": options.count, "rounds": options.rounds, "cmd": options.command, "tag": "bench"}
    )
    programs = Programs(tempfile.mkdtemp())
    programs.start([BIN_DIR / "bridge_probe", "--echo", "main=" + url("/e2e/bench?" + query)])
    try:
        return site.wait_for_report(kind="bench", tag="bench", timeout=900)
    finally:
        programs.stop_all()


def show(report):
    count = report["count"]
    results = report["results"]
    print(
        f"{report['command']} from a site page in \"main\", {count} calls per run, "
        f"{len(results['raw_sequential'])} runs, median of the runs"
    )
    answer = report["answer"]
    print("its answer: " + (f"{answer['value']}" if answer["ok"] else f"error {answer['error']!r}"))
    print(f"{'':24}{'per call':>12}{'calls/s':>12}")
    median = {name: statistics.median(times) for name, times in results.items()}
    for name, total in median.items():
        print(f"{name:24}{total / count * 1000:>9.1f} us{count / total * 1000:>12.0f}")
    for mode in ("sequential", "concurrent"):
        ratio = median[f"bridge_{mode}"] / median[f"raw_{mode}"]
        verdict = "within" if ratio <= TARGET_RATIO else "over"
        print(f"bridge / raw, {mode}: {ratio:.2f}x ({verdict} the {TARGET_RATIO}x target)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--count", type=int, default=1000)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--command", default="app_info")
    options = parser.parse_args()
    if os.environ.get("TINDLEWAY_TEST_ENV") != "1":
        script = pathlib.Path(__file__).resolve()
        environment = {"TINDLEWAY_BIN_DIR": str(REPO / "build/bin"), **os.environ}
        return subprocess.call(
            [REPO / "scripts/test-env", "--test", sys.executable, script, *sys.argv[1:]],
            env=environment,
        )
    show(measure(options))
    return 0


if __name__ == "__main__":
    sys.exit(main())
