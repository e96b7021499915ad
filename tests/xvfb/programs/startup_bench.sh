#!/bin/sh
# startup-bench on the display: two timed starts of the empty GTK window give
# one "times" record of two positive times, and a wrong command line gives
# the usage and exit status 2. Run as: startup_bench.sh STARTUP-BENCH
# EMPTY-WINDOW. Skipped (77) without a display.
[ -n "${DISPLAY:-}" ] || exit 77
bench=$1 window=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failed=0
for bad in "" "--runs=0 -- $window" "--runs=x -- $window" "--bogus -- $window" "--"; do
  # shellcheck disable=SC2086 # each case is split into its words
  "$bench" $bad >"$out/stdout" 2>"$out/stderr"
  got=$?
  if [ $got -ne 2 ] || ! grep -q '^usage: startup-bench' "$out/stderr"; then
    echo "FAIL: startup-bench $bad exited $got (want 2 and the usage)"
    failed=1
  fi
done
if ! "$bench" --runs=2 --what=empty -- "$window" >"$out/stdout" 2>"$out/stderr"; then
  echo "FAIL: startup-bench on $window failed"
  sed 's/^/  stderr: /' "$out/stderr"
  failed=1
fi
if ! awk -F'\t' '$1 == "times" && $2 == "start-up to ink" && $3 == "empty" && $4 == 2 {
       n = split($5, t, " "); ok = n == 2 && t[1] > 0 && t[2] > 0 && t[1] < 10e6 && t[2] < 10e6 }
     END { exit ok ? 0 : 1 }' "$out/stdout"; then
  echo "FAIL: no record of two start-up times:"
  sed 's/^/  stdout: /' "$out/stdout"
  failed=1
fi
[ $failed -eq 0 ] && echo "startup-bench: times two starts, refuses wrong command lines"
exit $failed
