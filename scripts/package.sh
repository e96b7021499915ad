#!/usr/bin/env bash
# Builds the Debian packages from the working tree into build-deb/ with
# debhelper (packaging/debian) and checks them with lintian: sizeprobe (the
# programs and tools), libzvext1 (the library), libzvext-dev, and the
# -dbgsym packages holding their debug symbols, and sizeprobe-windows (the
# Windows build, for Wine).
#   bash scripts/package.sh            build and check
#   bash scripts/package.sh install    then install them with apt (as root,
#                                      or through sudo as a user)
#   JOBS=N                             parallel jobs (default nproc)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-deb
version=$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)
arch=$(dpkg --print-architecture)
case "${1:-}" in "" | install) ;; *) echo "usage: bash scripts/package.sh [install]" >&2; exit 2 ;; esac

# What the build needs, as the packaging names it (scripts/setup.sh installs it).
if ! missing=$(dpkg-checkbuilddeps packaging/debian/control 2>&1); then
  echo "$missing" >&2
  echo "package: build dependencies are missing (bash scripts/setup.sh installs them)" >&2
  exit 1
fi

# A source tree of the working tree's files (not its build folders) with
# the packaging as debian/.
src=$out/sizeprobe-$version
rm -rf "$src" "$out"/*.deb "$out"/*.changes "$out"/*.buildinfo
mkdir -p "$src"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z -c -o --exclude-standard | tar --null --ignore-failed-read -T - -cf - | tar -C "$src" -xf -
else
  tar --exclude='./build*' --exclude=./out -cf - . | tar -C "$src" -xf -
fi
cp -r packaging/debian "$src/debian"
echo "package: building in $src" >&2
(cd "$src" && dpkg-buildpackage -b -us -uc -j"${JOBS:-$(nproc)}") >"$out/build.log" 2>&1 || {
  tail -40 "$out/build.log" >&2
  echo "package: dpkg-buildpackage failed (log: $out/build.log)" >&2
  exit 1
}
changes=$out/sizeprobe_${version}_${arch}.changes
for deb in "$out"/*.deb; do echo "package: $(basename "$deb"): $(du -k "$deb" | cut -f1) KiB"; done

# lintian: no error and no warning; its informational notes are listed.
echo "package: lintian $(lintian --version | awk '{print $2}')" >&2
# lintian's caches of what it read go into a folder of ours, not /tmp.
lintian_tmp=$(mktemp -d "$out/lintian-tmp.XXXXXX")
TMPDIR=$lintian_tmp lintian --info --display-info --fail-on error,warning "$changes" | tee "$out/lintian.txt" || {
  rm -rf "$lintian_tmp"
  echo "package: lintian found errors or warnings (above)" >&2
  exit 1
}
rm -rf "$lintian_tmp"
echo "package: lintian: $(grep -c '^E:' "$out/lintian.txt" || true) errors, $(grep -c '^W:' "$out/lintian.txt" || true) warnings, $(grep -c '^I:' "$out/lintian.txt" || true) notes"

if [ "${1:-}" = install ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y "$out/sizeprobe_${version}_${arch}.deb" "$out/libzvext1_${version}_${arch}.deb" \
    "$out/libzvext-dev_${version}_${arch}.deb" "$out/sizeprobe-windows_${version}_all.deb"
fi
