#!/bin/sh
# Builds the library and imageproc, applies every filter to the sample picture
# and says where the contact sheet is. Needs the packages of
# scripts/install-deps.sh.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# Ninja, like scripts/test.sh, so both can share the build folder.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target imageproc -j "$(nproc 2>/dev/null || echo 4)"

build/tools/imageproc gallery samples/astronaut.jpg out/gallery

echo
echo "Contact sheet: $root/out/gallery/index.html"
echo "Open it in a browser, e.g.: xdg-open out/gallery/index.html"
