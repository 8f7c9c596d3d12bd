#!/usr/bin/env bash
# Times quarn-find against bfs, fd and find on a large generated tree, hot cache.
# Usage: bench/run.sh [PATH_TO_QUARN_FIND [PATH_TO_QUARN_GRID_BENCH [PATH_TO_QUARN_WINDOW]]]
# With the window, its "Start search" is also clicked under Xvfb (bench/click_bench.sh).
# Environment: QUARN_BENCH_TREE (default /var/tmp/quarn-bench/tree), QUARN_BENCH_SIZE (preset
# for a tree that must be built first: 1m, 100k or 10k; default 1m), QUARN_BENCH_RUNS (5),
# QUARN_BENCH_BASELINE (an earlier quarn-find, timed beside this one with -j 1: one core's
# figures before and after).
# Results: bench/out/*.md and *.json, and a summary of medians and ratios on stdout.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
qf="${1:-$repo/build-bench/src/cli/quarn-find}"
grid_bench="${2:-$repo/build-bench/quarn-grid-bench}"
window="${3:-}"
tree="${QUARN_BENCH_TREE:-/var/tmp/quarn-bench/tree}"
tree="${tree%/}"
size="${QUARN_BENCH_SIZE:-1m}"
runs="${QUARN_BENCH_RUNS:-5}"
out="$here/out"

die() { echo "bench: $*" >&2; exit 1; }

for tool in hyperfine bfs fdfind find python3; do
  command -v "$tool" >/dev/null || die "$tool is missing (make deps-bench installs it)"
done
[ -x /usr/bin/time ] || die "/usr/bin/time is missing (package time)"
[ -x "$qf" ] || die "no quarn-find at $qf (build it: make bench)"
qf="$(cd "$(dirname "$qf")" && pwd)/$(basename "$qf")"

# An existing folder is never rebuilt (that would delete it); without its manifest the count
# check below only compares with bfs.
manifest="$tree.manifest.json"
if [ ! -d "$tree" ]; then
  echo "Building the $size tree at $tree (a few minutes for 1m)..."
  mkdir -p "$(dirname "$tree")"
  python3 "$here/make_tree.py" --size "$size" --out "$tree"
fi
mkdir -p "$out"

# hyperfine runs each command without a shell (-N) and splits it by shell quoting rules, so
# every argument is single-quoted here.
quote() {
  local arg result=""
  for arg in "$@"; do
    result+="'${arg//\'/\'\\\'\'}' "
  done
  printf '%s' "${result% }"
}

# timed NAME HEADING HYPERFINE_ARGUMENT...: one hyperfine run, its tables saved under NAME.
timed() {
  local name="$1" heading="$2"
  shift 2
  echo
  echo "== $heading"
  hyperfine -N --output=null --export-markdown "$out/$name.md" --export-json "$out/$name.json" \
    "$@"
}

# bench NAME COMMAND...: one hyperfine run comparing the given command lines.
bench() {
  local name="$1"
  shift
  timed "$name" "$name" --warmup 2 --runs "$runs" "$@"
}

baseline="${QUARN_BENCH_BASELINE:-}"
# A baseline that takes -j is held to one walker too; one from before -j walks on one anyway.
baseline_one_core=()
if [ -n "$baseline" ] && "$baseline" -j 1 --help >/dev/null 2>&1; then
  baseline_one_core=(-j 1)
fi
# quarn-find on one core (-j 1), and the baseline's figures when one is given.
one_core() {
  printf '%s\n' "$(quote "$qf" -j 1 "$@")"
  [ -z "$baseline" ] || printf '%s\n' "$(quote "$baseline" "${baseline_one_core[@]}" "$@")"
}

printf_format='%p %s %T@ %m\n'
mapfile -t one_jpg < <(one_core "$tree" '*.jpg')
mapfile -t one_all < <(one_core "$tree")
mapfile -t one_rows < <(one_core --rows "$tree")
bench walk_jpg \
  "$(quote "$qf" "$tree" '*.jpg')" "${one_jpg[@]}" \
  "$(quote bfs "$tree" -iname '*.jpg' -type f)" \
  "$(quote bfs -L "$tree" -iname '*.jpg' -type f)" \
  "$(quote fdfind -u -t f -g -i '*.jpg' "$tree")" \
  "$(quote find "$tree" -iname '*.jpg' -type f)"

# quarn-find also with 2 and 4 walkers a CPU (QUARN_WALKERS_PER_CPU), as in the cold group.
bench walk_all \
  "$(quote "$qf" "$tree")" "${one_all[@]}" \
  "$(quote env QUARN_WALKERS_PER_CPU=2 "$qf" "$tree")" \
  "$(quote env QUARN_WALKERS_PER_CPU=4 "$qf" "$tree")" \
  "$(quote bfs "$tree" -type f)" \
  "$(quote bfs -L "$tree" -type f)" \
  "$(quote fdfind -u -t f . "$tree")" \
  "$(quote find "$tree" -type f)"

bench rows \
  "$(quote "$qf" --rows "$tree")" "${one_rows[@]}" \
  "$(quote env QUARN_WALKERS_PER_CPU=4 "$qf" --rows "$tree")" \
  "$(quote bfs "$tree" -type f -printf "$printf_format")" \
  "$(quote find "$tree" -type f -printf "$printf_format")"

# One CPU allowed (taskset): the default worker count, taken from the CPUs the process may
# use, must cost no more than 5 % over -j 1.
if command -v taskset >/dev/null; then
  bench one_cpu \
    "$(quote taskset -c 0 "$qf" "$tree")" "$(quote taskset -c 0 "$qf" -j 1 "$tree")" \
    "$(quote taskset -c 0 "$qf" --rows "$tree")" "$(quote taskset -c 0 "$qf" -j 1 --rows "$tree")"
fi

# The cold group: caches dropped before every run (root only), so the disk's latency, not the
# cores, is the limit; quarn-find also with 2 and 4 walkers a core (QUARN_WALKERS_PER_CPU).
if [ -w /proc/sys/vm/drop_caches ]; then
  drop="sh -c 'sync; echo 3 > /proc/sys/vm/drop_caches'"
  cold() {
    local name="$1"
    shift
    timed "$name" "$name (caches dropped before each run)" --runs 3 --prepare "$drop" "$@"
  }
  cold cold_walk_all \
    "$(quote "$qf" "$tree")" "$(quote "$qf" -j 1 "$tree")" \
    "$(quote env QUARN_WALKERS_PER_CPU=2 "$qf" "$tree")" \
    "$(quote env QUARN_WALKERS_PER_CPU=4 "$qf" "$tree")" \
    "$(quote bfs "$tree" -type f)" \
    "$(quote fdfind -u -t f . "$tree")" \
    "$(quote find "$tree" -type f)"
  cold cold_rows \
    "$(quote "$qf" --rows "$tree")" "$(quote "$qf" -j 1 --rows "$tree")" \
    "$(quote env QUARN_WALKERS_PER_CPU=4 "$qf" --rows "$tree")" \
    "$(quote bfs "$tree" -type f -printf "$printf_format")" \
    "$(quote find "$tree" -type f -printf "$printf_format")"
else
  echo
  echo "== cold group skipped: /proc/sys/vm/drop_caches is not writable (run as root)"
fi

# Peak resident memory, from GNU time's verbose report.
peak_rss_kib() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'
}
rss_walk="$(peak_rss_kib "$qf" "$tree")"
rss_rows="$(peak_rss_kib "$qf" --rows "$tree")"

# Correctness: NUL-terminated output, so no name can split a count.
count0() { "$@" | tr -cd '\0' | wc -c; }
qf_jpg="$(count0 "$qf" -0 "$tree" '*.jpg')"
bfs_jpg="$(count0 bfs "$tree" -iname '*.jpg' -type f -print0)"
bfs_l_jpg="$(count0 bfs -L "$tree" -iname '*.jpg' -type f -print0)"

python3 - "$out" "$manifest" "$qf_jpg" "$bfs_jpg" "$bfs_l_jpg" "$rss_walk" "$rss_rows" \
  "$baseline" <<'EOF'
import json, os, sys

out, manifest_path, qf_jpg, bfs_jpg, bfs_l_jpg, rss_walk, rss_rows, baseline = sys.argv[1:]
manifest = {}
if os.path.exists(manifest_path):
    manifest = json.load(open(manifest_path, encoding="utf-8"))

def label(command):
    words = command.replace("'", "").split()
    if baseline and words[0] == baseline:
        return "baseline " + os.path.basename(words[0])
    setting = ""
    if words[0] == "env":  # env NAME=VALUE command...
        setting, words = " " + words[1], words[2:]
    tool = os.path.basename(words[0])
    flags = "".join(" " + w for w in words[1:] if w.startswith("-") and w != "-type")
    return tool + flags + setting

targets = {  # group: [(reference label, largest allowed ratio)]
    "walk_jpg": [("bfs -iname", 0.5), ("fdfind -u -t -g -i", 0.75), ("find -iname", 0.4)],
    "walk_all": [("bfs", 0.5), ("fdfind -u -t", 0.75), ("find", 0.4)],
    "rows": [("bfs -printf", 0.6)],
}
# One core: quarn-find -j 1 at most 5 % slower than the baseline's walk (when given).

print("\n== Summary (median seconds; ratio = quarn-find / tool)")
for group in ("walk_jpg", "walk_all", "rows"):
    results = json.load(open(os.path.join(out, group + ".json")))["results"]
    medians = [(label(r["command"]), r["median"]) for r in results]
    qf_median = medians[0][1]
    print(f"\n{group}:")
    for name, median in medians:
        print(f"  {name:<28} {median:8.3f} s   ratio {qf_median / median:5.2f}")
    for prefix, limit in targets[group]:
        ref = next(m for n, m in medians[1:] if n == prefix)
        ratio = qf_median / ref
        verdict = "met" if ratio <= limit else "MISSED"
        print(f"  target quarn-find <= {limit}x {prefix}: {ratio:.2f}x {verdict}")
    base = next((m for n, m in medians[1:] if n.startswith("baseline ")), None)
    one_core = [m for n, m in medians[1:] if n.startswith("quarn-find -j")]
    if base and one_core:
        ratio = one_core[0] / base
        verdict = "met" if ratio <= 1.05 else "MISSED"
        print(f"  target quarn-find -j 1 <= 1.05x baseline: {ratio:.2f}x {verdict}")

one_cpu = os.path.join(out, "one_cpu.json")
if os.path.exists(one_cpu):
    r = [x["median"] for x in json.load(open(one_cpu))["results"]]
    print("\none CPU (taskset -c 0), default against -j 1 (target at most 1.05x):")
    for what, default, single in (("T", r[0], r[1]), ("--rows T", r[2], r[3])):
        verdict = "met" if default <= 1.05 * single else "MISSED"
        print(f"  {what:<10} {default:.3f} s against {single:.3f} s: {default / single:.2f}x {verdict}")

print("\nPeak RSS: quarn-find T %s KiB, quarn-find --rows T %s KiB" % (rss_walk, rss_rows))

follow = manifest.get("follow_symlinks", {}).get("jpg_files_ascii_ci")
print("\n*.jpg count: quarn-find %s; manifest %s following folder links (%s without);"
      " bfs -iname %s; bfs -L -iname %s"
      % (qf_jpg, follow, manifest.get("jpg_files_ascii_ci"), bfs_jpg, bfs_l_jpg))
# quarn-find enters links to folders (each real folder once), as bfs -L does.
expected = follow if follow is not None else int(bfs_l_jpg)
if int(qf_jpg) != expected:
    print("*.jpg count MISMATCH: quarn-find follows folder links and should find %s" % expected)
    sys.exit(1)
print("*.jpg count matches")
EOF

# The sort's worst case: 100,000 files whose times stand in an order McIlroy's adversary made
# against the column sort, sorted by "Modified" descending, against the same files with
# shuffled times (target: at most 3x). QUARN_ADVERSARY=plain makes the order against the
# quicksort without its comparison budget instead. The folders are built once, next to the tree.
order_tool="$(dirname "$qf")/../../quarn-adversarial-order"
if [ -x "$order_tool" ]; then
  adversary="${QUARN_ADVERSARY:-guarded}"
  crafted="$tree-sort-adversarial-$adversary-100k"
  shuffled="$tree-sort-shuffled-100k"
  plain_flag=()
  [ "$adversary" = plain ] && plain_flag=(--plain)
  [ -d "$crafted" ] || python3 "$here/make_adversarial_tree.py" --count 100000 --out "$crafted" \
    --order-tool "$order_tool" "${plain_flag[@]}"
  [ -d "$shuffled" ] || python3 "$here/make_adversarial_tree.py" --count 100000 \
    --out "$shuffled" --ordinary
  (
    export TZ=UTC
    bench sort_adversarial \
      "$(quote "$qf" --sort modified --desc "$shuffled")" \
      "$(quote "$qf" --sort modified --desc "$crafted")"
  )
  python3 - "$out/sort_adversarial.json" <<'EOF3'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
ordinary, crafted = results[0]["median"], results[1]["median"]
ratio = crafted / ordinary
print(f"\nsort by Modified: adversarial {crafted:.3f} s, shuffled {ordinary:.3f} s: "
      f"{ratio:.2f}x (target 3) {'met' if ratio <= 3 else 'MISSED'}")
EOF3
fi

# The window's table: the whole "Start search", fit + pad, sorts, "Filter" and "Show all", with
# bfs -printf timed right before it for the ratio (the same facts printed by a peer).
if [ -x "$grid_bench" ]; then
  echo
  echo "== window table (quarn-grid-bench, offscreen)"
  bfs_printf_s="$(python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["results"]; print(next(x["median"] for x in r if "bfs" in x["command"].split()[0]))' "$out/rows.json")"
  "$grid_bench" "$tree" | tee "$out/grid.txt"
  python3 - "$out/grid.txt" "$bfs_printf_s" <<'EOF2'
import re, sys
text = open(sys.argv[1]).read()
bfs = float(sys.argv[2])
search = float(re.search(r"Start search \(walk to table\)\s+([0-9.]+)", text).group(1))
filt = float(re.search(r"Filter \(>= 1 Mb\)\s+([0-9.]+)", text).group(1))
show = float(re.search(r"Show all\s+([0-9.]+)", text).group(1))
print(f"\nStart search {search:.2f} s = {search / bfs:.2f}x bfs -printf ({bfs:.2f} s; target 0.7)")
print(f"Filter {filt:.2f} s = {filt / bfs:.2f}x, Show all {show:.2f} s = {show / bfs:.2f}x (target 0.6)")
EOF2
fi

# The window as a user sees it: clicked under Xvfb, click to title back, three runs each
# followed by bfs -printf.
if [ -n "$window" ] && [ -x "$window" ]; then
  echo
  echo "== window clicked under Xvfb (bench/click_bench.sh)"
  "$here/click_bench.sh" "$window" "$tree" 3 | tee "$out/click.txt"
  if [ -w /proc/sys/vm/drop_caches ]; then
    echo
    echo "== window clicked under Xvfb, caches dropped before each search and each bfs run"
    "$here/click_bench.sh" "$window" "$tree" 3 cold | tee "$out/click_cold.txt"
  fi
fi
