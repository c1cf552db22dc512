#!/usr/bin/env bash
# Draws the program's icon pictures into companion/manifest/icons (needs ImageMagick).
# The results are committed; the build only reads them.
set -euo pipefail
cd "$(dirname "$0")/.."
out=companion/manifest/icons
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A bright lime T with a cyan dot on a deep, nearly black rounded square.
convert -size 1024x1024 xc:none \
    -fill '#0b0d12' -draw 'roundrectangle 0,0 1023,1023 200,200' \
    -fill '#b7f34a' -draw 'roundrectangle 232,232 792,372 70,70' \
    -draw 'roundrectangle 442,232 582,792 70,70' \
    -fill '#5ee6ff' -draw 'circle 700,700 700,640' \
    "$work/master.png"

png() { convert "$work/master.png" -resize "$1x$1" -depth 8 -strip -define png:color-type=6 \
    -define png:exclude-chunks=date,time "$2"; }

mkdir -p "$out"
png 32 "$out/32x32.png"
png 128 "$out/128x128.png"
png 256 "$out/128x128@2x.png"

# Six 32-bit pictures; ImageMagick stores the 256-pixel one as PNG, as Windows icons do.
entries=()
for size in 16 24 32 48 64 256; do
    png "$size" "$work/$size.png"
    entries+=("$work/$size.png")
done
convert "${entries[@]}" "$out/icon.ico"
