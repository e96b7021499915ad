#!/usr/bin/env bash
# Builds everything and runs every test: the full suite (unit, platform,
# end to end under Xvfb and CUPS, Windows builds under Wine), the unit tests
# once more under AddressSanitizer and UndefinedBehaviorSanitizer, and the
# fuzz targets for a short fixed number of runs.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

echo "== code style (.clang-format)"
status=0
if command -v git >/dev/null && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z '*.c' '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror || status=1
fi

scripts/build.sh

# Servers the tests need live only as long as this script.
source scripts/services.sh
services_start
trap services_stop EXIT

(cd build && ctest --output-on-failure -j "$jobs" --timeout 600) || status=1

echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=address,undefined -DWERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j "$jobs" -L unit --timeout 600) || status=1

echo "== fuzz targets"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DFUZZ=ON -DBUILD_TESTS=ON -DWERROR=ON >/dev/null
cmake --build build-fuzz -j "$jobs"
(cd build-fuzz && ctest --output-on-failure -j "$jobs" -L fuzz --timeout 900) || status=1

if [ $status -eq 0 ]; then echo "all test stages passed"; else echo "some test stage failed"; fi
exit $status
