#!/usr/bin/env bash
# Installs the Debian packages that building, testing or benchmarking needs and this machine
# lacks. Usage: install-deps.sh [build|test|bench|fuzz|windows|windows-qt]. Needs root (or sudo)
# only when something is missing.
set -euo pipefail

build=(g++ cmake make pkg-config qt6-base-dev qt6-svg-dev libgl-dev fonts-dejavu-core
  fonts-liberation2 xdg-utils)
# libxcb1-dev: the window sends startup-notification messages through Qt's xcb connection.
build+=(libxcb1-dev)
test=(libgtest-dev googletest fonts-dejavu-core fonts-liberation2 clang-format dbus-daemon)
# fuse3, libfuse3-dev: the slow-storage group's FUSE file system (bench/slow_fs.cpp).
bench=(hyperfine bfs fd-find findutils python3 time xvfb xdotool x11-utils fuse3 libfuse3-dev
  imagemagick)
# fuzz: clang, its libFuzzer, ASan and UBSan runtimes (libclang-rt-14-dev on Debian 12) and
# the C++ library headers it compiles against (g++).
fuzz=(clang libclang-rt-14-dev g++ cmake make)
# libtsan2: g++'s ThreadSanitizer runtime for the TSan build of `make tsan`.
test+=(libtsan2)
# windows: the mingw-w64 cross compiler (POSIX threads, for std::thread), GoogleTest's sources
# to cross-build, wine to run the tests (wine64 runs 64-bit programs without 32-bit wine).
windows=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev googletest wine wine64 cmake make)
# windows-qt: what building Qt for Windows needs beside the cross compiler: the host's Qt tools
# (moc, rcc, uic run during the cross build, and their version picks the source), Ninja, and
# dpkg-source to unpack Debian's source package with its patches.
windows_qt=("${windows[@]}" qt6-base-dev qt6-base-dev-tools ninja-build dpkg-dev)
# The window's smoke test under wine: a display, a window manager (clicks reach wine's windows
# only with one), xdotool to drive it, xclip to read its table back; zip for the download.
# DejaVu Sans is built into quarn.exe from the system's copy; the wine runs see Windows' fonts:
# wine's own (fonts-wine) and Liberation (Arial's metrics), not the host's others.
windows+=(qt6-base-dev qt6-base-dev-tools xvfb openbox xdotool x11-utils xclip zip
  fonts-dejavu-core fonts-wine fonts-liberation2)

case "${1:-build}" in
  build) want=("${build[@]}") ;;
  test) want=("${build[@]}" "${test[@]}") ;;
  bench) want=("${build[@]}" "${bench[@]}") ;;
  fuzz) want=("${fuzz[@]}") ;;
  windows) want=("${windows[@]}") ;;
  windows-qt) want=("${windows_qt[@]}") ;;
  *) echo "usage: $0 [build|test|bench|fuzz|windows|windows-qt]" >&2; exit 2 ;;
esac

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
((${#missing[@]})) || exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
  --no-install-recommends "${missing[@]}"
