#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the programs
# need. Idempotent: when everything is present it only checks and returns.
#
# Two lists, each package in one of them only:
#   - what the build needs is the package build's own list, Build-Depends
#     and Build-Depends-Indep in packaging/debian/control, installed with
#     apt-get build-dep on the packaging folder;
#   - what only the tests, the tools, the programs at run time and Wine need
#     is the list below.
# tests/package/build_deps.sh checks that the two cover everything the
# CMake build looks for.
#   bash scripts/setup.sh           install what is missing
#   bash scripts/setup.sh --list    print the list below, a package a line
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  git
  fonts-liberation2
  libgtest-dev libgmock-dev
  clang clang-format libclang-rt-14-dev
  xvfb xauth x11-utils x11-xserver-utils x11-xkb-utils xdotool openbox xfwm4 i3-wm twm fluxbox mutter dbus weston xwayland imagemagick poppler-utils python3 python3-fonttools
  python3-matplotlib python3-pil chromium
  desktop-file-utils man-db
  dpkg-dev lintian debootstrap util-linux file
  cups cups-client cups-bsd printer-driver-cups-pdf ghostscript
  wine wine32:i386 wine64 wine64-tools
  acl attr strace stress-ng
)

case "${1:-}" in
  "") ;;
  --list) printf '%s\n' "${packages[@]}"; exit 0 ;;
  *) echo "usage: bash scripts/setup.sh [--list]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
build_deps_met() {
  command -v dpkg-checkbuilddeps >/dev/null && dpkg-checkbuilddeps packaging/debian/control >/dev/null 2>&1
}
[ ${#missing[@]} -eq 0 ] && build_deps_met && exit 0

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
echo "setup: installing the build dependencies of packaging/debian/control${missing[*]:+ and ${missing[*]}}" >&2
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get -o DPkg::Lock::Timeout=900 build-dep -y -q ./packaging
$SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -q "${packages[@]}"
