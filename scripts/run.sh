#!/usr/bin/env bash
# The main job: builds everything, renders the test pages to PNG files,
# writes the size report (out/report/index.html) and,
# when a display is present, opens the programs in their windows (each runs
# until it is closed; File > Print prints its page on the default printer).
# The programs are those of the build's table (build/programs.txt, a line a
# program: number, class name, executable).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
mkdir -p out
numbers=() names=() binaries=()
while IFS=$'\t' read -r number name binary; do
  numbers+=("$number") names+=("$name") binaries+=("$binary")
done <build/programs.txt

pages=()
for i in "${!numbers[@]}"; do
  png=out/$(basename "${binaries[$i]}").png
  build/bin/sizeprobe-render --program "${numbers[$i]}" --png "$png"
  pages+=("$(basename "$png")")
done
echo "The pages are in $(pwd)/out: ${pages[*]}"

# The size report of every page at every resolution in both builds (the
# Windows build under Wine, in a prefix of the report's own). Its status 1
# says that the Linux build parts from the exact column somewhere, 3 that a
# build could not run: the page says where and why, so the job goes on.
status=0
build/bin/sizeprobe-report --out out/report || status=$?
case $status in
  0) echo "The size report is $(pwd)/out/report/index.html" ;;
  1) echo "The size report is $(pwd)/out/report/index.html (the Linux build parts from the exact column on some lines)" ;;
  3) echo "The size report is $(pwd)/out/report/index.html (a build could not run: see the page)" ;;
  *) echo "The size report could not be made (status $status)" >&2; exit "$status" ;;
esac

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "Opening ${names[*]} on $DISPLAY; close their windows to finish."
  pids=()
  for binary in "${binaries[@]}"; do
    "$binary" &
    pids+=($!)
  done
  status=0
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  exit $status
else
  echo "No display: the programs were not opened (set DISPLAY to see them in their windows)."
fi
