#!/usr/bin/env bash
# The main job: builds everything and renders the test pages to PNG files.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
mkdir -p out
for n in 1 2 3; do
  build/bin/sizeprobe-render --program $n --png out/sizeprobe$n.png
done
echo "The pages are in $(pwd)/out: sizeprobe1.png sizeprobe2.png sizeprobe3.png"
