#!/usr/bin/python3
"""Time and peak memory of one update look with a 50 MB package, beside curl and minisign.

    benchmarks/update_look.py [--runs N] [--megabytes M] [UPDATE_LOOK]

Runs inside the test environment (enters it when started outside). Makes a package of random
bytes, signs it with the test update key (tests/fixtures/update-key) and has the download host
offer it in its manifest. Each run, in turn:

- build/bin/update_look (or UPDATE_LOOK): the program's own look, built from the same settings:
  the manifest over HTTPS, the package into memory, its minisign signature verified;
- `curl` fetching the same package to a file, then `minisign -V` verifying that file; their two
  times are added up.

Time is wall-clock from start to exit, median over the runs; memory is the process's peak
resident set (ru_maxrss). Targets: the look takes at most 1.2 times curl and minisign together,
and its peak memory is at most the package size plus 20 MB.
"""

import argparse
import base64
import os
import pathlib
import statistics
import subprocess
import sys
import time

REPO = pathlib.Path(__file__).resolve().parents[1]
KEY = REPO / "tests/fixtures/update-key"
HOST = "dl.tindleway.test"
ENDPOINT = f"https://{HOST}/app/latest.json"
PACKAGE_URL = f"https://{HOST}/bench/package.run"
TIME_RATIO_TARGET = 1.2
MEMORY_MARGIN = 20 * 1000 * 1000

if os.environ.get("TINDLEWAY_TEST_ENV") != "1":
    test_env = REPO / "scripts" / "test-env"
    os.execv(test_env, [str(test_env), "--test", "/usr/bin/python3", __file__, *sys.argv[1:]])

sys.path.insert(0, str(REPO / "tests/e2e"))
from harness.site import Site  # noqa: E402


def timed(argv):
    """Runs argv to its end: (seconds, peak resident bytes); a failure stops the benchmark.
    GNU time reports the peak: a child's own ru_maxrss would count the forked Python image."""
    started = time.monotonic()
    result = subprocess.run(
        ["/usr/bin/time", "-f", "%M", *argv],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
    )
    seconds = time.monotonic() - started
    if result.returncode != 0:
        sys.exit(f"{argv[0]} failed: {result.stderr.decode()}")
    return seconds, int(result.stderr.decode().split()[-1]) * 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--megabytes", type=int, default=50)
    parser.add_argument("update_look", nargs="?", default=str(REPO / "build/bin/update_look"))
    options = parser.parse_args()

    scratch = pathlib.Path(os.environ["TINDLEWAY_TEST_DIR"]) / "update-look"
    scratch.mkdir(exist_ok=True)
    package = scratch / "package.run"
    size = options.megabytes * 1000 * 1000
    package.write_bytes(os.urandom(size))
    signature = scratch / "package.run.minisig"
    subprocess.run(
        ["minisign", "-S", "-s", KEY / "update.key", "-m", package, "-x", signature,
         "-t", "benchmark package"],
        check=True, stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
    )
    site = Site()
    site.reset()
    site.set_response(
        "/app/latest.json",
        host=HOST,
        body={
            "version": "9.0.0",
            "platforms": {
                "linux-x86_64-run": {
                    "url": PACKAGE_URL,
                    "signature": base64.b64encode(signature.read_bytes()).decode(),
                }
            },
        },
    )
    site.set_response("/bench/package.run", host=HOST, body_file=package)
    pubkey = base64.b64encode((KEY / "update.pub").read_bytes()).decode()
    fetched = scratch / "fetched.run"

    look_times, look_memory, pair_times, pair_memory = [], [], [], []
    for _ in range(options.runs):
        seconds, peak = timed([options.update_look, ENDPOINT, pubkey, "0.1.1"])
        look_times.append(seconds)
        look_memory.append(peak)
        curl_seconds, curl_peak = timed(["curl", "-sS", "--fail", "-o", str(fetched), PACKAGE_URL])
        minisign_seconds, minisign_peak = timed(
            ["minisign", "-V", "-q", "-p", str(KEY / "update.pub"), "-m", str(fetched),
             "-x", str(signature)]
        )
        pair_times.append(curl_seconds + minisign_seconds)
        pair_memory.append(max(curl_peak, minisign_peak))
        fetched.unlink()
    site.reset()

    look, pair, memory = map(statistics.median, (look_times, pair_times, look_memory))
    ratio = look / pair
    limit = size + MEMORY_MARGIN
    print(f"package: {size / 1e6:.0f} MB, runs: {options.runs}")
    print(f"update look: {look:.3f} s, peak memory {memory / 1e6:.1f} MB (target {limit / 1e6:.0f} MB)")
    print(
        f"curl + minisign -V: {pair:.3f} s, peak memory of the larger "
        f"{statistics.median(pair_memory) / 1e6:.1f} MB; ratio {ratio:.2f} "
        f"(target {TIME_RATIO_TARGET})"
    )
    met = ratio <= TIME_RATIO_TARGET and memory <= limit
    print("targets met" if met else "targets missed")
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
