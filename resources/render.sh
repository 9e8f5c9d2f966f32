#!/bin/sh
# Regenerates the icon files of project1 from project1.svg:
#   icons/16.png ... icons/256.png  (32-bit RGBA, via rsvg-convert)
#   project1.ico                    (via make_ico.py)
# Needs rsvg-convert (Debian package librsvg2-bin) and python3.
set -eu
cd "$(dirname "$0")"
mkdir -p icons
for size in 16 32 48 64 128 256; do
    rsvg-convert --width="$size" --height="$size" --format=png \
        --output="icons/$size.png" project1.svg
done
python3 make_ico.py
