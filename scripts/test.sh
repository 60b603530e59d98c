#!/usr/bin/env bash
# Builds the library, the tool, the tests and the benchmarks, and passes every
# test twice: in a Release build and under AddressSanitizer and
# UndefinedBehaviorSanitizer (the compositing and geometry suites also on the
# plain loops alone). Then the concurrency tests run under ThreadSanitizer and
# each fuzz target for a minute. Last, the 32-bit Windows DLL is cross-built
# and its exports are checked; under Wine, host programs use it, the test
# suites built for Windows run, and a battery of calls gives the same bytes as
# on Linux.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))  # a shared machine

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELTO_BUILD_BENCH=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# A kernel source compiled for AVX2 or AVX-512 defines no shared (weak) symbol:
# the linker could pick its copy of an inline function for the whole library,
# and processors without those instructions would then run it.
for object in $(find build/ImageProc -name '*Avx2.cpp.o' -o -name '*Avx512.cpp.o'); do
  if nm "$object" | grep -qE ' [WVu] '; then
    echo "$object defines shared symbols." >&2
    exit 1
  fi
done

# The plain loops alone (no SIMD kernels): the compositing, geometry and
# filter kernel suites pass on them too.
plain_filter_tests="test_filter_tone_colour test_filter_one_pass test_effects_blur test_effects_neighbourhood"
cmake -S . -B build-plain -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELTO_PLAIN_KERNELS=ON
cmake --build build-plain -j "$jobs" --target test_compose test_geometry $plain_filter_tests
build-plain/tests/compose/test_compose --gtest_brief=1
build-plain/tests/geometry/test_geometry --gtest_brief=1
for t in $plain_filter_tests; do build-plain/tests/filters/$t --gtest_brief=1; done

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELTO_SANITIZE=ON
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

# ThreadSanitizer: calls from several threads at once, on images of their own
# and on one shared source, must give no report.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELTO_THREAD_SANITIZE=ON
cmake --build build-tsan -j "$jobs" --target test_concurrency test_device
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
build-tsan/tests/concurrency/test_concurrency
build-tsan/tests/device/test_device --gtest_filter='Palette.*'
unset TSAN_OPTIONS

# The fuzz targets, built with clang over the instrumented library: the kept
# inputs of earlier findings again, then a minute of each target, all at once.
bash scripts/fuzz.sh 60

# The 32-bit Windows DLL, cross-built over GDI+, GDI, USER and KERNEL, with the
# test suites that run on Windows: it must link warning-free and export
# exactly the public entries, undecorated.
# A build folder configured with another compiler than the toolchain's starts
# afresh (CMake keeps the compiler it first found).
if [ -f build-mingw/CMakeCache.txt ] &&
    ! grep -qs 'set(CMAKE_CXX_COMPILER ".*i686-w64-mingw32-g++-posix")' \
      build-mingw/CMakeFiles/*/CMakeCXXCompiler.cmake; then
  rm -rf build-mingw/CMakeCache.txt build-mingw/CMakeFiles
fi
cmake -S . -B build-mingw -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DKELTO_BUILD_TESTS=ON -DKELTO_BUILD_TOOLS=ON -DCMAKE_CROSSCOMPILING_EMULATOR=wine
cmake --build build-mingw -j "$jobs" 2>&1 | tee build-mingw/build.log
# Diagnostics only (a source may be named after errors).
if grep -qiE "(warning|error):" build-mingw/build.log; then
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
# The import library's stdcall names are those the compiler gives the entries,
# which the api component alone defines.
i686-w64-mingw32-nm build-mingw/ImageProc/api/libkelto_api.a |
  sed -n 's/^[0-9a-f]* T _\([A-Za-z0-9]*@[0-9]*\)$/\1/p' | sort -u > build-mingw/stdcall_names.txt
for component in $(find build-mingw/ImageProc -name 'libkelto_*.a' ! -name libkelto_api.a); do
  if i686-w64-mingw32-nm "$component" | grep -E ' T _(DI|IR)[A-Za-z0-9]*@[0-9]+$'; then
    echo "$component defines exported entries; only the api component may." >&2
    exit 1
  fi
done
if ! diff -u <(sed -n 's/^[[:space:]]*\([A-Za-z0-9]*@[0-9]*\)$/\1/p' ImageProc/api/Kelto_ImageProc.stdcall.def | sort) \
    build-mingw/stdcall_names.txt; then
  echo "The stdcall names of the import library do not match the entries." >&2
  exit 1
fi

# Static runtime libraries: the DLL needs nothing but system DLLs.
i686-w64-mingw32-objdump -p build-mingw/ImageProc/Kelto_ImageProc.dll |
  sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort > build-mingw/imported_dlls.txt
if grep -vxE "gdi32.dll|gdiplus.dll|kernel32.dll|msvcrt.dll|user32.dll" build-mingw/imported_dlls.txt; then
  echo "The Windows DLL needs DLLs beyond the system's." >&2
  exit 1
fi
i686-w64-mingw32-objdump -p build-mingw/tools/imageproc.exe |
  sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort > build-mingw/tool_imported_dlls.txt
if grep -vxE "kelto_imageproc.dll|kernel32.dll|msvcrt.dll|shell32.dll" build-mingw/tool_imported_dlls.txt; then
  echo "The Windows imageproc.exe needs DLLs beyond the system's and the library's." >&2
  exit 1
fi

# A host loads the DLL under Wine and runs the platform-backed operations.
if command -v wine >/dev/null; then
  host="$PWD/build-mingw/wine-host"
  rm -rf "$host"
  mkdir -p "$host"
  i686-w64-mingw32-windres -I tests/windows tests/windows/resources.rc -O coff -o "$host/resources.o"
  # The same resources in a DLL of their own (no code, no entry point), as a
  # host's resource module.
  i686-w64-mingw32-gcc -shared -nostdlib -Wl,-e,0 "$host/resources.o" -o "$host/TestResources.dll"
  i686-w64-mingw32-g++ -std=c++17 -O1 -Wall -Wextra -Werror -Iinclude tests/windows/DllHost.cpp \
    "$host/resources.o" -o "$host/DllHost.exe" -static -lgdi32 -luser32
  i686-w64-mingw32-g++ -std=c++17 -O1 -Wall -Wextra -Werror -Iinclude tests/windows/DllLifetime.cpp \
    -o "$host/DllLifetime.exe" -static
  i686-w64-mingw32-gcc -std=c99 -Wall -Wextra -Werror -Iinclude tests/windows/LinkedHost.c \
    build-mingw/ImageProc/Kelto_ImageProc.dll.a -o "$host/LinkedHost.exe"
  i686-w64-mingw32-g++ -std=c++17 -O2 -msse2 -mfpmath=sse -Wall -Wextra -Werror -Iinclude \
    -Itests/targets tests/targets/SameBytesBattery.cpp tests/targets/windows/GdiDevice.cpp \
    build-mingw/ImageProc/Kelto_ImageProc.dll.a -o "$host/SameBytesBattery.exe" -static \
    -lgdi32 -luser32
  cp build-mingw/ImageProc/Kelto_ImageProc.dll "$host/"
  export WINEPREFIX="$PWD/build-mingw/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  (cd "$host" && timeout 300 wine DllHost.exe && timeout 120 wine DllLifetime.exe &&
    timeout 120 wine LinkedHost.exe)
  # The unit test suites, built for Windows, under Wine.
  ctest --test-dir build-mingw --output-on-failure -j "$jobs" --timeout 600
  # Every operation that needs no codec gives the same bytes on both targets.
  (cd "$host" && timeout 600 wine SameBytesBattery.exe .) | tr -d '\r' > "$host/battery-windows.txt"
  build/tests/targets/SameBytesBattery "$host" > "$host/battery-linux.txt"
  if ! diff "$host/battery-linux.txt" "$host/battery-windows.txt" > "$host/battery.diff"; then
    echo "The DLL and the Linux library differ ($(grep -c '^<' "$host/battery.diff") cases):" >&2
    head -20 "$host/battery.diff" >&2
    exit 1
  fi
  wineserver -w
  echo "All tests passed; the 32-bit Windows DLL builds, exports its entries and runs under Wine."
else
  echo "All tests passed; the 32-bit Windows DLL builds and exports its entries (no Wine to run it)."
fi
