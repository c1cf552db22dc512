#!/usr/bin/env python3
"""Sizes of the stripped main program, the installer package and the setup program, and the time
of a silent install beside xz's own command-line tool unpacking the same payload, in one run.

    benchmarks/installer_package.py [--rounds N] [--build BUILD_DIR]

Targets: the package no larger than the stripped program, and a silent install within 1.5x of
`xz -d` writing the program to a file. The two are timed in alternation, so a busy machine slows
both alike; each install goes into a scratch home of its own (registry, data and config folders)."""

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
TIME_RATIO = 1.5


def timed(argv, **options):
    started = time.perf_counter()
    subprocess.run(argv, check=True, **options)
    return time.perf_counter() - started


def scratch_home(root):
    home = pathlib.Path(tempfile.mkdtemp(dir=root))
    for folder in (".local/share", ".config", "runtime", "tmp"):
        (home / folder).mkdir(parents=True)
    (home / "runtime").chmod(0o700)
    return home, {
        **os.environ,
        "HOME": str(home),
        "XDG_DATA_HOME": str(home / ".local/share"),
        "XDG_CONFIG_HOME": str(home / ".config"),
        "XDG_RUNTIME_DIR": str(home / "runtime"),
        "TMPDIR": str(home / "tmp"),
    }


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=25)
    parser.add_argument("--build", type=pathlib.Path, default=REPO / "build")
    options = parser.parse_args()

    payload_dir = options.build / "tools/installer/payload"
    stripped = payload_dir / "tindleway"
    packed = payload_dir / "tindleway.xz"
    package = options.build / "bin/tindleway-installer"
    setup = options.build / "bin/zozudezed_iruri"
    for needed in (stripped, packed, package):
        if not needed.exists():
            sys.exit(f"{needed} is missing: build the target tindleway-installer first")

    sizes = {
        "stripped main program": stripped.stat().st_size,
        "  its xz payload": packed.stat().st_size,
        "installer package": package.stat().st_size,
    }
    if setup.exists():
        sizes["setup program"] = setup.stat().st_size
    for name, size in sizes.items():
        print(f"{name:24} {size:>10,} bytes")

    root = pathlib.Path(tempfile.mkdtemp(prefix="installer-bench-"))
    installs, unpacks = [], []
    try:
        for _ in range(options.rounds):
            home, environment = scratch_home(root)
            installs.append(timed([package, "/S"], env=environment))
            with open(home / "unpacked", "wb") as out:
                unpacks.append(timed(["xz", "-d", "-c", packed], stdout=out))
            shutil.rmtree(home)
    finally:
        shutil.rmtree(root)

    install_ms = statistics.median(installs) * 1000
    unpack_ms = statistics.median(unpacks) * 1000
    ratio = install_ms / unpack_ms
    print(f"silent install           {install_ms:8.1f} ms (median of {options.rounds})")
    print(f"xz -d of the payload     {unpack_ms:8.1f} ms")
    print(f"ratio                    {ratio:8.2f} (target at most {TIME_RATIO})")
    size_ok = sizes["installer package"] <= sizes["stripped main program"]
    print(f"package size target      {'met' if size_ok else 'MISSED'}")
    print(f"install time target      {'met' if ratio <= TIME_RATIO else 'MISSED'}")


if __name__ == "__main__":
    main()
