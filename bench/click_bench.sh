#!/usr/bin/env bash
# Times the window's "Start search" as a user sees it, under Xvfb: from the click on the
# button to the window title coming back, with bfs -printf timed right after each search (the
# same facts printed by a peer), and the window's resident memory after each search.
# Usage: bench/click_bench.sh QUARN_WINDOW_BINARY [TREE [RUNS [cold]]]
# With "cold" (root only) the caches are dropped before each search and before each bfs run.
# Needs Xvfb, xdotool and xprop (make deps-bench installs them). The display is :99 unless
# QUARN_BENCH_DISPLAY says otherwise. QUARN_CLICK_CPUS (a taskset CPU list) holds the window to
# those CPUs; QUARN_CLICK_PEER=none leaves bfs out (the slow-storage group times its peers
# apart); QUARN_CLICK_FIRST_ROWS=1 also times the click to the first rows painted in the table
# (ImageMagick's import reads the table's first rows from the screen until they change).
set -euo pipefail

quarn="$1"
tree="${2:-${QUARN_BENCH_TREE:-/var/tmp/quarn-bench/tree}}"
runs="${3:-3}"
cold="${4:-}"
display="${QUARN_BENCH_DISPLAY:-:99}"
cpus="${QUARN_CLICK_CPUS:-}"
peer="${QUARN_CLICK_PEER:-bfs}"
first_rows="${QUARN_CLICK_FIRST_ROWS:-}"

tools=(Xvfb xdotool xprop bfs)
[ -z "$first_rows" ] || tools+=(import)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "click_bench: $tool is missing" >&2; exit 1; }
done

Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb_pid=$!
quarn_pid=""
spy_pid=""
cleanup() {
  for pid in ${watch_pid:-} $spy_pid $quarn_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap 'cleanup; rm -f "${rows_file:-}"' EXIT
sleep 1
# No session bus: the window must not reach the desktop's services.
export DISPLAY="$display" DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent

launch=("$quarn")
[ -z "$cpus" ] || launch=(taskset -c "$cpus" "$quarn")
"${launch[@]}" "$tree" >/dev/null 2>&1 &
quarn_pid=$!
window=""
for _ in $(seq 100); do
  window="$(xdotool search --pid "$quarn_pid" --onlyvisible --name Quarn 2>/dev/null | head -1)" || true
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "click_bench: the window did not show" >&2; exit 1; }
sleep 1

now() { date +%s.%N; }
# Before each timed run in the cold mode: the page, inode and folder caches emptied.
drop_caches() {
  [ "$cold" = cold ] || return 0
  sync
  echo 3 >/proc/sys/vm/drop_caches
}
resident_kib() { awk '/^VmRSS/ {print $2}' "/proc/$quarn_pid/status"; }
# "Start search" at its place in the window at the design size.
click_search() {
  xdotool mousemove --window "$window" 726 74 click 1
}

# The table's first rows at the design size, read from the screen.
rows_picture() { import -window "$window" -crop 300x50+55+205 png:- 2>/dev/null | md5sum; }
# watch_rows START REFERENCE OUT: writes to OUT the seconds from START until the first rows
# differ from REFERENCE (the table as it was before the click).
watch_rows() {
  while [ "$(rows_picture)" = "$2" ]; do :; done
  awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }' >"$3"
}
rows_file="$(mktemp)"
watch_pid=""

# One search: xprop reports every change of the title as it happens (no polling), so the end
# is seen when the title stops reading "Searching...". With first_rows, the seconds until the
# first rows showed land in rows_file ("-" when they did not change).
search_seconds() {
  local line start reference=""
  echo - >"$rows_file"
  [ -z "$first_rows" ] || reference="$(rows_picture)"
  coproc SPY { exec xprop -spy -id "$window" WM_NAME; }
  spy_pid=$SPY_PID
  read -r line <&"${SPY[0]}"  # the title as it stands
  start="$(now)"
  click_search
  if [ -n "$first_rows" ]; then
    watch_rows "$start" "$reference" "$rows_file" &
    watch_pid=$!
  fi
  while read -r line <&"${SPY[0]}"; do
    case "$line" in *'"Searching..."'*) ;; *) break ;; esac
  done
  local end
  end="$(now)"
  kill "$spy_pid" 2>/dev/null || true
  wait "$spy_pid" 2>/dev/null || true
  spy_pid=""
  if [ -n "$watch_pid" ]; then
    # Rows that first show with the end are seen by one more look.
    for _ in $(seq 20); do kill -0 "$watch_pid" 2>/dev/null || break; sleep 0.05; done
    kill "$watch_pid" 2>/dev/null || true
    wait "$watch_pid" 2>/dev/null || true
    watch_pid=""
  fi
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

echo "window: $quarn, tree: $tree, ${cold:-hot} cache, resident at start $(resident_kib) KiB"
for run in $(seq "$runs"); do
  drop_caches
  quarn_s="$(search_seconds)"
  rows_s=""
  [ -z "$first_rows" ] || rows_s=", first rows $(cat "$rows_file") s"
  if [ "$peer" = none ]; then
    echo "run $run: Start search $quarn_s s$rows_s, resident $(resident_kib) KiB"
    continue
  fi
  sleep 0.5
  drop_caches
  start="$(now)"
  bfs "$tree" -type f -printf '%p %s %T@ %m\n' >/dev/null
  bfs_s="$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }')"
  echo "run $run: Start search $quarn_s s, bfs -printf $bfs_s s," \
    "ratio $(awk -v q="$quarn_s" -v b="$bfs_s" 'BEGIN { printf "%.2f", q / b }')," \
    "resident $(resident_kib) KiB"
done
