#!/usr/bin/env bash
# Installs what building, testing and the demo need on a Debian machine (as root).
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
# Wine (32-bit) runs the Windows DLL's host test; clang with its runtime
# libraries builds the fuzz targets.
# OpenCV and pixman are peers that bench/peers measures against, nothing else;
# python3 turns those measurements into the ratio table and chart.
# setuptools builds the Python package's wheel for pip without a package index;
# this setuptools needs the wheel module for that.
$SUDO dpkg --add-architecture i386
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
  build-essential cmake ninja-build pkg-config \
  libgtest-dev libgmock-dev libbenchmark-dev \
  libopencv-dev libpixman-1-dev python3 \
  libpng-dev libjpeg62-turbo-dev libgif-dev libtiff-dev libwebp-dev libcairo2-dev \
  libcli11-dev libexif-dev help2man \
  python3-numpy python3-pytest python3-venv python3-setuptools python3-wheel \
  clang libclang-rt-14-dev \
  g++-mingw-w64-i686 g++-mingw-w64-i686-posix googletest libz-mingw-w64-dev \
  wine wine32
