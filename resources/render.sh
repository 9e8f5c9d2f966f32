#!/bin/sh
# Regenerates the icon files of project1 from project1.svg:
#   icons/16.png ... icons/256.png  (32-bit RGBA, via rsvg-convert)
#   project1.ico                    (via make_ico.py)
# Needs rsvg-convert (Debian package librsvg2-bin) and python3.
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
python3 make_ico.py
