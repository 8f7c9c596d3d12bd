#!/usr/bin/env bash
# The real quarn.exe under wine on an X display of its own (Xvfb and openbox, started here and
# ended at the end): the window shows its title, a search of a tree made here (names in
# Cyrillic, Japanese and with accents) fills the table with the expected rows, read back
# through the clipboard (a click in the table, Ctrl+A, Ctrl+C), and Close ends the program with
# status 0. Usage: quarn_exe_smoke_test.sh PREFIX QUARN_EXE [SHOTS_FOLDER]
set -euo pipefail
prefix="$1"
exe="$2"
shots="${3:-}"

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display no one else uses.
display=""
for n in $(seq 90 140); do
  if [[ ! -e "/tmp/.X$n-lock" && ! -e "/tmp/.X11-unix/X$n" ]]; then
    display=":$n"
    break
  fi
done
[[ -n "$display" ]] || { echo "FAIL no free X display"; exit 1; }
Xvfb "$display" -screen 0 1280x960x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)

tree="$work/tree"
cyrillic="$(printf '\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82').txt"
japanese="$(printf '\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e').txt"
folder="na$(printf '\xc3\xaf')ve"
accented="caf$(printf '\xc3\xa9').txt"
mkdir -p "$tree/$folder"
printf '12345' >"$tree/$cyrillic"
: >"$tree/$japanese"
printf 'abc' >"$tree/$folder/$accented"
: >"$tree/skipped.doc"
windows_tree="Z:${tree//\//\\}"

# shellcheck source=../../scripts/wine-env.sh
source "$(dirname "$0")/../../scripts/wine-env.sh" "$prefix"
# A wine server left from the console tests keeps its desktop without a display: start anew.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
wine "$exe" "$windows_tree" </dev/null >"$work/quarn.log" 2>&1 &
quarn=$!
pids+=("$quarn")

# Waits up to SECONDS for COMMAND to succeed.
wait_for() {
  local seconds="$1"
  shift
  local end=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.2
  done
}
window=""
find_window() { window="$(xdotool search --onlyvisible --name 'Quarn file search' | head -n 1)"; [[ -n "$window" ]]; }
wait_for 120 find_window || { echo "FAIL the window never showed"; exit 1; }
title="$(xdotool getwindowname "$window")"
echo "ok window: $title"
wait_for 10 test "$(xdotool getwindowname "$window")" = "$title"
shoot() { [[ -n "$shots" ]] && command -v import >/dev/null && mkdir -p "$shots" && import -window root "$shots/$1.png" || true; }
shoot empty

# The masks in "Files:", then "Start search" (the design places; the window is maximised but
# its top rows keep their places).
xdotool mousemove --window "$window" 300 74 click 1
xdotool type --window "$window" --delay 20 '*.txt'
xdotool mousemove --window "$window" 726 74 click 1
filled() {
  xdotool mousemove --window "$window" 60 235 click 1
  xdotool key --window "$window" ctrl+a ctrl+c
  sleep 0.3
  xclip -o -selection clipboard 2>/dev/null | tr -d '\r' | sort >"$work/rows"
  [[ "$(wc -l <"$work/rows")" -ge 3 ]]
}
wait_for 120 filled || true
expected="$(printf '%s\n' "$windows_tree\\$cyrillic" "$windows_tree\\$japanese" \
  "$windows_tree\\$folder\\$accented" | sort)"
if [[ "$(cat "$work/rows")" != "$expected" ]]; then
  echo "FAIL the table holds:"
  cat "$work/rows"
  echo "expected:"
  echo "$expected"
  exit 1
fi
echo "ok table: $(wc -l <"$work/rows") rows, names beyond ASCII included"
shoot search

# Close: the bottom row's right button, which keeps its distance to the window's corner.
read -r width height < <(xdotool getwindowgeometry --shell "$window" |
  awk -F= '/WIDTH/ { w = $2 } /HEIGHT/ { h = $2 } END { print w, h }')
xdotool mousemove --window "$window" $((width - 47)) $((height - 20)) click 1
status=0
ended() { ! kill -0 "$quarn" 2>/dev/null; }
wait_for 60 ended || { echo "FAIL Close did not end the program"; exit 1; }
wait "$quarn" || status=$?
if [[ "$status" != 0 ]]; then
  echo "FAIL quarn.exe ended with status $status"
  cat "$work/quarn.log"
  exit 1
fi
echo "ok Close ended the program (status 0)"
