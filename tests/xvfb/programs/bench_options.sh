#!/bin/sh
# paint-bench's command line: a wrong option or value gives the usage on
# stderr and exit status 2, --help the usage on stdout and 0, --version its
# version and 0. Run as: bench_options.sh COMMAND... (the program, or wine
# and the program). Skipped (77) without a display.
[ -n "${DISPLAY:-}" ] || exit 77
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failed=0
check() {
  want=$1 stream=$2
  shift 2
  "$@" >"$out/stdout" 2>"$out/stderr"
  got=$?
  if [ "$got" != "$want" ] || ! grep -q '^usage: paint-bench' "$out/$stream"; then
    echo "FAIL: $* exited $got (want $want, usage on $stream)"
    sed 's/^/  stdout: /' "$out/stdout"
    sed 's/^/  stderr: /' "$out/stderr"
    failed=1
  fi
}
for bad in --bogus -x --paints=0 --paints=12x "--paints" --target=screen --page=99 "-- 5 6" "5 6"; do
  # shellcheck disable=SC2086 # each case is split into its words
  check 2 stderr "$@" $bad
done
check 0 stdout "$@" --help
version=$("$@" --version | tr -d '\r')
[ "$version" = "paint-bench 1.1" ] || { echo "FAIL: --version gave '$version'"; failed=1; }
[ $failed -eq 0 ] && echo "paint-bench options: all cases as documented"
exit $failed
