#!/bin/sh
# command_line.sh BIN-FOLDER
# How the probe and the programs take their command line, a case a line: --help and
# --version answer on standard output with status 0; a wrong option or
# value is an error with the usage on standard error and status 2; the
# programs answer the two without a display and ignore everything else.
set -u
bin=$1
failures=0
# command | arguments | status | stream (out, err) | a line the stream holds (grep -E)
while IFS='|' read -r cmd args status stream pattern; do
  case $cmd in '' | '#'*) continue ;; esac
  out=$(mktemp) err=$(mktemp)
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY "$bin/$cmd" $args >"$out" 2>"$err"
  got=$?
  file=$out
  [ "$stream" = err ] && file=$err
  if [ "$got" != "$status" ] || ! grep -Eq -- "$pattern" "$file"; then
    echo "FAILED: $cmd $args: status $got (want $status), $stream lacks /$pattern/"
    sed 's/^/  out: /' "$out" | head -5
    sed 's/^/  err: /' "$err" | head -5
    failures=$((failures + 1))
  fi
  rm -f "$out" "$err"
done <<'CASES'
sizeprobe-probe|--help|0|out|^Usage: sizeprobe-probe
sizeprobe-probe|--version|0|out|^sizeprobe-probe [0-9]+\.[0-9]+\.[0-9]+$
sizeprobe-probe|--dpi=120|2|err|unknown option: --dpi=120
sizeprobe-probe|-x|2|err|^Usage: sizeprobe-probe
sizeprobe-probe|page|2|err|no arguments are taken: page
sizeprobe1|--version|0|out|^sizeprobe1 [0-9]+\.[0-9]+\.[0-9]+$
sizeprobe3|--help|0|out|^Usage: sizeprobe3 \[--help \| --version\]
sizeprobe6|ignored --version --help|0|out|^sizeprobe6 [0-9]
sizeprobe2|-- --help|1|err|cannot open the display
sizeprobe4|--bogus|1|err|cannot open the display
CASES
[ $failures -eq 0 ] && echo "command lines: all cases pass"
exit $((failures > 0))
