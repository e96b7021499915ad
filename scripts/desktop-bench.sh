#!/usr/bin/env bash
# The desktop benchmark: ISRUNNING (no match) and FINDWINDOW (no match) over
# many mapped top-level windows of one client (tools/window-crowd), on an
# Xvfb of its own, bare and under openbox. Builds build-bench/ in Release.
# Each figure is the median of ROUNDS runs of a zvhost script that makes the
# call CALLS times, less the same script without the calls, per call.
#   bash scripts/desktop-bench.sh [WINDOWS] [ROUNDS]   (default 5000 windows, 5 rounds)
#   ZVHOST=path: time another zvhost (its library beside it) instead
set -euo pipefail
cd "$(dirname "$0")/.."
windows=${1:-5000}
rounds=${2:-5}
calls=${CALLS:-10}
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j "$(nproc)" --target zvhost zvext window-crowd >/dev/null
host=${ZVHOST:-$PWD/build-bench/bin/zvhost}
crowd=$PWD/build-bench/bin/window-crowd
out=$(mktemp -d /tmp/desktop-bench.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$out"
}
trap cleanup EXIT

for _ in $(seq "$calls"); do echo 'ISRUNNING("no_such_program")'; done >"$out/running.zv"
for _ in $(seq "$calls"); do echo 'FINDWINDOW("no such title")'; done >"$out/find.zv"
echo '# nothing' >"$out/empty.zv"

# The median wall time of a script, in seconds.
median_time() {
  local script=$1 times=()
  for _ in $(seq "$rounds"); do
    local start end
    start=$(date +%s.%N)
    "$host" "$script" >/dev/null
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc)")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((rounds + 1) / 2))p"
}

for desktop in bare openbox; do
  mkfifo "$out/fd"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$out/fd" >"$out/xvfb.log" 2>&1 &
  xvfb=$!
  pids+=("$xvfb")
  read -r number <"$out/fd"
  rm "$out/fd"
  export DISPLAY=:$number
  if [ "$desktop" = openbox ]; then
    openbox --sm-disable >"$out/openbox.log" 2>&1 &
    pids+=("$!")
    for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
  fi
  coproc CROWD { exec "$crowd" "$windows" --mapped --title "Crowd"; }
  pids+=("$CROWD_PID")
  read -r ready <&"${CROWD[0]}"
  [ "$ready" = ready ] || { echo "desktop-bench: window-crowd did not start" >&2; exit 1; }
  # Under a window manager, until it has framed them all.
  [ "$desktop" = openbox ] && sleep $((windows / 1000 + 2))
  empty=$(median_time "$out/empty.zv")
  running=$(median_time "$out/running.zv")
  find=$(median_time "$out/find.zv")
  printf '%-8s %6d windows  ISRUNNING %8.4f s  FINDWINDOW %8.4f s  (per call; zvhost start %.4f s)\n' \
    "$desktop" "$windows" "$(echo "($running - $empty) / $calls" | bc -l)" \
    "$(echo "($find - $empty) / $calls" | bc -l)" "$empty"
  kill "$CROWD_PID" 2>/dev/null || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  pids=()
  sleep 0.5
done
