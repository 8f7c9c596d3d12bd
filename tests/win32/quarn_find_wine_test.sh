#!/usr/bin/env bash
# quarn-find.exe under wine against the Linux quarn-find on the same tree: the same files and
# the same rows, once the Windows paths are written the Linux way ("\" as "/", the "Z:" drive
# that wine maps to "/" left out), in the same order where a sort sets it; and the same text and
# status for a mask error. Without --sort each program walks in its system's listing order
# (wine lists names sorted, a Linux file system in its own order), so there the lines are
# compared as sets, the row number left out. Usage: quarn_find_wine_test.sh LINUX_QUARN_FIND WINE_RUN PREFIX QUARN_FIND_EXE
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
# Distinct sizes, names and dates, so that each sort sets one order whatever the walk's.
day=1
for file in readme.txt docs/report.pdf docs/notes.txt docs/old/empty.log docs/old/archive.zip \
  .profile .cache/index.dat "two words/caf$(printf '\xc3\xa9').txt"; do
  touch -d "2024-03-$((day * 3)) 10:20:$((day * 7)) UTC" "$tree/$file"
  day=$((day + 1))
done

export TZ=UTC LC_ALL=C.UTF-8
failures=0

# The lines of the walk-ordered output as a set: the row number left out, sorted.
as_set() {
  sed 's/^[0-9]*\t//' | LC_ALL=C sort
}

# Runs both programs with MASKS and OPTIONS, the base folder in each system's form, and
# compares their output (in ORDER "sorted": line for line; "walk": as sets) and exit status.
check() {
  local label="$1" order="$2" masks="$3"
  shift 3
  local expected actual expected_status=0 actual_status=0
  expected="$("$linux_find" "$@" "$tree" "$masks")" || expected_status=$?
  actual="$("$wine_run" "$prefix" "$exe" "$@" "$windows_tree" "$masks" | sed 's|\\|/|g; s|Z:/|/|g')" ||
    actual_status=$?
  if [[ "$order" == walk ]]; then
    expected="$(printf '%s\n' "$expected" | as_set)"
    actual="$(printf '%s\n' "$actual" | as_set)"
  fi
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

check "paths" walk "*"
check "paths, one folder" walk "*.txt" -n
check "rows" walk "*" --rows
check "paths sorted by size" sorted "*" --sort=size
check "rows sorted by file name, descending" sorted "*" --rows --sort=file --desc
check "rows sorted by modification time" sorted "*" --rows --sort=modified
# A mask beyond ASCII reaches quarn-find.exe through the UTF-16 command line.
check "non-ASCII mask" walk "caf$(printf '\xc3\xa9')*" --rows
check "hidden" walk "*" --hidden
check "size filter" walk "*" --rows --size=">=1000byte"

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

# Windows's own meanings in --help, and examples quoted the way cmd, PowerShell and POSIX
# shells all read (double quotes; cmd keeps single quotes as part of the word).
help="$("$wine_run" "$prefix" "$exe" --help)"
for wanted in "Hidden attribute" "ReadOnly attribute" "System attribute" '"*.jpg; *.png"' \
  '">=1Mb"'; do
  if [[ "$help" != *"$wanted"* ]]; then
    echo "FAIL help: no $wanted"
    failures=$((failures + 1))
  fi
done
if grep -n "'\*\.\|'[<>]=[0-9]\|beginning with" <<<"$help"; then
  echo "FAIL help: a single-quoted example or a Linux meaning (above)"
  failures=$((failures + 1))
else
  echo "ok help"
fi
# "/?" asks for the help, as it does of Windows' own programs.
if [[ "$("$wine_run" "$prefix" "$exe" '/?')" != "$help" ]]; then
  echo "FAIL /? does not give the help"
  failures=$((failures + 1))
else
  echo "ok /? gives the help"
fi

# Unusable base folders: status 1 and the reason in each one's own words.
base_error() {
  local base="$1" wanted="$2" status=0 said
  said="$("$wine_run" "$prefix" "$exe" "$base" 2>&1 >/dev/null)" || status=$?
  if [[ "$said" != "quarn-find: $base: $wanted" || "$status" != 1 ]]; then
    echo "FAIL base $base: \"$said\" (status $status), expected \"$wanted\" (status 1)"
    failures=$((failures + 1))
  else
    echo "ok base error: $said"
  fi
}
base_error "$windows_tree\\missing" "No such file or directory"
base_error "$windows_tree\\*.txt" "Invalid file or folder name"
base_error "a|b" "Invalid file or folder name"
base_error "\\\\no-such-server.invalid\\share" "Network path not found"

# "Z:" alone is the drive's current folder (here the tree), as Windows reads it.
actual="$(cd "$tree" && "$wine_run" "$prefix" "$exe" -n Z: "*.txt")"
if [[ "$actual" != "Z:readme.txt" ]]; then
  echo "FAIL drive alone: \"$actual\", expected \"Z:readme.txt\""
  failures=$((failures + 1))
else
  echo "ok drive alone: $actual"
fi

# A reader that stops early ends quarn-find.exe quietly, with status 0.
mkdir -p "$tree/many"
for i in $(seq 1 4000); do : >"$tree/many/file-with-a-long-name-$i.txt"; done
status=0
"$wine_run" "$prefix" "$exe" "$windows_tree" 2>"$work/stderr" | head -n 1 >/dev/null ||
  status=$?
if [[ -s "$work/stderr" || "$status" != 0 ]]; then
  echo "FAIL closed pipe: status $status, stderr: $(cat "$work/stderr")"
  failures=$((failures + 1))
else
  echo "ok closed pipe: quiet, status 0"
fi

exit $((failures > 0))
