#!/usr/bin/env bash
# The main job: builds everything, renders the test pages to PNG files and,
# when a display is present, opens the programs in their windows (each runs
# until it is closed; File > Print prints its page on the default printer).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
mkdir -p out
for n in 1 2 3; do
  build/bin/sizeprobe-render --program $n --png out/sizeprobe$n.png
done
echo "The pages are in $(pwd)/out: sizeprobe1.png sizeprobe2.png sizeprobe3.png"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "Opening Sizeprobe1, Sizeprobe2 and Sizeprobe3 on $DISPLAY; close their windows to finish."
  pids=()
  for n in 1 2 3; do
    build/bin/sizeprobe$n &
    pids+=($!)
  done
  status=0
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  exit $status
else
  echo "No display: the programs were not opened (set DISPLAY to see them in their windows)."
fi
