#!/usr/bin/env bash
# Draws the local pages' wordmark, splash art and pop-up emblem into companion/shell (needs ImageMagick).
# The results are committed; the build only reads them.
set -euo pipefail
cd "$(dirname "$0")/.."
out=companion/shell
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Wordmark, 640 x 183, transparent: the name in near-white with a lime stroke under its tail.
convert -background none -fill '#f7f7f7' -font "$font" -pointsize 128 -kerning -4 \
    label:Tindleway -trim +repage "$work/name.png"
convert -size 640x183 xc:none \
    \( "$work/name.png" -resize 600x \) -gravity west -geometry +12-12 -composite \
    -fill '#b7f34a' -draw 'roundrectangle 430,160 628,172 6,6' \
    -depth 8 -strip -define png:color-type=6 -define png:exclude-chunks=date,time \
    "$out/wordmark.png"

# Splash art, 1671 x 941: black, a purple haze rising from the lower right, lime ribbons through it.
# The haze is blurred small and scaled up, which is quick and smooth.
convert -size 418x236 xc:black \
    -fill '#6e32d2' -draw 'circle 330,215 330,95' \
    -fill '#8b5cf6' -draw 'circle 380,120 380,60' \
    -fill '#2a1060' -draw 'circle 200,236 200,150' \
    -blur 0x38 -resize 1671x941! "$work/haze.png"
convert -size 1671x941 xc:none -fill none -stroke '#b7f34a' \
    -strokewidth 7 -draw "path 'M 420,941 C 820,700 1080,760 1671,380'" \
    -strokewidth 3 -draw "path 'M 640,941 C 980,760 1240,820 1671,560'" \
    -stroke '#7f4df0' -strokewidth 4 -draw "path 'M 260,941 C 700,640 1000,640 1671,250'" \
    "$work/lines.png"
convert "$work/lines.png" -channel A -blur 0x16 +channel "$work/glow.png"
convert "$work/haze.png" "$work/glow.png" -compose screen -composite \
    "$work/lines.png" -compose over -composite \
    \( -size 941x1671 gradient:black-none -rotate 90 -evaluate multiply 0.9 \) \
    -compose multiply -composite \
    -quality 86 -sampling-factor 4:2:0 -interlace JPEG -strip "$out/splash.jpg"

# Pop-up emblem, 96 x 96, transparent: the icon's lime T and cyan dot on a round dark disc,
# drawn four times larger and scaled down for smooth edges.
convert -size 384x384 xc:none \
    -fill '#0b0d12' -draw 'circle 192,192 192,2' \
    -fill '#b7f34a' -draw 'roundrectangle 96,100 288,148 24,24' \
    -draw 'roundrectangle 168,100 216,292 24,24' \
    -fill '#5ee6ff' -draw 'circle 262,262 262,242' \
    -resize 96x96 -depth 8 -strip -define png:color-type=6 -define png:exclude-chunks=date,time \
    "$out/toast-logo.png"
