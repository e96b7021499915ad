#!/bin/sh
# install_tree.sh BUILD PREFIX DESKTOP-FILE-VALIDATE N,N,... LIBDIR
# cmake --install into a prefix that does not exist yet: what a user needs is
# there, the desktop entries pass desktop-file-validate and start their
# program with the prefix's bin off PATH, every command has a manual page
# that man and lexgrog read, zvhost finds the library, a host builds through
# pkg-config; then the uninstall target leaves nothing, the prefix included.
set -eu
support=$(cd "$(dirname "$0")/../support" && pwd)
build=$1 prefix=$2 validate=$3 programs=$4 libdir=$5
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" --strip >/dev/null
fail() { echo "FAILED: $*"; exit 1; }

for n in $(echo "$programs" | tr , ' '); do
  entry=$prefix/share/applications/sizeprobe$n.desktop
  for f in bin/sizeprobe$n share/applications/sizeprobe$n.desktop \
           share/icons/hicolor/scalable/apps/sizeprobe$n.svg; do
    [ -e "$prefix/$f" ] || fail "$f is not installed"
  done
  grep -qx "Exec=$prefix/bin/sizeprobe$n" "$entry" || fail "sizeprobe$n.desktop runs something else: $(grep Exec "$entry")"
  grep -qx "Name=Sizeprobe$n" "$entry" || fail "sizeprobe$n.desktop has another name"
  # What a desktop runs, with the prefix's bin not on PATH.
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  env PATH=/usr/bin:/bin $exec_line --version | grep -qx "sizeprobe$n [0-9.]*" || fail "sizeprobe$n.desktop's Exec does not start it"
done
for f in bin/sizeprobe-render bin/sizeprobe-print bin/sizeprobe-report bin/sizeprobe-exact bin/zvhost "$libdir/libzvext.so.1" \
         "$libdir/libzvext.so" include/zvext/zvext.h "$libdir/pkgconfig/zvext.pc"; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
"$validate" "$prefix"/share/applications/*.desktop || fail "desktop-file-validate"
# Each entry says what its program's page tests, so a menu tells them apart.
count=$(echo "$programs" | tr , '\n' | wc -l)
[ "$(grep -h '^Comment=.' "$prefix"/share/applications/sizeprobe*.desktop | sort -u | wc -l)" -eq "$count" ] ||
  fail "the desktop entries' comments are not one a program: $(grep -h '^Comment=' "$prefix"/share/applications/*.desktop)"
for f in "$prefix"/bin/* "$prefix/$libdir/libzvext.so.1"; do
  ! readelf -S "$f" | grep -q '\.debug_info' || fail "$f keeps its debug information after --strip"
done

# A manual page for every installed command, that man formats without a
# warning and whose NAME line lexgrog reads.
for cmd in "$prefix"/bin/*; do
  name=$(basename "$cmd")
  page=$prefix/share/man/man1/$name.1
  [ -e "$page" ] || fail "no manual page for $name"
  lexgrog "$page" | grep -q "\"$name - " || fail "lexgrog does not find $name in its page: $(lexgrog "$page")"
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) || fail "man cannot format $name.1"
  [ -z "$warnings" ] || fail "man warns on $name.1: $warnings"
done
# The library's page, for hosts.
page=$prefix/share/man/man3/libzvext.3
lexgrog "$page" | grep -q '"libzvext - ' || fail "lexgrog does not find libzvext in its page: $(lexgrog "$page")"
warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) || fail "man cannot format libzvext.3"
[ -z "$warnings" ] || fail "man warns on libzvext.3: $warnings"

# The installed zvhost finds the installed library beside it.
"$prefix/bin/zvhost" --version | grep -q ZVEXT || fail "the installed zvhost does not load the installed library"

# The installed report finds its programs beside it, knows of no Windows
# build and says so, and still reports the Linux build.
# Its output beside the folder: the report takes a folder of its own whole.
report=$(mktemp -d)
status=0
"$prefix/bin/sizeprobe-report" --out "$report" --dpi 96 --programs 4 >"$report.out" 2>&1 || status=$?
said=$(cat "$report.out")
rm -f "$report.out"
[ "$status" -le 1 ] || fail "the installed sizeprobe-report ended with $status: $said"
grep -q 'no Windows build' "$report/index.html" || fail "the installed report does not say it has no Windows build"
grep -q '"builds": \[$' "$report/report.json" && grep -A1 '"builds": \[$' "$report/report.json" | grep -q '"linux"' \
  || fail "the installed report has no Linux build"
rm -rf "$report"

# A host of one's own, built against the installed header and library.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$support/version_host.c" "$work/host.c"
flags=$(PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" pkg-config --cflags --libs zvext) || fail "pkg-config zvext"
# shellcheck disable=SC2086
cc "$work/host.c" -o "$work/host" $flags -Wl,-rpath,"$prefix/$libdir" || fail "a host does not build against the installed header"
"$work/host" | grep -q ZVEXT || fail "the host does not reach the installed library"
readelf -d "$work/host" | grep -q 'NEEDED.*\[libzvext\.so\.1\]' || fail "the host does not need libzvext.so.1"

# Uninstalling removes every file and the folders the install made.
cmake --build "$build" --target uninstall >/dev/null || fail "the uninstall target"
[ ! -e "$prefix" ] || fail "left after uninstall: $(find "$prefix" | head -20)"
echo "install tree in $prefix: complete, and removed again"
