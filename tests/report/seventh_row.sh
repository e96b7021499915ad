#!/bin/sh
# seventh_row.sh SOURCE-DIR WORK-DIR
# A table of programs with a seventh row (a program that reuses the sweep
# page in device units), built into a tree of its own with no other edit:
# sizeprobe-exact lists it and works out its lines, and the report has
# its rows in report.json, drawn by the Linux build and meeting the column.
set -eu
src=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
table=$work/programs.tsv
cp "$src/programs/programs.tsv" "$table"
printf '7\tSizeprobe7\tSizeprobe7:  a seventh row\tSweepPage\tDeviceUnitsSweep\tA seventh page, the device-pixel sweep again\n' >>"$table"
cmake -S "$src" -B "$work/build" -DSP_PROGRAM_TABLE="$table" >"$work/configure.log" 2>&1 ||
  { tail -20 "$work/configure.log"; fail "configure"; }
cmake --build "$work/build" -j4 --target sizeprobe-exact sizeprobe-render >"$work/build.log" 2>&1 ||
  { tail -20 "$work/build.log"; fail "build"; }
bin=$work/build/bin
"$bin/sizeprobe-exact" --list | grep -q '"program_plan":7,"class":"Sizeprobe7","page":"SweepPage"' ||
  fail "sizeprobe-exact --list has no program 7"
lines=$("$bin/sizeprobe-exact" --programs 7 | grep -c '"program":7,')
[ "$lines" -eq 21 ] || fail "sizeprobe-exact gives $lines lines of program 7, not 21"
"$bin/sizeprobe-report" --out "$work/report" --builds linux --dpi 96 --programs 1,7 >"$work/report.log" 2>&1 ||
  { cat "$work/report.log"; fail "sizeprobe-report with program 7"; }
/usr/bin/python3 - "$work/report/report.json" <<'PY' || fail "report.json"
import json, sys
r = json.load(open(sys.argv[1]))
rows = [x for x in r["rows"] if x["program"] == 7]
same = [x for x in r["rows"] if x["program"] == 1]
assert [p["program_plan"] for p in r["programs"]] == [1, 7], r["programs"]
assert len(rows) == 21 and all(x["linux"] for x in rows), len(rows)
assert [x["exact"] for x in rows] == [dict(x["exact"], program=7) for x in same]
assert not any(x["parts"] for x in rows)
PY
grep -q 'id=.p7-96.' "$work/report/index.html" || fail "the page has no anchor for program 7"
echo "a seventh row: in sizeprobe-exact, in report.json (21 lines, drawn, no parting) and on the page"
