#!/usr/bin/env bash
# Builds the library, the tool, the tests and the benchmarks, and passes every
# test twice: in a Release build and under AddressSanitizer and
# UndefinedBehaviorSanitizer. Last, the portable core is compiled with the
# 32-bit Windows cross compiler.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELTO_BUILD_BENCH=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELTO_SANITIZE=ON
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

cmake -S . -B build-mingw -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DKELTO_PORTABLE_ONLY=ON -DKELTO_BUILD_TESTS=OFF -DKELTO_BUILD_TOOLS=OFF
cmake --build build-mingw -j "$jobs"
echo "All tests passed; the portable core builds for 32-bit Windows."
