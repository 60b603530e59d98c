#!/usr/bin/env bash
# Installs the build into a scratch prefix and runs the installed imageproc
# from there without LD_LIBRARY_PATH; checks its manual page and that its
# bash completion completes commands, filter names, options and values.
set -euo pipefail
build_dir=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
fail() { echo "$*" >&2; exit 1; }

tool=$prefix/bin/imageproc
env -u LD_LIBRARY_PATH "$tool" --version | head -n 1 | grep -qx 'imageproc [0-9]*\.[0-9]*' ||
  fail "the installed tool does not run from $prefix"

manual=$(find "$prefix" -path '*/man1/imageproc.1')
[ -n "$manual" ] || fail "no manual page installed"
grep -q '^\.TH IMAGEPROC "1"' "$manual" || fail "the manual page has no title line"
for text in apply thumbnail 'EXIT STATUS' 'Kelto_ImageProc library'; do
  grep -q "$text" "$manual" || fail "the manual page does not mention '$text'"
done

completion=$prefix/share/bash-completion/completions/imageproc
[ -f "$completion" ] || fail "no bash completion installed"
# Each case: the words typed so far (the last one being completed), then the
# completions expected, one per word.
check() {
  local expected=$1; shift
  local got
  got=$(bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _imageproc
                 printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$completion" "$tool" "$@")
  [ "$got" = "$expected " ] || fail "completing '$*': got '$got', expected '$expected'"
}
check "apply" app
check "gallery" ga
check "GaussBlur" apply Gau
check "--mode" resize a.jpg b.jpg 10x10 --mo
check "bicubic bilinear" resize a.jpg b.jpg 10x10 --mode bi
check "tif tiff" convert a.jpg - --format ti
check "--Radius" apply GaussBlur a.jpg --Ra
check "--raw" apply GaussBlur a.jpg --ra
