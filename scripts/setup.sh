#!/usr/bin/env bash
# Installs what Voltaro needs from Debian when it is missing, then configures
# and builds. Usage: scripts/setup.sh [run|test]  (test also installs the
# test-only tools).
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-run}
packages=(cmake g++ make qt6-base-dev qt6-svg-dev libgl-dev libgmp-dev fonts-liberation)
if [ "$mode" = test ]; then
  packages+=(libgtest-dev libbenchmark-dev ngspice libngspice0-dev
             xvfb xdotool x11-utils x11-xserver-utils libx11-dev twm imagemagick locales desktop-file-utils
             dbus-daemon at-spi2-core python3-pyatspi
             shared-mime-info libglib2.0-bin libxml2-utils groff-base poppler-utils
             clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    sudo=()
  elif command -v sudo >/dev/null; then
    echo "(not root: using sudo, which may ask for your password)"
    sudo=(sudo)
  else
    echo "error: missing packages and neither root nor sudo: install ${missing[*]}" >&2
    exit 1
  fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "$mode" = test ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "Generating the de_DE.UTF-8 locale for the locale tests"
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  "${sudo[@]}" sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  "${sudo[@]}" locale-gen >/dev/null
fi

extra=()
[ "${CI:-}" = true ] && extra+=(-DVOLTARO_WERROR=ON)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "${extra[@]}" >/dev/null
cmake --build build -j"$(nproc)"
