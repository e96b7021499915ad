#!/usr/bin/env bash
# The side-by-side benchmark: builds both trees in Release (build-bench/,
# build-bench-win/), then runs paint-bench and ini-bench natively and the
# Windows builds under Wine in turn, on an Xvfb of its own at 96 dpi, for
# several rounds with the order alternating, and prints per figure both
# medians and their ratio (for INI reads and writes also the median and
# mean time a call), then the memory of first INI reads (ini-bench
# --memory). Not part of the test command.
#   bash scripts/bench.sh [ROUNDS]     (default 5; PAINTS=N paints a page, default 1000)
#   WINEPREFIX: the Wine prefix to use (default build-bench-win/prefix, made
#   with the face of scripts/wine-fonts.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
rounds=${1:-5}
paints=${PAINTS:-1000}
jobs=$(nproc)
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j "$jobs" --target paint-bench ini-bench zvext >/dev/null
# The toolchain file counts only when the tree is first configured.
toolchain=-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
[ -f build-bench-win/CMakeCache.txt ] && toolchain=""
cmake -S . -B build-bench-win $toolchain -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench-win -j "$jobs" --target paint-bench ini-bench zvext >/dev/null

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

linux() {
  "$root/build-bench/bin/paint-bench" "$paints"
  (cd "$out/ini" && "$root/build-bench/bin/ini-bench")
}
wine_run() {
  wine "$root/build-bench-win/bin/paint-bench.exe" "$paints" | tr -d '\r'
  (cd "$out/ini" && wine "$root/build-bench-win/bin/ini-bench.exe" | tr -d '\r')
}
wine cmd /c exit >/dev/null 2>&1 || true   # the wineserver up before the first round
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
def figures(side):
    runs = {}
    dpi = {}
    for r in range(1, rounds + 1):
        for line in open(f"{out}/{side}.{r}"):
            f = line.split()
            if f[:2] == ["screen", "dpi"]:
                dpi[f[2]] = True
            elif f[0] == "page":
                runs.setdefault(("paint", f"page {f[1]}"), []).append(float(f[2]))
            elif f[0] == "ini":
                runs.setdefault((f"ini {f[1]}", f[2]), []).append(float(f[3]))
                # Per call: the median and the mean of the round, microseconds.
                runs.setdefault((f"ini {f[1]} med us", f[2]), []).append(float(f[4]))
                runs.setdefault((f"ini {f[1]} mean us", f[2]), []).append(float(f[5]))
    return {k: statistics.median(v) for k, v in runs.items()}, sorted(dpi)
lin, lin_dpi = figures("linux")
win, win_dpi = figures("wine")
print(f"{rounds} rounds, order alternating; screen dpi: Linux {','.join(lin_dpi)}, Wine {','.join(win_dpi)};"
      f" {paints} paints a page a round; medians of the rounds, per second")
print(f"{'figure':<20}{'what':<10}{'Linux':>12}{'Wine':>12}{'Linux/Wine':>12}")
for key in lin:
    a, b = lin[key], win.get(key)
    if key[0].endswith(" us"):  # a time: the ratio is how many times faster Linux is
        ratio = f"{b / a:.2f}x" if b and a else "-"
        print(f"{key[0]:<20}{key[1]:<10}{a:>12.2f}{(b or 0):>12.2f}{ratio:>12}")
        continue
    ratio = f"{a / b:.2f}x" if b else "-"
    print(f"{key[0]:<20}{key[1]:<10}{a:>12.0f}{(b or 0):>12.0f}{ratio:>12}")
print("(rows in us: microseconds a call, the ratio Wine's time over Linux's)")
PY

# The memory of a first read, Linux only (it reads /proc): file, seconds,
# peak and after in MB above the process's memory before the read.
echo "first reads on Linux: file MB, seconds, peak MB above base, peak/file, MB kept after"
(cd "$out/ini" && "$root/build-bench/bin/ini-bench" --memory | cut -f2-)
