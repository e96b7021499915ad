#!/usr/bin/env bash
# Builds the Linux tree into build/ and the Windows tree into build-win/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWERROR=ON >/dev/null
cmake --build build -j "$jobs"
# The toolchain file is read only when a tree is first configured; passing it
# again makes CMake warn that it was not used.
toolchain=()
[ -f build-win/CMakeCache.txt ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake)
cmake -S . -B build-win "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release -DWERROR=ON >/dev/null
cmake --build build-win -j "$jobs"
