#!/usr/bin/env bash
# INI writers under load (not part of the test command): WRITERS zvhost
# processes (default 16) each write WRITES keys (default 1000) of their own
# into one file of 10,000 keys (100 sections of 100 keys), one
# WRITEINIDATA a key, while stress-ng keeps every core busy. Prints how many
# writes answered 0 and how many keys are missing or wrong afterwards; both
# must be 0. Exits 1 otherwise.
#   bash scripts/ini-stress.sh [BUILD]   (default build/, built if needed)
#   WRITERS=N WRITES=N LOAD=N (busy workers, default nproc; 0 for none)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
writers=${WRITERS:-16}
writes=${WRITES:-1000}
load=${LOAD:-$(nproc)}
if [ "$load" -gt 0 ] && ! command -v stress-ng >/dev/null; then
  echo "ini-stress: stress-ng is not installed (bash scripts/setup.sh installs it; LOAD=0 runs without load)" >&2
  exit 1
fi
[ -x "$build/bin/zvhost" ] || cmake --build "$build" -j8 --target zvhost zvext >/dev/null

work=$(mktemp -d /tmp/ini-stress.XXXXXX)
stressor=""
cleanup() {
  [ -n "$stressor" ] && kill "$stressor" 2>/dev/null && wait "$stressor" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

/usr/bin/python3 - "$work" "$writers" "$writes" <<'PY'
import sys
work, writers, writes = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
with open(f"{work}/stress.ini", "wb") as f:
    for s in range(100):
        f.write(b"[Section%d]\r\n" % s)
        for k in range(100):
            n = s * 100 + k
            f.write(b"Key%d=Value number %d\r\n" % (n, n))
for w in range(writers):
    with open(f"{work}/writer{w}.zv", "w") as f:
        for k in range(writes):
            f.write(f'WRITEINIDATA("Section{k % 100}","W{w}K{k}","v{w}.{k}","C:\\stress.ini")\n')
PY

if [ "$load" -gt 0 ]; then
  stress-ng --cpu "$load" --timeout 3600 --quiet &
  stressor=$!
  sleep 1
  kill -0 "$stressor" 2>/dev/null || { echo "ini-stress: stress-ng did not start" >&2; exit 1; }
fi
export ZVEXT_DRIVES="C=$work"
start=$(date +%s.%N)
pids=()
for w in $(seq 0 $((writers - 1))); do
  "$build/bin/zvhost" "$work/writer$w.zv" >"$work/writer$w.out" 2>&1 &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || true; done
end=$(date +%s.%N)

/usr/bin/python3 - "$work" "$writers" "$writes" "$load" "$start" "$end" <<'PY'
import re, sys
work, writers, writes, load = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
seconds = float(sys.argv[6]) - float(sys.argv[5])
failed = 0
for w in range(writers):
    answers = [l.strip() for l in open(f"{work}/writer{w}.out")]
    failed += sum(1 for a in answers if a != "int 1") + max(0, writes - len(answers))
values, section = {}, None
for line in open(f"{work}/stress.ini", "rb").read().decode("latin-1").split("\r\n"):
    m = re.fullmatch(r"\[(.*)\]", line)
    if m:
        section = m.group(1)
    elif "=" in line:
        k, v = line.split("=", 1)
        values.setdefault((section, k), v)
lost = sum(1 for w in range(writers) for k in range(writes)
           if values.get((f"Section{k % 100}", f"W{w}K{k}")) != f"v{w}.{k}")
lost += sum(1 for n in range(10000) if values.get((f"Section{n // 100}", f"Key{n}")) != f"Value number {n}")
print(f"ini-stress: {writers} writers x {writes} writes, {load} busy workers, {seconds:.1f} s: "
      f"{failed} failed, {lost} lost")
sys.exit(1 if failed or lost else 0)
PY
