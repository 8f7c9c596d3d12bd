#!/usr/bin/env bash
# quarn-find.exe under wine against the Linux quarn-find on the same tree: the same files in
# the same order and the same rows, once the Windows paths are written the Linux way ("\" as
# "/", the "Z:" drive that wine maps to "/" left out); and the same text and status for a mask
# error. Usage: quarn_find_wine_test.sh LINUX_QUARN_FIND WINE_RUN PREFIX QUARN_FIND_EXE
set -euo pipefail
linux_find="$1"
wine_run="$2"
prefix="$3"
exe="$4"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
windows_tree="Z:${tree//\//\\}"

# Files of several sizes and dates, a hidden one, names with a blank and beyond ASCII, three
# folder levels. The dates are fixed and both programs read them in UTC.
mkdir -p "$tree/docs/old" "$tree/.cache" "$tree/two words"
printf '%s' "hello" >"$tree/readme.txt"
head -c 2500 /dev/zero >"$tree/docs/report.pdf"
head -c 120 /dev/zero >"$tree/docs/notes.txt"
: >"$tree/docs/old/empty.log"
head -c 40000 /dev/zero >"$tree/docs/old/archive.zip"
printf 'x' >"$tree/.profile"
printf 'xy' >"$tree/.cache/index.dat"
printf 'abc' >"$tree/two words/caf$(printf '\xc3\xa9').txt"
touch -d '2024-03-05 10:20:30 UTC' "$tree/readme.txt" "$tree/docs/notes.txt"
touch -d '2023-11-30 23:59:59 UTC' "$tree/docs/report.pdf" "$tree/.profile"
touch -d '2025-01-01 00:00:00 UTC' "$tree/docs/old/empty.log" "$tree/docs/old/archive.zip" \
  "$tree/.cache/index.dat" "$tree/two words/caf$(printf '\xc3\xa9').txt"

export TZ=UTC LC_ALL=C.UTF-8
failures=0

# Runs both programs with MASKS and OPTIONS, the base folder in each system's form, and
# compares their output and exit status.
check() {
  local label="$1" masks="$2"
  shift 2
  local expected actual expected_status=0 actual_status=0
  expected="$("$linux_find" "$@" "$tree" "$masks")" || expected_status=$?
  actual="$("$wine_run" "$prefix" "$exe" "$@" "$windows_tree" "$masks" | sed 's|\\|/|g; s|Z:/|/|g')" ||
    actual_status=$?
  if [[ "$expected" != "$actual" || "$expected_status" != "$actual_status" ]]; then
    echo "FAIL $label: quarn-find.exe (status $actual_status) differs from quarn-find (status $expected_status)"
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") || true
    failures=$((failures + 1))
  elif [[ -z "$expected" ]]; then
    echo "FAIL $label: no output to compare"
    failures=$((failures + 1))
  else
    echo "ok $label ($(printf '%s\n' "$expected" | wc -l) lines)"
  fi
}

check "paths" "*"
check "paths, one folder" "*.txt" -n
check "rows" "*" --rows
check "sorted by size" "*" --sort=size
check "rows sorted by file name, descending" "*" --rows --sort=file --desc
check "hidden" "*" --hidden
check "size filter" "*" --rows --size=">=1000byte"

# A mask error: the same message on stderr and status 2.
expected_status=0
actual_status=0
expected="$("$linux_find" "$tree" "[a-" 2>&1)" || expected_status=$?
actual="$("$wine_run" "$prefix" "$exe" "$windows_tree" "[a-" 2>&1)" || actual_status=$?
if [[ "$expected" != "$actual" || "$expected_status" != 2 || "$actual_status" != 2 ]]; then
  echo "FAIL mask error: \"$actual\" (status $actual_status), expected \"$expected\" (status 2)"
  failures=$((failures + 1))
else
  echo "ok mask error: $actual"
fi

exit $((failures > 0))
