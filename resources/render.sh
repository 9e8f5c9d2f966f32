#!/bin/sh
# Regenerates the icon files of project1 from project1.svg:
#   icons/16.png ... icons/256.png  (32-bit RGBA, via rsvg-convert)
#   project1.ico                    (via icotool)
# Needs rsvg-convert (Debian package librsvg2-bin) and icotool (icoutils).
set -eu
cd "$(dirname "$0")"
# The sizes are those of PROJECT1_ICON_SIZES in packaging/names.cmake.
sizes=$(sed -n 's/^set(PROJECT1_ICON_SIZES \(.*\))$/\1/p' ../packaging/names.cmake)
[ -n "$sizes" ] || { echo "no PROJECT1_ICON_SIZES in packaging/names.cmake" >&2; exit 1; }
mkdir -p icons
for size in $sizes; do
    rsvg-convert --width="$size" --height="$size" --format=png \
        --output="icons/$size.png" project1.svg
done
# The icon group MAINICON: a 32-bit image of each size, largest first; the
# 256 px one stored as the PNG file itself, the others as bitmaps whose mask
# marks the fully transparent pixels only.
images=
for size in $(printf '%s\n' $sizes | sort -rn); do
    if [ "$size" -ge 256 ]; then
        images="$images --raw=icons/$size.png"
    else
        images="$images icons/$size.png"
    fi
done
# shellcheck disable=SC2086 # one word per image
icotool --create --bit-depth=32 --alpha-threshold=0 --output=project1.ico $images
icotool --list project1.ico
