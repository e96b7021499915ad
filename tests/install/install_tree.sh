#!/bin/sh
# install_tree.sh BUILD PREFIX DESKTOP-FILE-VALIDATE N,N,...
set -eu
build=$1 prefix=$2 validate=$3 programs=$4
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "FAILED: $*"; exit 1; }

for n in $(echo "$programs" | tr , ' '); do
  for f in bin/sizeprobe$n share/applications/sizeprobe$n.desktop \
           share/icons/hicolor/scalable/apps/sizeprobe$n.svg; do
    [ -e "$prefix/$f" ] || fail "$f is not installed"
  done
  grep -qx "Exec=sizeprobe$n" "$prefix/share/applications/sizeprobe$n.desktop" || fail "sizeprobe$n.desktop runs something else"
  grep -qx "Name=Sizeprobe$n" "$prefix/share/applications/sizeprobe$n.desktop" || fail "sizeprobe$n.desktop has another name"
done
for f in bin/sizeprobe-render bin/sizeprobe-report bin/sizeprobe-exact bin/zvhost lib/libzvext.so include/zvext/zvext.h lib/pkgconfig/zvext.pc; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
"$validate" "$prefix"/share/applications/*.desktop || fail "desktop-file-validate"

# The installed zvhost finds the installed library beside it.
"$prefix/bin/zvhost" --version | grep -q ZVEXT || fail "the installed zvhost does not load the installed library"

# The installed report finds its programs beside it, knows of no Windows
# build and says so, and still reports the Linux build.
report=$(mktemp -d)
status=0
"$prefix/bin/sizeprobe-report" --out "$report" --dpi 96 --programs 4 >"$report/out.txt" 2>&1 || status=$?
[ "$status" -le 1 ] || fail "the installed sizeprobe-report ended with $status: $(cat "$report/out.txt")"
grep -q 'no Windows build' "$report/index.html" || fail "the installed report does not say it has no Windows build"
grep -q '"builds": \[$' "$report/report.json" && grep -A1 '"builds": \[$' "$report/report.json" | grep -q '"linux"' \
  || fail "the installed report has no Linux build"
rm -rf "$report"

# A host of one's own, built against the installed header and library.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/host.c" <<'C'
#include <stdio.h>
#include <zvext.h>
int main(void) {
    char name[64];
    uint16_t version = 0;
    ZVGETVERSION(&version, name, sizeof name);
    printf("%u %s\n", version, name);
    return 0;
}
C
flags=$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs zvext) || fail "pkg-config zvext"
# shellcheck disable=SC2086
cc "$work/host.c" -o "$work/host" $flags -Wl,-rpath,"$prefix/lib" || fail "a host does not build against the installed header"
"$work/host" | grep -q ZVEXT || fail "the host does not reach the installed library"
echo "install tree in $prefix: complete"
