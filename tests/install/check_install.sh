#!/usr/bin/env bash
# Installs the built library into a scratch prefix and builds the C host against
# it twice: through pkg-config and through the CMake package.
set -euo pipefail
build_dir=$1 source_dir=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

libdir=$(find "$prefix" -name 'libKelto_ImageProc.so.1' -printf '%h\n' | head -n 1)
[ -n "$libdir" ] || { echo "no versioned soname installed"; exit 1; }
readelf -d "$libdir/libKelto_ImageProc.so.1" | grep -q 'SONAME.*libKelto_ImageProc.so.1' ||
  { echo "soname is not versioned"; exit 1; }

export PKG_CONFIG_PATH=$libdir/pkgconfig
cc -std=c99 -Wall -Wextra -Werror "$source_dir/host/host.c" -o "$work/host-pc" \
  $(pkg-config --cflags --libs Kelto_ImageProc)
LD_LIBRARY_PATH=$libdir "$work/host-pc"

cmake -S "$source_dir/host" -B "$work/host-build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/host-build" >/dev/null
LD_LIBRARY_PATH=$libdir "$work/host-build/host"
