#!/usr/bin/env bash
# Installs the cross-built DLL into a scratch prefix, checks what the prefix
# holds, and builds the C host against it twice, through pkg-config and
# through the CMake package, with the target's compiler; both hosts run under
# Wine on the installed DLL, and so does the installed imageproc.exe when the
# build has it.
set -euo pipefail
build_dir=$1 source_dir=$2 work=$3 toolchain=$4
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
fail() { echo "$*" >&2; exit 1; }

for file in bin/Kelto_ImageProc.dll lib/Kelto_ImageProc.dll.a include/Kelto_ImageProc.h \
    lib/pkgconfig/Kelto_ImageProc.pc lib/cmake/Kelto_ImageProc/Kelto_ImageProcConfig.cmake \
    lib/python/kelto_imageproc/__init__.py lib/python/kelto_imageproc/_installed.py; do
  [ -f "$prefix/$file" ] || fail "the installation has no $file"
done
# The DLL lies where the Python package's note says, relative to itself.
package=$prefix/lib/python/kelto_imageproc
library_dir=$(sed -n 's/^LIBRARY_DIR = "\(.*\)"$/\1/p' "$package/_installed.py")
[ -f "$package/$library_dir/Kelto_ImageProc.dll" ] ||
  fail "the Python package looks for the DLL in '$library_dir', which does not hold it"
# The installed import library names the installed DLL.
i686-w64-mingw32-dlltool -I "$prefix/lib/Kelto_ImageProc.dll.a" | grep -qx 'Kelto_ImageProc.dll' ||
  fail "the import library does not name Kelto_ImageProc.dll"

export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
i686-w64-mingw32-gcc -std=c99 -Wall -Wextra -Werror "$source_dir/host/host.c" -o "$work/host-pc.exe" \
  $(pkg-config --cflags --libs Kelto_ImageProc)

cmake -S "$source_dir/host" -B "$work/host-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/host-build" >/dev/null

# Each host finds the DLL only in the installation's bin folder.
export WINEDEBUG=-all WINEPATH
WINEPATH=$(winepath -w "$prefix/bin")
for host in "$work/host-pc.exe" "$work/host-build/host.exe"; do
  [ "$(wine "$host" | tr -d '\r')" = "host ok" ] || fail "$host does not run on the installed DLL"
done

# The tool runs from the installation's bin folder, where it finds the DLL.
if [ -f "$build_dir/tools/imageproc.exe" ]; then
  [ -f "$prefix/bin/imageproc.exe" ] || fail "the installation has no bin/imageproc.exe"
  version=$(env -u WINEPATH wine "$prefix/bin/imageproc.exe" --version | tr -d '\r' | head -n 1)
  echo "$version" | grep -qx 'imageproc [0-9]*\.[0-9]*' ||
    fail "the installed imageproc.exe does not run from $prefix/bin: '$version'"
fi
