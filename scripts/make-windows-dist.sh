#!/usr/bin/env bash
# Makes the Windows download quarn-VERSION-windows-x64.zip in the checkout's top folder:
# quarn.exe and quarn-find.exe (stripped), README.txt (how to start them), and licenses/ with
# the product's licence, the notice on Qt (LGPL-3, linked statically: how to get its sources
# and relink) and the licence texts of Qt and of the code built into it.
# Usage: make-windows-dist.sh BUILD VERSION QT_PREFIX
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"
version="$2"
qt="$3"
name="quarn-$version-windows-x64"
if [[ ! -f "$build/src/app/quarn.exe" ]]; then
  echo "make-windows-dist: $build/src/app/quarn.exe was not built (make qt-windows first)" >&2
  exit 1
fi
stage="$build/$name"
rm -rf "$stage" "$here/$name.zip"
mkdir -p "$stage/licenses/qt"
x86_64-w64-mingw32-strip -o "$stage/quarn.exe" "$build/src/app/quarn.exe"
x86_64-w64-mingw32-strip -o "$stage/quarn-find.exe" "$build/src/cli/quarn-find.exe"
sed "s/@VERSION@/$version/g; s/\$/\r/" "$here/dist/windows/README.txt" >"$stage/README.txt"
# The product's licence is the text its licence window shows.
sed -n '/kLicenceText =/,/;$/p' "$here/src/app/fLicence.cpp" |
  sed -n 's/^ *"\(.*\)\\n";\{0,1\}$/\1/p' | sed 's/$/\r/' >"$stage/licenses/quarn.txt"
# The Qt notice names the version of Debian's source package the cache was built from.
qt_debian="$(awk '{ sub(",", "", $2); print $2; exit }' "$qt/.complete")"
sed "s/@QT_DEBIAN_VERSION@/$qt_debian/g; s/@QT_VERSION@/${qt_debian%%+*}/g; s/\$/\r/" \
  "$here/dist/windows/QT-NOTICE.txt" >"$stage/licenses/QT-NOTICE.txt"
cp -r "$qt/licenses/." "$stage/licenses/qt/"
# The texts of the LGPL-3 and the GPL-3 it builds on (Debian's source package of Qt names them
# in debian/copyright and leaves them to the system's common licences).
for text in LGPL-3 GPL-3; do
  sed 's/$/\r/' "/usr/share/common-licenses/$text" >"$stage/licenses/qt/$text.txt"
done
(cd "$build" && zip -qr -X "$here/$name.zip" "$name")
ls -l "$here/$name.zip"
