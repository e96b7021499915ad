#!/usr/bin/env bash
# The main job: builds everything, renders the test pages to PNG files and,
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
