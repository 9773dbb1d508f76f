#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that the program, the
# menu entry, the icons and the help page land where the desktop looks.
set -euo pipefail
build=${1:?build directory}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail=0
need() { [ -e "$prefix/$1" ] || { echo "missing after install: $1"; fail=1; }; }
need bin/voltaro
need share/applications/voltaro.desktop
need share/icons/hicolor/scalable/apps/voltaro.svg
for s in 16 32 48 64 128 256; do need "share/icons/hicolor/${s}x${s}/apps/voltaro.png"; done
need share/voltaro/help/index.html
need share/voltaro/help/circuit-error-shorted.png
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/voltaro.desktop" || fail=1
fi
[ "$fail" = 0 ] && echo "install: all files in place"
exit "$fail"
