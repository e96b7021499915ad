#!/bin/sh
# command_line.sh BIN-FOLDER
# How the installed commands and the tools take their command line, a case a
# line: --help and --version answer on standard output with status 0; a
# wrong option, value or argument is an error on standard error with status
# 2; none of that needs a display. A display that is set but answers
# nowhere is named. The command column may start with VAR=VALUE words for
# its environment (which otherwise has no DISPLAY).
set -u
bin=$1
failures=0
# command | arguments | status | stream (out, err) | a line the stream holds (grep -E)
while IFS='|' read -r cmd args status stream pattern; do
  case $cmd in '' | '#'*) continue ;; esac
  out=$(mktemp) err=$(mktemp)
  setting=""
  case $cmd in *' '*) setting=${cmd% *} cmd=${cmd##* } ;; esac
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY $setting "$bin/$cmd" $args >"$out" 2>"$err"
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
sizeprobe5|--help --version|0|out|^Usage: sizeprobe5
sizeprobe6|ignored --version|2|err|^sizeprobe6: the program takes no arguments: ignored$
sizeprobe2|-- --help|2|err|^sizeprobe2: the program takes no arguments: --help$
sizeprobe4|--bogus|2|err|^sizeprobe4: unknown option: --bogus$
sizeprobe4|--bogus|2|err|^Usage: sizeprobe4
sizeprobe1||1|err|^sizeprobe1: cannot open the display: neither DISPLAY nor WAYLAND_DISPLAY is set$
DISPLAY=:32767 sizeprobe1|--|1|err|^sizeprobe1: cannot open the display: no server answers at DISPLAY=:32767$
paint-bench|--help|0|out|^usage: paint-bench
paint-bench|--version|0|out|^paint-bench [0-9]
paint-bench|--bogus|2|err|^paint-bench: unknown option: --bogus$
paint-bench|--paints=0|2|err|^paint-bench: --paints wants a count
paint-bench|--target|2|err|^paint-bench: an option wants a value: --target$
paint-bench|5 6|2|err|^paint-bench: one PAINTS argument at most
DISPLAY=:32767 paint-bench|--paints=1|1|err|^paint-bench: cannot open the display: no server answers at DISPLAY=:32767$
glyph-bench|--help|0|out|^usage: glyph-bench
glyph-bench|--version|0|out|^glyph-bench [0-9]+\.[0-9]+\.[0-9]+$
glyph-bench|--rounds=5|2|err|^glyph-bench: unknown option: --rounds=5$
glyph-bench|0|2|err|^glyph-bench: N wants a count from 1 to 1000000: 0$
glyph-bench|5 6|2|err|^glyph-bench: one N argument at most: 6$
zvhost|--version|0|out|^zvhost [0-9]+\.[0-9]+\.[0-9]+$
zvhost|--version|0|out|^version [0-9]+ ZVEXT$
zvhost|--bogus|2|err|^zvhost: unknown option
zvhost||2|err|^usage: zvhost
sizeprobe-render|--help|0|out|^usage: sizeprobe-render
sizeprobe-render|--version|0|out|^sizeprobe-render [0-9]+\.[0-9]+\.[0-9]+$
sizeprobe-render|--bogus|2|err|sizeprobe-render
sizeprobe-windows|--help|0|out|^Usage: sizeprobe-windows N
sizeprobe-windows|--version|0|out|^sizeprobe-windows [0-9]+\.[0-9]+\.[0-9]+$
sizeprobe-windows||2|err|^Usage: sizeprobe-windows N
sizeprobe-windows|x|2|err|not a program number: x
sizeprobe-windows|99|2|err|no program 99
PATH=/nonexistent sizeprobe-windows|1|3|err|Wine is not installed
CASES
# An address space too small for GTK and Fontconfig to start in (they would
# crash or abort): one line and status 1, as for a display that is not there.
# (Not for a sanitizer's build, whose shadow memory needs the whole space.)
for cmd in sizeprobe1 sizeprobe4; do
  ldd "$bin/$cmd" 2>/dev/null | grep -q 'lib[at]san' && continue
  err=$( (ulimit -v 64000 && DISPLAY=:32767 "$bin/$cmd") 2>&1 >/dev/null)
  got=$?
  if [ "$got" != 1 ] || [ "$(printf '%s\n' "$err" | wc -l)" != 1 ] ||
    ! printf '%s' "$err" | grep -Eq "^$cmd: cannot start: memory ran out"; then
    echo "FAILED: $cmd under ulimit -v 64000: status $got: $err"
    failures=$((failures + 1))
  fi
done
[ $failures -eq 0 ] && echo "command lines: all cases pass"
exit $((failures > 0))
