#!/usr/bin/env bash
# Builds a static release Qt 6 for 64-bit Windows (Core, Gui, Widgets, the windows and offscreen
# platform plugins) from Debian's source package of qt6-base, with Debian's mingw-w64, into a
# cache folder outside the checkout. Debian ships no Qt for mingw-w64, so the window's Windows
# build needs this one.
#
# Usage: build-qt-windows.sh          build the cache if it is missing, print its folder last
#        build-qt-windows.sh --prefix print the cache folder (built or not) and stop
#
# The cache lives under $QUARN_QT_WINDOWS (default /var/cache/quarn-build), in a folder named
# by the Qt version and a digest of everything that shapes the build (the configure options,
# the toolchain file, this script), so a change of any of them builds a new cache beside the
# old one. The source comes through a private apt configuration with deb-src entries made from
# the machine's own apt sources; the machine's apt setup is never touched. The source version is
# the host's qt6-base-dev, whose tools (moc, rcc, uic) the cross build runs.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
root="${QUARN_QT_WINDOWS:-/var/cache/quarn-build}"
toolchain="$here/cmake/mingw-w64-x86_64-qt.cmake"

version="$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)"
if [ -z "$version" ]; then
  echo "build-qt-windows: qt6-base-dev is not installed (make deps-windows-qt installs it)" >&2
  exit 1
fi
upstream="${version%%+*}"

# Features the window does not use are left out (Test stays: the window's tests run under
# wine); tablet events need src/3rdparty/wintab, which Debian's source lacks. direct2d stays on:
# without it Qt 6.4's Gui leaves out the DirectWrite font code that the static windows plugin
# calls.
options=(-xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32-
  -qt-host-path /usr -static -release -nomake examples -nomake tests
  -no-feature-sql -no-feature-network -no-feature-printsupport
  -no-feature-concurrent -no-feature-tabletevent -no-feature-vulkan
  -no-dbus -no-opengl -no-icu -no-zstd -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype
  -qt-harfbuzz -qt-pcre -qt-doubleconversion)
cmake_options=(-DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -G Ninja)

digest="$( { echo "$version"; printf '%s\n' "${options[@]}" "${cmake_options[@]}";
  cat "$toolchain"; } | sha256sum | cut -c1-12)"
prefix="$root/qt-$upstream-mingw64-static-$digest"

if [ "${1:-}" = "--prefix" ]; then
  echo "$prefix"
  exit 0
fi
if [ -f "$prefix/.complete" ]; then
  echo "Qt for Windows: cached in $prefix"
  exit 0
fi

step() { echo "[$(date +%H:%M:%S)] qt-windows: $*"; }
work="$root/build-$digest"
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/lists/partial" "$work/apt/sources" "$work/src"

step "fetching the source of qt6-base $version (about 46 MB)"
# deb-src twins of the machine's own Debian entries, in a folder of our own.
n=0
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  grep -E '^deb[[:space:]]' "$f" | sed 's/^deb/deb-src/' >>"$work/apt/sources/quarn.list" || true
done
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  sed 's/^Types:.*/Types: deb-src/' "$f" >"$work/apt/sources/quarn-$((n++)).sources"
done
apt_private=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/apt/sources"
  -o "Dir::State::Lists=$work/apt/lists" -o Dir::State::Status=/var/lib/dpkg/status)
apt-get "${apt_private[@]}" -qq update
(cd "$work/src" && apt-get "${apt_private[@]}" -qq source --download-only "qt6-base=$version")

step "unpacking and applying Debian's patches"
(cd "$work/src" && dpkg-source --no-check -x qt6-base_*.dsc qt >/dev/null)

# The licence texts of Qt and of the third-party code built into it, for the Windows download.
mkdir -p "$work/licenses"
(cd "$work/src/qt" && find . -path ./debian -prune -o -type f \( -name 'LICENSE*' \
  -o -name 'COPYING*' -o -name 'qt_attribution.json' \) -print |
  grep -E '^\./(LICENSE|LICENSES/|src/3rdparty/)' | xargs -d '\n' cp --parents -t "$work/licenses")
cp "$work/src/qt/debian/copyright" "$work/licenses/debian-copyright"

step "configuring (static release, mingw-w64)"
mkdir -p "$work/build"
(cd "$work/build" && "$work/src/qt/configure" -prefix "$prefix" "${options[@]}" -- \
  "-DCMAKE_TOOLCHAIN_FILE=$toolchain" "${cmake_options[@]}" >"$work/configure.log" 2>&1) || {
  tail -n 40 "$work/configure.log" >&2
  exit 1
}

step "building (about 75 CPU-minutes; progress every few hundred steps)"
(cd "$work/build" && cmake --build . --parallel "$(nproc)" 2>&1 |
  awk '/^\[[0-9]+\/[0-9]+\]/ { gsub(/[][]/, "", $1); split($1, a, "/"); n = a[1] + 0;
         if (n % 500 == 0 || n == a[2] + 0) { print "  step " a[1] " of " a[2]; fflush() } next }
       /error:|FAILED:/ { print; fflush() }') || {
  echo "build-qt-windows: the Qt build failed (see above; the build folder $work is kept)" >&2
  exit 1
}

step "installing into $prefix"
(cd "$work/build" && cmake --install . >/dev/null)
cp -r "$work/licenses" "$prefix/licenses"
echo "qt6-base $version, Debian's source package with its patches; configure: ${options[*]}" \
  >"$prefix/.complete"
rm -rf "$work"
step "done: $(du -sh "$prefix" | cut -f1) in $prefix"
