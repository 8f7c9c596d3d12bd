#!/usr/bin/env bash
# Runs a Windows console program under wine with its own prefix (created on first use), no
# display, the environment of scripts/wine-env.sh (Windows' fonts, no debug output), standard
# input closed. Usage: wine-run.sh PREFIX PROGRAM [ARGUMENT]...
set -euo pipefail
here="$(dirname "$0")"
# shellcheck source=wine-env.sh
source "$here/wine-env.sh" "$1"
shift
unset DISPLAY WAYLAND_DISPLAY
exec wine "$@" </dev/null
