#!/usr/bin/env bash
# Remakes the minisign fixtures with Debian's minisign: a signature by the test update key in
# each format, and one by a second key.
set -euo pipefail
cd "$(dirname "$0")"
key=../../../tests/fixtures/update-key/update.key
printf 'a small signed package\n' >package.bin
minisign -S -s "$key" -m package.bin -x package.bin.minisig -t "prehashed signature"
minisign -S -l -s "$key" -m package.bin -x package.bin.legacy.minisig -t "legacy signature"
rm -f other.key
minisign -G -W -f -p other.pub -s other.key
minisign -S -s other.key -m package.bin -x package.bin.other.minisig -t "another key"
rm other.key
