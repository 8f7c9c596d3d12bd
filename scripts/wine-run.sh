#!/usr/bin/env bash
# Runs a Windows console program under wine with its own prefix (created on first use), no
# display, no wine debug output and no Mono or Gecko installer, standard input closed.
# Usage: wine-run.sh PREFIX PROGRAM [ARGUMENT]...
set -euo pipefail
prefix="$1"
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export HOME="${HOME:-$prefix}"  # wine wants a home, which a bare CI environment may lack
unset DISPLAY WAYLAND_DISPLAY
exec wine "$@" </dev/null
