#!/usr/bin/env bash
# clean_root.sh DEB-FOLDER [OUT-FOLDER]
# The packages in a clean Debian 12 root, as a user meets them: apt installs
# sizeprobe, libzvext1, libzvext-dev and sizeprobe-windows with what they
# depend on (the Windows build's files are in /usr/lib/sizeprobe-windows); a program
# opens its window under Xvfb (a screenshot is kept in OUT-FOLDER), a page is
# rendered, the size report is written, zvhost runs a script with the library it finds through the
# loader's path, ZVHOST16.EXE the same script with the 16-bit library under Wine, the manual pages are found, a C host builds through
# pkg-config; then apt purges the four and no file of theirs is left.
#
# The root is made once with debootstrap (minbase and the test's own tools)
# and kept in $SIZEPROBE_CHROOT_CACHE (default /var/cache/sizeprobe-test);
# each run works in a copy-on-write layer over it that is thrown away, with
# the downloaded archives kept beside the root. Needs root.
#   DEBIAN_MIRROR: the mirror (default http://deb.debian.org/debian)
set -euo pipefail
support=$(cd "$(dirname "$0")/../support" && pwd)
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
debs=$(cd "$1" && pwd)
out=$(mkdir -p "${2:-$debs/clean-root}" && cd "${2:-$debs/clean-root}" && pwd)
cache=${SIZEPROBE_CHROOT_CACHE:-/var/cache/sizeprobe-test}
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
# The test's tools, not the packages' dependencies (apt finds those). Wine
# is not among them: the run installs it in the README's order, once the
# launcher has said that it is missing.
tools=xvfb,xauth,x11-utils,x11-apps,xdotool,gcc,libc6-dev,pkgconf,man-db,file
made="$tools"
base=$cache/bookworm
fail() { echo "FAILED: $*" >&2; exit 1; }

if [ "$(id -u)" -ne 0 ]; then
  echo "clean root: skipped (debootstrap and chroot need root)"
  exit 0
fi
for p in sizeprobe libzvext1 libzvext-dev sizeprobe-windows; do
  ls "$debs"/${p}_*.deb >/dev/null 2>&1 || fail "no ${p}_*.deb in $debs (bash scripts/package.sh makes them)"
done
mkdir -p "$cache/archives/partial"

# The base root, made or refreshed under a lock (other runs may share it).
exec 9>"$cache/lock"
flock 9
if [ ! -f "$base/.made" ] || [ "$(cat "$base/.made")" != "$made" ]; then
  echo "clean root: making the Debian 12 root in $base (once)"
  rm -rf "$base" "$base.new"
  debootstrap --variant=minbase --include="$tools" --cache-dir="$cache/archives" bookworm "$base.new" "$mirror" \
    >"$cache/debootstrap.log" 2>&1 || { tail -20 "$cache/debootstrap.log"; fail "debootstrap (log: $cache/debootstrap.log)"; }
  cp /etc/resolv.conf "$base.new/etc/resolv.conf"
  chroot "$base.new" apt-get update -q >>"$cache/debootstrap.log" 2>&1 ||
    { tail -20 "$cache/debootstrap.log"; fail "apt-get update in the root (log: $cache/debootstrap.log)"; }
  rm -f "$base.new"/var/cache/apt/archives/*.deb
  echo "$made" >"$base.new/.made"
  mv "$base.new" "$base"
fi
# Package lists a day old at most.
if [ -z "$(find "$base/var/lib/apt/lists" -maxdepth 1 -name '*_Packages' -mmin -1440 2>/dev/null)" ]; then
  cp /etc/resolv.conf "$base/etc/resolv.conf"
  chroot "$base" apt-get update -q >/dev/null || fail "apt-get update in the root"
fi
flock -u 9

work=$(mktemp -d /tmp/sizeprobe-clean-root.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/upper" "$work/overlay-work" "$work/root"
cp "$debs"/sizeprobe_*.deb "$debs"/libzvext1_*.deb "$debs"/libzvext-dev_*.deb "$debs"/sizeprobe-windows_*.deb \
  "$work/upper/" 2>/dev/null || true

# Everything below runs in a mount namespace of its own: its mounts end with it.
tests=$(cd "$(dirname "$0")/.." && pwd)
export base work out support scripts tests
unshare --mount --fork bash -euo pipefail <<'INNER'
fail() { echo "FAILED: $*" >&2; exit 1; }
root=$work/root
mount --make-rprivate /
mount -t overlay overlay -o "lowerdir=$base,upperdir=$work/upper,workdir=$work/overlay-work" "$root"
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount -t tmpfs tmpfs "$root/tmp"
mount --bind "$(dirname "$base")/archives" "$root/var/cache/apt/archives"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$root/tmp/debs"
mv "$root"/*.deb "$root/tmp/debs/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
# apt locks the archives folder, which runs at the same time share: one at a
# time, waiting for the others.
apt_in_root() { flock -w 900 "$(dirname "$base")/archives.lock" chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }
# Checks read all of a command's output (grep -c, not grep -q), so that no
# command is cut off by a closed pipe, which pipefail would take for a failure.

echo "clean root: apt install"
apt_in_root sh -c 'apt-get install -y -q --no-install-recommends \
  /tmp/debs/sizeprobe_*.deb /tmp/debs/libzvext1_*.deb /tmp/debs/libzvext-dev_*.deb /tmp/debs/sizeprobe-windows_*.deb' \
  >"$work/install.log" 2>&1 ||
  { tail -30 "$work/install.log"; fail "apt cannot install the packages"; }
in_root dpkg -L sizeprobe libzvext1 libzvext-dev sizeprobe-windows | sort -u >"$work/owned.txt"
grep -qx /usr/lib/x86_64-linux-gnu/libzvext.so.1 "$work/owned.txt" || fail "libzvext.so.1 is not in the multiarch folder"
in_root ldconfig -p | grep -c 'libzvext.so.1 ' >/dev/null || fail "the loader's cache does not list libzvext.so.1"
for f in Sizeprobe1 Sizeprobe2 Sizeprobe3 Sizeprobe4 Sizeprobe5 Sizeprobe6 SizeprobeLines zvhost; do
  in_root file "/usr/lib/sizeprobe-windows/$f.exe" | grep -c 'PE32 executable (.*) Intel 80386' >/dev/null ||
    fail "/usr/lib/sizeprobe-windows/$f.exe is no 32-bit Windows program"
done
in_root file /usr/lib/sizeprobe-windows/ZVEXT.DLL | grep -c 'PE32 executable (DLL)' >/dev/null ||
  fail "/usr/lib/sizeprobe-windows/ZVEXT.DLL is no 32-bit Windows library"
for f in ZVEXT.DLL ZVHOST16.EXE; do
  in_root file "/usr/lib/sizeprobe-windows/win16/$f" | grep -c 'NE for MS Windows 3.x (3.10)' >/dev/null ||
    fail "/usr/lib/sizeprobe-windows/win16/$f is no Windows 3.1 module"
done
for f in /usr/bin/sizeprobe1 /usr/bin/zvhost /usr/lib/x86_64-linux-gnu/libzvext.so.1.0.0; do
  in_root file -L "$f" | grep -c ', stripped' >/dev/null || fail "$f is not stripped"
done

echo "clean root: a program under Xvfb"
cp "$scripts/xvfb.sh" "$root/tmp/xvfb.sh"
cat >"$root/tmp/window.sh" <<'SH'
set -eu
. /tmp/xvfb.sh
program=""
# The server and the program end with this script.
trap 'kill $program $XVFB_PID 2>/dev/null || true' EXIT
xvfb_start /tmp/xvfb.log -screen 0 1024x768x24 -nolisten tcp || { echo "Xvfb did not start"; exit 1; }
sizeprobe1 --version
sizeprobe2 >/tmp/program.log 2>&1 &
program=$!
timeout 30 xdotool search --sync --onlyvisible --name 'Sizeprobe2:' >/dev/null ||
  { cat /tmp/program.log; echo "no Sizeprobe2 window"; exit 1; }
sleep 1
xwd -root -silent >/tmp/window.xwd
SH
in_root bash /tmp/window.sh || fail "sizeprobe2 did not open its window"
cp "$root/tmp/window.xwd" "$out/sizeprobe2-window.xwd"

echo "clean root: the Windows build through its launcher, in the README's order"
# Before Wine is installed, the launcher says so and makes no prefix.
status=0
in_root sizeprobe-windows 1 >/dev/null 2>"$work/launcher.err" || status=$?
[ "$status" = 3 ] && grep -c 'Wine is not installed' "$work/launcher.err" >/dev/null &&
  grep -c 'wine32:i386' "$work/launcher.err" >/dev/null && [ ! -e "$root/root/.cache/sizeprobe" ] ||
  fail "sizeprobe-windows without Wine: status $status: $(cat "$work/launcher.err")"
# The README's steps: the i386 architecture, then Wine with 32-bit support.
{ in_root dpkg --add-architecture i386 && apt_in_root apt-get update -q &&
  apt_in_root apt-get install -y -q --no-install-recommends wine wine32:i386 wine64; } >"$work/wine.log" 2>&1 ||
  { tail -20 "$work/wine.log"; fail "the README's Wine steps"; }
cat >"$root/tmp/launcher.sh" <<'SH'
set -eu
. /tmp/xvfb.sh
program=""
trap 'kill $program $XVFB_PID 2>/dev/null || true' EXIT
xvfb_start /tmp/xvfb-wine.log -screen 0 1024x768x24 -nolisten tcp || { echo "Xvfb did not start"; exit 1; }
sizeprobe-windows 1 >/tmp/launcher.log 2>&1 &
program=$!
window=$(timeout 300 xdotool search --sync --onlyvisible --name 'Sizeprobe1:' | head -1) ||
  { cat /tmp/launcher.log; echo "no Sizeprobe1 window under Wine"; exit 1; }
sleep 3
xdotool getwindowgeometry --shell "$window" >/tmp/launcher.geometry
xwd -root -silent >/tmp/launcher.xwd
. /tmp/launcher.geometry
sizeprobe-render --program 1 --width "$WIDTH" --height "$HEIGHT" --dpi 96 --png /tmp/launcher-linux.png
WINEPREFIX=$HOME/.cache/sizeprobe/windows-prefix wineserver -k || true
SH
in_root bash /tmp/launcher.sh || fail "sizeprobe-windows 1 did not open Sizeprobe1.exe"
convert "xwd:$root/tmp/launcher.xwd" "$out/launcher-sizeprobe1.png"
cp "$root/tmp/launcher-linux.png" "$out/launcher-sizeprobe1-linux.png"
# The page is drawn in the serif face: each line as wide as the Linux build's.
/usr/bin/python3 - "$out" "$root/tmp/launcher.geometry" "$tests/wine/programs" <<'PY' || fail "the Windows page is not drawn as the Linux build's"
import sys
sys.path.insert(0, sys.argv[3])
from launcher import line_widths
out, geometry = sys.argv[1], dict(l.strip().split("=", 1) for l in open(sys.argv[2]) if "=" in l)
x, y, w, h = (int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
wine = line_widths(f"{out}/launcher-sizeprobe1.png", (x, y, x + w, y + h))
linux = line_widths(f"{out}/launcher-sizeprobe1-linux.png")
ok = len(wine) == len(linux) and all(abs(a - b) <= 3 for a, b in zip(wine, linux))
print(f"clean root: the launcher's Sizeprobe1 lines {wine}, the Linux build's {linux}")
sys.exit(0 if ok else 1)
PY
grep -c '^#arch=win32' "$root/root/.cache/sizeprobe/windows-prefix/system.reg" >/dev/null ||
  fail "the launcher's prefix is not a 32-bit one"
# The prefix is the user's own data, which no purge touches: the user removes it.
rm -rf "$root/root/.cache/sizeprobe/windows-prefix"

echo "clean root: a rendered page, the size report, a script, the manual, a host of one's own"
in_root sizeprobe-render --program 4 --png /tmp/page4.png --trace /tmp/page4.jsonl ||
  fail "sizeprobe-render"
in_root file /tmp/page4.png | grep -c 'PNG image data, 800 x 600' >/dev/null || fail "the rendered page is no 800x600 PNG"
grep -q '"text":"Line 9"' "$root/tmp/page4.jsonl" || fail "the trace lacks the grid's lines"
cp "$root/tmp/page4.png" "$out/page4.png"
printf '%s\n' 'word = "stressed"' 'REVERSE(word)' 'print word' 'VAL()' >"$root/tmp/script.zv"
in_root sh -c 'cd /tmp && zvhost script.zv' >"$work/script.out" || fail "zvhost script.zv"
printf '%s\n' 'str desserts' 'str desserts' 'error 0xFEFE' | diff - "$work/script.out" || fail "the script's output"
version=$(in_root dpkg-query -W -f='${Version}' sizeprobe)
in_root zvhost --version | grep -cx "zvhost $version" >/dev/null || fail "zvhost --version does not give the package's version $version"
status=0
in_root sizeprobe4 --bogus 2>"$work/usage.err" || status=$?
[ "$status" = 2 ] && grep -c '^sizeprobe4: unknown option: --bogus$' "$work/usage.err" >/dev/null ||
  fail "sizeprobe4 --bogus: status $status, not a usage error: $(cat "$work/usage.err")"
in_root zvhost --errstr 1 | grep -cx 'ZVEXT Error.  Requires Zorvan version 1.3 or later' >/dev/null || fail "zvhost --errstr"
# Both builds: the Windows one from sizeprobe-windows, under the root's Wine,
# in a prefix the report makes in the user's cache folder.
in_root sizeprobe-report --out /tmp/report --builds linux,wine --dpi 96 --programs 1,4 >"$work/report.log" 2>&1 ||
  { tail -20 "$work/report.log"; fail "sizeprobe-report"; }
[ -s "$root/tmp/report/index.html" ] || fail "sizeprobe-report wrote no index.html"
grep -c 'nothing was printed: cupsd is not installed' "$root/tmp/report/index.html" >/dev/null ||
  fail "the report without CUPS does not say why nothing was printed"
[ -d "$root/root/.cache/sizeprobe/wine-prefix" ] || fail "the report made no Wine prefix in the cache folder"
in_root python3 -c 'import json, sys
r = json.load(open("/tmp/report/report.json"))
sys.exit(0 if r["builds"] == ["linux", "wine"] else 1)' ||
  fail "the report did not draw the packaged Windows build: $(tail -5 "$work/report.log")"
# The prefix is the user's own data, which no purge touches: the user removes it.
rm -rf "$root/root/.cache/sizeprobe"
rm -rf "$out/report" && cp -r "$root/tmp/report" "$out/report"
echo "clean root: a program printed on the report's own paper queue (with the recommended print server)"
# No service starts in the root: the report's server is its own.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d" && chmod 755 "$root/usr/sbin/policy-rc.d"
apt_in_root apt-get install -y -q --no-install-recommends cups-daemon cups-client \
  ghostscript poppler-utils >"$work/cups.log" 2>&1 || { tail -20 "$work/cups.log"; fail "apt cannot install cups"; }
in_root sizeprobe-report --out /tmp/paper --builds linux --dpi 96 --programs 1 --paper 300 >"$work/paper.log" 2>&1 ||
  { tail -20 "$work/paper.log"; fail "sizeprobe-report --paper 300"; }
in_root python3 -c 'import json, sys
p = json.load(open("/tmp/paper/report.json"))["paper"]
lines = p["printed"]["linux"].get("300", {}).get("1", [])
sys.exit(0 if len(lines) == 21 and not p["missing"] and p["agreement"]["300"]["1"] == [] and lines[3]["em"] == 51
         else "paper: %r %r" % (p["missing"], lines[:1]))' || fail "Sizeprobe1 was not printed and read back at 300 dpi"
rm -f "$root/usr/sbin/policy-rc.d"
rm -rf "$out/paper" && cp -r "$root/tmp/paper" "$out/paper"
# The 16-bit host with the 16-bit library beside it, under the root's Wine,
# in a prefix of its own that goes with /tmp.
in_root sh -c 'cd /tmp && WINEPREFIX=/tmp/win16-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
  timeout 300 wine /usr/lib/sizeprobe-windows/win16/ZVHOST16.EXE --answers Z16.OUT script.zv' >"$work/win16.log" 2>&1 ||
  { tail -20 "$work/win16.log"; fail "ZVHOST16.EXE script.zv under Wine"; }
in_root env WINEPREFIX=/tmp/win16-prefix wineserver -k >/dev/null 2>&1 || true
printf '%s\n' 'str desserts' 'str desserts' 'error 0xFEFE' 'exit 0' | diff - "$root/tmp/Z16.OUT" ||
  fail "ZVHOST16's answers to the script"
for page in sizeprobe1 sizeprobe4 sizeprobe-render sizeprobe-print sizeprobe-report sizeprobe-exact sizeprobe-windows \
  zvhost zvhost16 "3 libzvext"; do
  # shellcheck disable=SC2086 # "3 libzvext" is a section and a name
  in_root man -w $page >/dev/null || fail "man finds no page for $page"
done
cp "$support/version_host.c" "$root/tmp/host.c"
in_root sh -c 'cc /tmp/host.c -o /tmp/host $(pkg-config --cflags --libs zvext) && /tmp/host' >"$work/host.out" ||
  fail "a host does not build through pkg-config"
grep -q ' ZVEXT' "$work/host.out" || fail "the host does not reach the library: $(cat "$work/host.out")"

echo "clean root: apt purge"
apt_in_root apt-get purge -y -q sizeprobe sizeprobe-windows libzvext-dev libzvext1 \
  >"$work/purge.log" 2>&1 ||
  { tail -20 "$work/purge.log"; fail "apt purge"; }
left=""
while read -r path; do
  case $path in "" | /.) continue ;; esac
  [ -e "$root$path" ] || [ -L "$root$path" ] || continue
  # A folder another package also holds stays.
  [ -d "$root$path" ] && in_root dpkg-query -S "$path" >/dev/null 2>&1 && continue
  left="$left $path"
done <"$work/owned.txt"
[ -z "$left" ] || fail "left after purge:$left"
found=$(cd "$root" && find . -xdev \( -iname '*sizeprobe*' -o -iname '*zvext*' \) -not -path './tmp/*' 2>/dev/null)
[ -z "$found" ] || fail "left after purge: $(echo "$found" | tr "\n" " ")"
in_root ldconfig -p | grep -c libzvext >/dev/null && fail "the loader's cache still lists libzvext"
echo "clean root: installed, used and purged without a trace"
INNER
convert "xwd:$out/sizeprobe2-window.xwd" "$out/sizeprobe2-window.png" 2>/dev/null && rm -f "$out/sizeprobe2-window.xwd"
echo "clean root: screenshot, page and report in $out"
