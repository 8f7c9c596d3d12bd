#!/usr/bin/env bash
# Makes the Windows download quarn-VERSION-windows-x64.zip in the checkout's top folder:
# quarn.exe and quarn-find.exe (stripped), README.txt (how to start them), and licenses/ with
# the product's licence, the notice on Qt (LGPL-3, linked statically: how to get its sources,
# the program's and relink), the licence texts of Qt and of the code built into it, of the
# mingw-w64 runtime and winpthreads and GCC's runtime libraries (linked statically into both
# programs), and of DejaVu Sans (built into quarn.exe). The files stand at the zip's top, so
# Explorer's "Extract all", which makes a folder named after the zip, gives one folder, not two.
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
# A text file as Windows' editors want it: CRLF line ends.
crlf() { sed 's/$/\r/' "$@"; }
# A fact of the product, as build/generated/product_facts.h gives it.
fact() { sed -n "s/^#define $1 \"\\(.*\\)\"$/\\1/p" "$build/generated/product_facts.h"; }
stage="$build/$name"
rm -rf "$stage" "$here/$name.zip"
mkdir -p "$stage/licenses/qt"
x86_64-w64-mingw32-strip -o "$stage/quarn.exe" "$build/src/app/quarn.exe"
x86_64-w64-mingw32-strip -o "$stage/quarn-find.exe" "$build/src/cli/quarn-find.exe"
sed "s/@VERSION@/$version/g" "$here/dist/windows/README.txt" | crlf >"$stage/README.txt"
# The product's licence: the text its licence window shows, from the same file.
crlf "$here/src/app/licence.txt" >"$stage/licenses/quarn.txt"
# The Qt notice names the version of Debian's source package the cache was built from, and
# where the program's source is.
qt_debian="$(awk '{ sub(",", "", $2); print $2; exit }' "$qt/.complete")"
sed "s/@QT_DEBIAN_VERSION@/$qt_debian/g; s/@QT_VERSION@/${qt_debian%%+*}/g;
     s|@SITE_URL@|$(fact QUARN_SITE_URL)|g; s|@CONTACT_EMAIL@|$(fact QUARN_CONTACT_EMAIL)|g" \
  "$here/dist/windows/QT-NOTICE.txt" | crlf >"$stage/licenses/QT-NOTICE.txt"
cp -r "$qt/licenses/." "$stage/licenses/qt/"
# The texts of the LGPL-3 and the GPL-3 it builds on (Debian's source package of Qt names them
# in debian/copyright and leaves them to the system's common licences).
for text in LGPL-3 GPL-3; do
  crlf "/usr/share/common-licenses/$text" >"$stage/licenses/qt/$text.txt"
done
# What the static runtime brings into both programs, and the font of quarn.exe, each as its
# Debian package states the licences.
crlf /usr/share/doc/mingw-w64-x86-64-dev/copyright >"$stage/licenses/mingw-w64.txt"
crlf /usr/share/doc/gcc-mingw-w64-base/copyright >"$stage/licenses/gcc-runtime.txt"
crlf /usr/share/doc/fonts-dejavu-core/copyright >"$stage/licenses/DejaVu-fonts.txt"
(cd "$stage" && zip -qr -X "$here/$name.zip" .)
ls -l "$here/$name.zip"
