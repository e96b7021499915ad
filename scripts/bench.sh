#!/usr/bin/env bash
# The side-by-side benchmark: builds both trees in Release (build-bench/,
# build-bench-win/), then runs the benchmarks natively and the Windows builds
# under Wine in turn, on an Xvfb of its own at 96 dpi, for several rounds with
# the order alternating, and prints one table, the INI goals (each figure
# beside its floor, which ini-bench measures in turn with it), then the
# memory of first INI reads (ini-bench --memory). Not part of the test
# command.
#   bash scripts/bench.sh [ROUNDS]     (default 5; PAINTS=N paints a page, default 1000;
#                                       STARTS=N start-ups of each program a round, default 10)
#   WINEPREFIX: the Wine prefix to use (default build-bench-win/prefix, made
#   with the face of scripts/wine-fonts.sh)
#
# What the benchmarks print (tools/bench-report/bench_report.h):
#   info<TAB>KEY<TAB>VALUE                          a fact about the run
#   times<TAB>FIGURE<TAB>WHAT<TAB>COUNT<TAB>T1 T2 ...  per-call microseconds
# The table: a row a FIGURE and WHAT, in the order the Linux side printed
# them, with calls (or paints) a second on each side from the median of the
# per-call times pooled over the rounds, their ratio, and, where the mean of
# a side differs from its median by more than 20 %, that side's mean beside:
#   figure              what        Linux/s     Wine/s  Linux/Wine  note
#   paint memory        page 1        12156       1001      12.14x
# A new benchmark adds its rows by printing "times" records from a program
# run in linux() and wine_run() below; a figure known only as a median and a
# mean goes through add_row() in the table script.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
usage="usage: bash scripts/bench.sh [ROUNDS]   (ROUNDS a whole number from 1, default 5; PAINTS=N, default 1000; STARTS=N, default 10)"
case "${1:-}" in -h | --help) echo "$usage"; exit 0 ;; esac
[ $# -le 1 ] || { echo "bench: one argument at most" >&2; echo "$usage" >&2; exit 2; }
rounds=${1:-5}
paints=${PAINTS:-1000}
starts=${STARTS:-10}
# Checked before anything is built.
[[ $rounds =~ ^[1-9][0-9]{0,3}$ ]] || { echo "bench: ROUNDS is not a whole number from 1 to 9999: $rounds" >&2; echo "$usage" >&2; exit 2; }
[[ $paints =~ ^[1-9][0-9]{0,6}$ ]] || { echo "bench: PAINTS is not a whole number from 1: $paints" >&2; echo "$usage" >&2; exit 2; }
[[ $starts =~ ^[1-9][0-9]{0,2}$ ]] || { echo "bench: STARTS is not a whole number from 1 to 999: $starts" >&2; echo "$usage" >&2; exit 2; }
jobs=$(nproc)
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j "$jobs" --target paint-bench glyph-bench ini-bench zvext \
  sizeprobe1 sizeprobe2 sizeprobe3 sizeprobe4 sizeprobe5 sizeprobe6 startup-bench startup-empty-window \
  startup-menu-window win16_ZVEXT win16_ZVHOST16 >/dev/null
# The toolchain file counts only when the tree is first configured.
toolchain=-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
[ -f build-bench-win/CMakeCache.txt ] && toolchain=""
cmake -S . -B build-bench-win $toolchain -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench-win -j "$jobs" --target paint-bench ini-bench zvext zvhost sizeprobe1 >/dev/null

out=$(mktemp -d /tmp/sizeprobe-bench.XXXXXX)
xvfb=""
cleanup() {
  # Wine's server first, while its display is still there.
  [ -n "${WINEPREFIX:-}" ] && { wineserver -k; wineserver -w; } >/dev/null 2>&1 || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$out"
}
trap cleanup EXIT
source scripts/xvfb.sh
unset DISPLAY
xvfb_start "$out/xvfb.log" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp && xvfb=$XVFB_PID
[ -n "${DISPLAY:-}" ] || { echo "bench: no Xvfb" >&2; exit 1; }
# 96 dpi for GTK as for Wine: no desktop setting overrides the server's.
export GDK_SCALE=1 GDK_DPI_SCALE=1
export WINEPREFIX=${WINEPREFIX:-$root/build-bench-win/prefix} WINEDEBUG=-all WINEARCH=win32 TMPDIR="$out" \
  WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -d "$WINEPREFIX/drive_c/windows" ]; then
  wineboot -i >/dev/null 2>&1
  wineserver -w
  bash scripts/wine-fonts.sh
fi
mkdir -p "$out/ini"

# Start-up: from exec to the page's finished window on the screen (X
# DAMAGE; tools/startup-bench), and the floors under it: an empty GTK
# window, and a GTK window with the programs' menu bar.
startup() { "$root/build-bench/bin/startup-bench" --runs="$starts" "$@"; }
linux() {
  "$root/build-bench/bin/paint-bench" --paints="$paints"
  "$root/build-bench/bin/glyph-bench" "$paints"
  (cd "$out/ini" && "$root/build-bench/bin/ini-bench")
  for n in 1 2 3 4 5 6; do startup --what="page $n" -- "$root/build-bench/bin/sizeprobe$n"; done
  startup --what="GTK floor" -- "$root/build-bench/bin/startup-empty-window"
  startup --what="menu floor" -- "$root/build-bench/bin/startup-menu-window"
}
wine_run() {
  wine "$root/build-bench-win/bin/paint-bench.exe" --paints="$paints" | tr -d '\r'
  (cd "$out/ini" && wine "$root/build-bench-win/bin/ini-bench.exe" | tr -d '\r')
  startup --what="page 1" -- wine "$root/build-bench-win/bin/Sizeprobe1.exe"
}
# The wineserver up before the first round, and kept up between programs,
# so that Wine's start-ups are warm.
wineserver -p >/dev/null 2>&1 || true
wine cmd /c exit >/dev/null 2>&1 || true
for r in $(seq "$rounds"); do
  if [ $((r % 2)) -eq 1 ]; then
    linux >"$out/linux.$r"; wine_run >"$out/wine.$r"
  else
    wine_run >"$out/wine.$r"; linux >"$out/linux.$r"
  fi
  echo "bench: round $r of $rounds done" >&2
done

/usr/bin/python3 - "$out" "$rounds" "$paints" <<'PY'
import statistics, sys
out, rounds, paints = sys.argv[1], int(sys.argv[2]), sys.argv[3]

def read(side):
    """The side's records pooled over the rounds: facts, and per figure the
    (median, mean) of its per-call microseconds, in the order first seen."""
    info, times, order = {}, {}, []
    global per_round
    for r in range(1, rounds + 1):
        for line in open(f"{out}/{side}.{r}"):
            f = line.rstrip("\n").split("\t")
            if f[0] == "info" and len(f) == 3:
                info.setdefault(f[1], []).append(f[2])
            elif f[0] == "times" and len(f) == 5:
                key = (f[1], f[2])
                if key not in times:
                    times[key] = []
                    order.append(key)
                values = [float(t) for t in f[4].split()]
                times[key] += values
                if side == "linux":
                    per_round.setdefault(key, []).append(statistics.median(values))
            elif f[0] == "ini" and len(f) in (5, 6):
                # ini-bench's own line: calls a second, the median and the
                # mean time a call (microseconds), per round.
                key = (f"ini {f[1]}", f[2])
                if key not in times:
                    times[key] = []
                    order.append(key)
                mean = float(f[5]) if len(f) == 6 else 1e6 / float(f[3])
                times[key].append((float(f[4]), mean))
                if side == "linux":
                    per_round.setdefault(key, []).append(float(f[4]))
    stats = {}
    for key, values in times.items():
        if values and isinstance(values[0], tuple):
            stats[key] = (statistics.median(v[0] for v in values), statistics.mean(v[1] for v in values))
        else:
            stats[key] = (statistics.median(values), statistics.mean(values))
    return info, stats, order

rows = []
per_round = {}  # Linux: (figure, what) -> each round's median microseconds

def add_row(figure, what, linux, wine, note=""):
    """One row of the table. linux, wine: (median, mean) of the per-call
    microseconds, or None where the side has no such figure."""
    rows.append((figure, what, linux, wine, note))

def per_second(us):
    return 1e6 / us if us > 0 else 0.0

def print_table():
    print(f"{'figure':<20}{'what':<10}{'Linux/s':>10}{'Wine/s':>10}{'Linux/Wine':>12}  note")
    for figure, what, linux, wine, note in rows:
        notes = [note] if note else []
        cells = []
        for side, s in (("Linux", linux), ("Wine", wine)):
            if s is None:
                cells.append(f"{'-':>10}")
                continue
            cells.append(f"{per_second(s[0]):>10.0f}")
            if abs(s[1] - s[0]) > 0.2 * s[0]:
                notes.append(f"{side} mean {per_second(s[1]):.0f}/s")
        ratio = f"{wine[0] / linux[0]:.2f}x" if linux and wine else "-"
        print(f"{figure:<20}{what:<10}{cells[0]}{cells[1]}{ratio:>12}  {'; '.join(notes)}".rstrip())

lin_info, lin, order = read("linux")
win_info, win, _ = read("wine")
per_page = ("glyph-box pixels", "pixman differs")  # facts of a row, not of the run
def facts(info):
    return ", ".join(f"{k} {'/'.join(sorted(set(v)))}" for k, v in info.items() if k not in per_page)
print(f"{rounds} rounds, order alternating; {paints} paints a page a round; per second from the median of"
      f" the per-call times over the rounds")
print(f"Linux: {facts(lin_info)}")
print(f"Wine: {facts(win_info)}")
pixels = {}
for v in lin_info.get("glyph-box pixels", []):
    page, count = v.rsplit(" ", 1)
    pixels[page] = int(count)
differs = {}
for v in lin_info.get("pixman differs", []):
    page, count = v.rsplit(" ", 2)[0], v.rsplit(" ", 2)[1]
    differs[page] = max(differs.get(page, 0), int(count))
for key in order:
    note = ""
    if key[0] in ("glyphs", "glyphs pixman") and key[1] in pixels:
        note = f"{lin[key][0]:.1f} us, {pixels[key[1]]} px, {lin[key][0] * 1000 / pixels[key[1]]:.2f} ns/px"
    if key[0] == "glyphs pixman" and key[1] in differs:
        note += f"; {differs[key[1]]} px differ from the layer's"
    if key[0] == "start-up to ink":
        # Start-ups a second is an odd figure: the note gives milliseconds,
        # and each program against the GTK window with the same menu bar.
        floor = lin.get((key[0], "menu floor"))
        note = f"{lin[key][0] / 1000:.1f} ms" + (f", Wine {win[key][0] / 1000:.1f} ms" if key in win else "")
        if floor and key[1] not in ("GTK floor", "menu floor"):
            note += f"; {lin[key][0] / floor[0]:.2f}x the menu-bar window"
    add_row(key[0], key[1], lin[key], win.get(key), note)
print_table()

# The goals: each figure against its floor (measured in this run) or its
# target, with its spread, the lowest and highest of the rounds' medians.
def spread(key, scale, digits):
    values = per_round.get(key, [])
    if len(values) < 2:
        return ""
    lo, hi = min(values) * scale, max(values) * scale
    return f" ({lo:.{digits}f}-{hi:.{digits}f})"

def rate_spread(key):
    values = [1e6 / v for v in per_round.get(key, []) if v > 0]
    return f" ({min(values):.0f}-{max(values):.0f})" if len(values) > 1 else ""

goals = []
floor_key = ("start-up to ink", "menu floor")
for key in order:
    figure, what = key
    if figure == "start-up to ink" and what.startswith("page") and floor_key in lin:
        f, b = lin[key][0], lin[floor_key][0]
        goals.append((f"start-up to ink, {what}", f"{f / 1000:.1f} ms{spread(key, 1e-3, 1)}",
                      f"{b / 1000:.1f} ms{spread(floor_key, 1e-3, 1)} (menu-bar window)", f / b, "<= 1.05x"))
    elif figure in ("paint memory", "paint window"):
        target = 40000 if figure == "paint memory" else 35000
        rate = 1e6 / lin[key][0]
        goals.append((f"{figure}, {what}", f"{rate:.0f}/s{rate_spread(key)}", f"{target}/s (target)",
                      rate / target, ">= 1.00x"))
    elif figure == "ini write":
        fk = ("ini write floor", what)
        if fk in lin:
            f, b = lin[key][0], lin[fk][0]
            goals.append((f"ini write, {what}", f"{f / 1000:.3f} ms{spread(key, 1e-3, 3)}",
                          f"{b / 1000:.3f} ms{spread(fk, 1e-3, 3)} (two flushes)", f / b, "<= 1.15x"))
    elif figure == "ini read":
        f = lin[key][0]
        goals.append((f"ini read, {what}", f"{f:.2f} us{spread(key, 1, 2)}", "1.00 us (target)", f / 1.0,
                      "<= 1.00x"))
if goals:
    print()
    print("goals: the Linux figure, its floor in this run or its target, their ratio, the goal;"
          " in brackets the lowest and highest of the rounds' medians")
    print(f"{'goal':<26}{'figure':<28}{'floor':<44}{'ratio':>7}  goal")
    for name, figure, floor, ratio, goal in goals:
        limit = float(goal.split()[1].rstrip("x"))
        met = ratio <= limit if goal.startswith("<=") else ratio >= limit
        print(f"{name:<26}{figure:<28}{floor:<44}{ratio:>6.2f}x  {goal}  {'met' if met else 'not met'}")
PY

# The 16-bit library against the 32-bit one, both under Wine.
/usr/bin/python3 scripts/zvext16-bench.py "$root/build-bench/win16" "$root/build-bench-win/bin" "$rounds"

# The memory of a first read, Linux only (it reads /proc): file, seconds,
# peak and after in MB above the process's memory before the read.
echo "first reads on Linux: file MB, seconds, peak MB above base, peak/file, MB kept after"
(cd "$out/ini" && "$root/build-bench/bin/ini-bench" --memory | cut -f2-)

# The size report on two CPUs: defaults and the Linux build alone.
cmake --build build-bench -j "$jobs" --target sizeprobe-exact sizeprobe-render >/dev/null
cmake --build build-bench-win -j "$jobs" --target page-lines >/dev/null
/usr/bin/python3 scripts/report-bench.py "$root/build-bench/bin/sizeprobe-report" "$root/build-bench-win/bin" \
  "$WINEPREFIX" "$rounds"
