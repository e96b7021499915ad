#!/usr/bin/env bash
# Builds everything and runs every test: the full suite (unit, platform,
# end to end under Xvfb and CUPS, Windows builds under Wine), the unit tests
# once more under AddressSanitizer and UndefinedBehaviorSanitizer, and the
# fuzz targets for a short fixed number of runs, and the Debian packages
# (lintian, then installed, used and purged in a clean Debian 12 root). Ends
# with each stage's time.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

status=0
stage_names=()
stage_times=()
stage_results=()
# stage NAME COMMAND...: runs one stage, records its time and result; a
# failed stage fails the run but the later stages still run.
stage() {
  local name=$1 start result=ok
  shift
  echo "== $name"
  start=$(date +%s)
  "$@" || { result=FAILED; status=1; }
  stage_names+=("$name")
  stage_times+=($(($(date +%s) - start)))
  stage_results+=("$result")
}
stage_report() {
  local i total=0
  echo "== stage times"
  for i in "${!stage_names[@]}"; do
    printf '%-28s %4d:%02d  %s\n' "${stage_names[$i]}" $((stage_times[i] / 60)) $((stage_times[i] % 60)) "${stage_results[$i]}"
    total=$((total + stage_times[i]))
  done
  printf '%-28s %4d:%02d\n' total $((total / 60)) $((total % 60))
}

style() {
  command -v git >/dev/null && git rev-parse --is-inside-work-tree >/dev/null 2>&1 || return 0
  git ls-files -z '*.c' '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
}
# A test that skips finds nothing. Run as root, after setup.sh, the machine
# has everything the suites ask for, so a skip fails the stage; as another
# user the print queue and the private mounts need root, which the machine
# then really lacks: the skipped tests are named and the stage goes on.
no_skips() {
  local skipped
  skipped=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$1")
  [ -z "$skipped" ] && return 0
  echo "skipped:" $skipped
  if [ "$(id -u)" -ne 0 ]; then
    echo "(not run as root: the tests above need root here)"
    return 0
  fi
  echo "a skip fails the run as root, where nothing the tests need is missing"
  return 1
}
suite() {
  (cd build && ctest --output-on-failure -j "$jobs" --timeout 600) | tee build/suite.log && no_skips build/suite.log
}
asan() {
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=address,undefined -DWERROR=ON >/dev/null &&
    cmake --build build-asan -j "$jobs" &&
    (cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --output-on-failure -j "$jobs" -L unit --timeout 600) | tee build-asan/suite.log &&
    no_skips build-asan/suite.log
}
fuzz() {
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DFUZZ=ON -DBUILD_TESTS=ON -DWERROR=ON >/dev/null &&
    cmake --build build-fuzz -j "$jobs" --target fuzz-targets &&
    (cd build-fuzz && ctest --output-on-failure -j "$jobs" -L fuzz --timeout 900) &&
    # Each target's final figures (coverage, features, corpus).
    awk '/ Testing: /{name=$3} /DONE +cov:/{sub(/^#[0-9]+\t?/, ""); print "  " name ": " $0}' \
      build-fuzz/Testing/Temporary/LastTest.log
}

# A passing run leaves nothing in /tmp: what is there at the start is
# compared with what is there once every server has stopped.
tmp_before=$(ls -A /tmp | sort)
tmp_left() {
  local left
  # The X servers' socket folders are the system's, made by the first
  # server (on a machine that has run none yet) and kept as the system keeps them.
  left=$(comm -13 <(printf '%s\n' "$tmp_before") <(ls -A /tmp | sort) | grep -v -x -E '\.(X11|ICE|XIM|font|Test)-unix' || true)
  [ -z "$left" ] && return 0
  echo "the tests left these in /tmp:"
  printf '%s\n' "$left" | sed 's|^|  /tmp/|'
  return 1
}

stage "code style (.clang-format)" style
stage "build (Linux, Windows)" scripts/build.sh
if [ $status -ne 0 ] && [ "${stage_results[-1]}" = FAILED ]; then
  stage_report
  echo "the build failed: no test ran"
  exit 1
fi

# Servers the tests need live only as long as this script.
source scripts/services.sh
services_start
trap services_stop EXIT

stage "test suites (build/)" suite
stage "unit tests, ASan and UBSan" asan
stage "fuzz targets" fuzz
packages() { bash scripts/package.sh && bash tests/package/clean_root.sh build-deb; }
stage "Debian packages, clean root" packages
services_stop
trap - EXIT
stage "nothing left in /tmp" tmp_left

stage_report
if [ $status -eq 0 ]; then echo "all test stages passed"; else echo "some test stage failed"; fi
exit $status
