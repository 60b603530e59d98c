#!/usr/bin/env bash
# Builds the library, the tool, the tests and the benchmarks, and passes every
# test twice: in a Release build and under AddressSanitizer and
# UndefinedBehaviorSanitizer. Last, the 32-bit Windows DLL is cross-built and
# its exports are checked.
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

# The 32-bit Windows DLL, cross-built over GDI+, GDI, USER and KERNEL: it must
# link warning-free and export exactly the public entries, undecorated.
cmake -S . -B build-mingw -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DKELTO_PORTABLE_ONLY=OFF -DKELTO_BUILD_TESTS=OFF -DKELTO_BUILD_TOOLS=OFF
cmake --build build-mingw -j "$jobs" 2>&1 | tee build-mingw/build.log
if grep -qiE "warning|error" build-mingw/build.log; then
  echo "The Windows DLL build is not clean." >&2
  exit 1
fi
i686-w64-mingw32-objdump -p build-mingw/ImageProc/Kelto_ImageProc.dll |
  sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort > build-mingw/exported_names.txt
if ! diff -u <(sort tests/install/exported_names.txt) build-mingw/exported_names.txt; then
  echo "The Windows DLL does not export exactly the public entries." >&2
  exit 1
fi
echo "All tests passed; the 32-bit Windows DLL builds and exports its entries."
