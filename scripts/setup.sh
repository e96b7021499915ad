#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the programs
# need. Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  mingw-w64 g++-mingw-w64-i686 binutils-mingw-w64-i686
  libgtk-3-dev libcairo2-dev libpixman-1-dev libpng-dev libfreetype-dev libfontconfig-dev libx11-dev libxres-dev libxcb1-dev libxcb-res0-dev libxcb-xkb-dev
  fonts-liberation2
  libgtest-dev libgmock-dev
  clang clang-format libclang-rt-14-dev
  xvfb xauth x11-utils x11-xserver-utils x11-xkb-utils xdotool openbox xfwm4 i3-wm twm dbus imagemagick poppler-utils python3 python3-fonttools
  python3-matplotlib python3-pil chromium
  desktop-file-utils scdoc man-db
  debhelper dpkg-dev lintian debootstrap util-linux file
  cups cups-client cups-bsd libcups2-dev printer-driver-cups-pdf
  wine wine32:i386 wine64
  acl attr strace
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
echo "setup: installing ${missing[*]}" >&2
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q "${packages[@]}"
