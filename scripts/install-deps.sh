#!/usr/bin/env bash
# Installs what building, testing and the demo need on a Debian machine (as root).
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
# Wine (32-bit) runs the Windows DLL's host test.
$SUDO dpkg --add-architecture i386
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
  build-essential cmake ninja-build pkg-config \
  libgtest-dev libgmock-dev libbenchmark-dev \
  libpng-dev libjpeg62-turbo-dev libgif-dev libtiff-dev libwebp-dev libcairo2-dev \
  libcli11-dev \
  python3-numpy python3-pytest python3-venv python3-setuptools \
  g++-mingw-w64-i686 \
  wine wine32
