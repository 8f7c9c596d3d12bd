#!/usr/bin/env bash
# The slow-storage group: the 100k tree seen through quarn-slow-fs, a FUSE file system that
# waits a given time in every operation (a stand-in for a share whose every request is a round
# trip) and counts them; mounted afresh before every run, so no run finds another's caches.
# Each figure stands beside its round trips and the limit they set with 64 requests in flight
# (round trips x delay / 64).
# Usage: bench/slow_storage.sh QUARN_FIND QUARN_SLOW_FS [QUARN_WINDOW]
# Environment: QUARN_SLOW_TREE (default /var/tmp/quarn-bench/tree100k, built when missing),
# QUARN_SLOW_DELAYS (milliseconds, default "1 10"), QUARN_SLOW_RUNS (runs of each command,
# default 1), QUARN_BENCH_DISPLAY (the window's Xvfb display, default :99).
# Results: bench/out/slow_storage.txt and a summary on stdout.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
qf="$1"
slow_fs="$2"
window="${3:-}"
tree="${QUARN_SLOW_TREE:-/var/tmp/quarn-bench/tree100k}"
tree="${tree%/}"
delays="${QUARN_SLOW_DELAYS:-1 10}"
runs="${QUARN_SLOW_RUNS:-1}"
out="$here/out"

skip() {
  echo
  echo "== slow storage group skipped: $*"
  exit 0
}
[ -e /dev/fuse ] || skip "no /dev/fuse (FUSE is not available here)"
command -v fusermount3 >/dev/null || skip "fusermount3 is missing (package fuse3)"
[ -x "$slow_fs" ] || skip "no quarn-slow-fs at $slow_fs (it needs libfuse3-dev to build)"
for tool in bfs fdfind find taskset; do
  command -v "$tool" >/dev/null || skip "$tool is missing (make deps-bench installs it)"
done

if [ ! -d "$tree" ]; then
  echo "Building the 100k tree at $tree..."
  mkdir -p "$(dirname "$tree")"
  python3 "$here/make_tree.py" --size 100k --out "$tree"
fi
mkdir -p "$out"

work="$(mktemp -d)"
mnt="$work/mnt"
mkdir "$mnt"
fs_pid=""
unmount() {
  [ -n "$fs_pid" ] || return 0
  fusermount3 -u "$mnt" 2>/dev/null || fusermount3 -uz "$mnt" 2>/dev/null || true
  for _ in $(seq 100); do
    kill -0 "$fs_pid" 2>/dev/null || break
    sleep 0.05
  done
  kill "$fs_pid" 2>/dev/null || true
  wait "$fs_pid" 2>/dev/null || true
  fs_pid=""
}
trap 'unmount; rm -rf "$work"' EXIT

# mount DELAY_US: the tree at $mnt, afresh, counting into $work/count.
mount_slow() {
  rm -f "$work/count"
  "$slow_fs" "$tree" "$mnt" "$1" "$work/count" 2>/dev/null &
  fs_pid=$!
  for _ in $(seq 200); do
    mountpoint -q "$mnt" && return 0
    kill -0 "$fs_pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "slow storage: the FUSE mount did not come up" >&2
  exit 1
}

now() { date +%s.%N; }

# One line of the table: name, seconds, round trips and the limit they set at this delay.
report() {
  local name="$1" seconds="$2" trips="$3" delay_ms="$4"
  awk -v n="$name" -v s="$seconds" -v t="$trips" -v d="$delay_ms" 'BEGIN {
    limit = t * d / 1000 / 64
    printf "  %-44s %8.2f s   %7d round trips   limit %6.2f s   %5.2fx the limit\n",
      n, s, t, limit, s / limit }' | tee -a "$out/slow_storage.txt"
}

# timed DELAY_MS NAME COMMAND...: each run on a fresh mount; MNT in the command is the mount.
timed() {
  local delay_ms="$1" name="$2"
  shift 2
  local args=() arg run start seconds
  for arg in "$@"; do args+=("${arg//MNT/$mnt}"); done
  for run in $(seq "$runs"); do
    mount_slow $((delay_ms * 1000))
    start="$(now)"
    "${args[@]}" >/dev/null
    seconds="$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }')"
    unmount
    report "$name" "$seconds" "$(cat "$work/count")" "$delay_ms"
  done
}

# clicked DELAY_MS NAME CPUS: the window started on the mount, "Start search" clicked, until
# the title is back, and until the first rows are painted (bench/click_bench.sh, without its
# peer).
clicked() {
  local delay_ms="$1" name="$2" cpus="$3" run line seconds rows
  for run in $(seq "$runs"); do
    mount_slow $((delay_ms * 1000))
    line="$(QUARN_CLICK_CPUS="$cpus" QUARN_CLICK_PEER=none QUARN_CLICK_FIRST_ROWS=1 \
      "$here/click_bench.sh" "$window" "$mnt" 1 | grep '^run 1:')" || true
    unmount
    seconds="$(sed -n 's/^run 1: Start search \([0-9.]*\) s.*/\1/p' <<<"$line")"
    rows="$(sed -n 's/.*, first rows \([0-9.]*\) s.*/\1/p' <<<"$line")"
    if [ -n "$seconds" ]; then
      report "$name: click to title back" "$seconds" "$(cat "$work/count")" "$delay_ms"
      printf '  %-46s %6s s\n' "$name: click to first rows" "${rows:--}" |
        tee -a "$out/slow_storage.txt"
    else
      echo "  $name: the click did not give a time" | tee -a "$out/slow_storage.txt"
    fi
  done
}

: >"$out/slow_storage.txt"
for delay_ms in $delays; do
  echo
  echo "== slow storage: $delay_ms ms a round trip, the 100k tree, mounted afresh for each run" |
    tee -a "$out/slow_storage.txt"
  timed "$delay_ms" "quarn-find T, 2 CPUs" taskset -c 0,1 "$qf" MNT
  timed "$delay_ms" "quarn-find T" "$qf" MNT
  timed "$delay_ms" "quarn-find -j 64 T" "$qf" -j 64 MNT
  timed "$delay_ms" "fdfind -u -t f . T" fdfind -u -t f . MNT
  timed "$delay_ms" "fdfind -u -t f -j 64 . T" fdfind -u -t f -j 64 . MNT
  timed "$delay_ms" "quarn-find --rows T, 2 CPUs" taskset -c 0,1 "$qf" --rows MNT
  timed "$delay_ms" "quarn-find --rows T" "$qf" --rows MNT
  timed "$delay_ms" "quarn-find -j 64 --rows T" "$qf" -j 64 --rows MNT
  if [ -n "$window" ] && [ -x "$window" ]; then
    clicked "$delay_ms" "the window, 2 CPUs" 0,1
    clicked "$delay_ms" "the window" ""
  fi
  timed "$delay_ms" "bfs T -type f" bfs MNT -type f
  timed "$delay_ms" "find T -type f" find MNT -type f
done

# The targets, from the table's first run of each command.
python3 - "$out/slow_storage.txt" <<'EOF'
import re, sys
blocks = re.split(r"^== slow storage: ", open(sys.argv[1]).read(), flags=re.M)[1:]
print("\n== slow storage targets")
for block in blocks:
    delay = block.split()[0]
    seconds, limits = {}, {}
    for m in re.finditer(r"^  (.+?)\s+([0-9.]+) s\s+\d+ round trips\s+limit\s+([0-9.]+) s", block, re.M):
        seconds.setdefault(m.group(1), float(m.group(2)))
        limits.setdefault(m.group(1), float(m.group(3)))
    def check(what, value, limit):
        print(f"  {delay} ms: {what}: {value:.2f}x (target {limit}) {'met' if value <= limit else 'MISSED'}")
    two, fd64 = seconds.get("quarn-find T, 2 CPUs"), seconds.get("fdfind -u -t f -j 64 . T")
    if two and fd64:
        check("quarn-find T, 2 CPUs / fdfind -j 64", two / fd64, 0.6)
    rows = seconds.get("quarn-find --rows T, 2 CPUs")
    if rows:
        check("quarn-find --rows T, 2 CPUs / its limit", rows / limits["quarn-find --rows T, 2 CPUs"], 1.5)
    clicked = seconds.get("the window, 2 CPUs: click to title back")
    if clicked and rows:
        check("the window, 2 CPUs / quarn-find --rows T, 2 CPUs", clicked / rows, 2)
    first = re.search(r"^  the window, 2 CPUs: click to first rows\s+([0-9.]+) s", block, re.M)
    if first:
        value = float(first.group(1))
        print(f"  {delay} ms: the window, 2 CPUs: first rows {value:.2f} s (target 0.5 s) "
              f"{'met' if value <= 0.5 else 'MISSED'}")
EOF
