#!/usr/bin/env bash
# Draws the window's three SVG pictures as the PNGs the Windows build uses (its static Qt has
# no SVG support): each at its design size and at twice that, for 100 % and 200 % scaling, into
# src/app/pictures/ (committed). Run again after changing an SVG; it builds the Linux drawing
# tool (quarn-render-icon) in BUILD (default: build) first.
# Usage: draw-windows-pictures.sh [BUILD]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
cmake -S "$here" -B "$build" >/dev/null
cmake --build "$build" --target quarn-render-icon >/dev/null
draw="$build/src/app/quarn-render-icon"
app="$here/src/app"
out="$app/pictures"
mkdir -p "$out"

# PICTURE SVG WIDTH HEIGHT: PICTURE.png at WIDTHxHEIGHT and PICTURE@2x.png at twice that.
draw_pair() {
  "$draw" "$app/$2" "$3x$4" "$out/$1.png"
  "$draw" "$app/$2" "$(($3 * 2))x$(($4 * 2))" "$out/$1@2x.png"
}
draw_pair start glyphs/start.svg 18 17
draw_pair website glyphs/website.svg 16 16
# The application icon, one size each: the title bar's and the task bar's (16 to 64), and the
# About window's logo (55), each at 100 % and 200 %.
for size in 16 24 32 48 55 64 96 110 128; do
  "$draw" "$app/icons/quarn.svg" "$size" "$out/quarn-$size.png"
done
ls -l "$out"
