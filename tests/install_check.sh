#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that the program, the
# menu entry, the icons, the help page, the manual page and the network
# file's MIME type land where the desktop looks, and that the desktop
# recognises a network file by its signature.
set -euo pipefail
build=${1:?build directory}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail=0
need() { [ -e "$prefix/$1" ] || { echo "missing after install: $1"; fail=1; }; }
need bin/voltaro
need libexec/voltaro-window
need share/applications/voltaro.desktop
need share/icons/hicolor/scalable/apps/voltaro.svg
for s in 16 32 48 64 128 256; do need "share/icons/hicolor/${s}x${s}/apps/voltaro.png"; done
need share/voltaro/help/index.html
need share/voltaro/help/circuit-error-shorted.png
need share/man/man1/voltaro.1
need share/mime/packages/voltaro.xml
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/voltaro.desktop" || fail=1
fi
if ! grep -qx 'Exec=voltaro %f' "$prefix/share/applications/voltaro.desktop" ||
  ! grep -qx 'MimeType=application/x-voltaro-network;' "$prefix/share/applications/voltaro.desktop"; then
  echo "the menu entry does not open network files"
  fail=1
fi
if command -v xmllint >/dev/null; then
  xmllint --noout "$prefix/share/mime/packages/voltaro.xml" || fail=1
fi
if command -v groff >/dev/null; then
  # -ww: every warning; a malformed request is reported on stderr.
  warnings=$(groff -man -ww -z "$prefix/share/man/man1/voltaro.1" 2>&1)
  [ -z "$warnings" ] || { echo "manual page: $warnings"; fail=1; }
fi

# The installed program finds its window program: --png runs there. And
# --solve runs without it.
network=$(mktemp)
{ printf 'voltaro-circuit-dataV1.1'; head -c 976 /dev/zero; } >"$network"
if ! env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/voltaro" --png "$network" "$network.png" ||
  [ ! -s "$network.png" ]; then
  echo "the installed voltaro does not draw with --png"
  fail=1
fi
mv "$prefix/libexec/voltaro-window" "$prefix/libexec/away"
solved=$("$prefix/bin/voltaro" --solve "$network" || true)  # 1: no elements
mv "$prefix/libexec/away" "$prefix/libexec/voltaro-window"
[ "$solved" = "no elements" ] || { echo "the installed voltaro does not solve on its own: $solved"; fail=1; }
rm -f "$network" "$network.png"

# The MIME database built from our package alone: a network file is known
# by its signature without the extension, and by the extension alone.
if command -v update-mime-database >/dev/null && command -v gio >/dev/null; then
  XDG_DATA_DIRS="$prefix/share" XDG_DATA_HOME="$prefix/share" \
    update-mime-database "$prefix/share/mime" 2>&1 | grep . && fail=1
  files=$(mktemp -d)
  { printf 'voltaro-circuit-dataV1.1'; head -c 976 /dev/zero; } >"$files/network"
  printf 'v' >"$files/short.vlt"
  type_of() {
    XDG_DATA_DIRS="$prefix/share" XDG_DATA_HOME="$prefix/share" \
      gio info -a standard::content-type "$1" | sed -n 's/.*standard::content-type: //p'
  }
  [ "$(type_of "$files/network")" = application/x-voltaro-network ] ||
    { echo "a network file is not recognised: $(type_of "$files/network")"; fail=1; }
  [ "$(type_of "$files/short.vlt")" = application/x-voltaro-network ] ||
    { echo "the extension .vlt is not recognised: $(type_of "$files/short.vlt")"; fail=1; }
  rm -rf "$files"
fi
[ "$fail" = 0 ] && echo "install: all files in place"
exit "$fail"
