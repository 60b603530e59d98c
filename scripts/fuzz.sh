#!/usr/bin/env bash
# Builds the fuzz targets with clang (the whole library instrumented), makes
# their seed corpora, replays the inputs kept under tests/fuzz/ (one folder per
# target: every earlier finding), then runs all targets at once for SECONDS
# each (default 60), each on its own corpus. Fails on any finding; the inputs
# that found something are left beside the logs in build-fuzz/run/.
#
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
targets="decode resource indirect api"

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKELTO_BUILD_FUZZ=ON -DKELTO_BUILD_TESTS=OFF -DKELTO_BUILD_TOOLS=OFF
cmake --build build-fuzz -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))" --target make_seeds $(for t in $targets; do echo ${t}_fuzzer; done)

run=build-fuzz/run
rm -rf "$run/seeds"
mkdir -p "$run"
build-fuzz/fuzz/make_seeds "$run/seeds"
cat fuzz/dictionaries/*.dict > "$run/images.dict"

# Pictures up to the library's limit (1 GiB) take seconds to fill under the
# sanitizers; a hang still ends the run.
timeout_of() {
  case $1 in
    decode) echo 120 ;;
    *) echo 60 ;;
  esac
}

dictionary() {
  case $1 in
    decode) echo "-dict=$run/images.dict" ;;
    resource | indirect) echo "-dict=fuzz/dictionaries/bmp.dict" ;;
  esac
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for t in $targets; do
  if compgen -G "tests/fuzz/$t/*" >/dev/null; then
    replay_timeout=20
    [ "$t" = decode ] && replay_timeout=$(timeout_of decode)
    KELTO_FUZZ_ANY_SHAPE=1 build-fuzz/fuzz/${t}_fuzzer -rss_limit_mb=2048 -timeout=$replay_timeout tests/fuzz/$t/* \
      > "$run/$t-replay.log" 2>&1 || {
      tail -n 40 "$run/$t-replay.log" >&2
      echo "A kept input of the $t fuzzer fails again." >&2
      exit 1
    }
  fi
done

pids=""
for t in $targets; do
  mkdir -p "$run/corpus/$t"
  build-fuzz/fuzz/${t}_fuzzer -max_total_time="$seconds" -rss_limit_mb=2048 -timeout="$(timeout_of $t)" \
    -print_final_stats=1 $(dictionary $t) -artifact_prefix="$run/$t-" \
    "$run/corpus/$t" "$run/seeds/$t" > "$run/$t.log" 2>&1 &
  pids="$pids $!"
done
failed=0
set -- $targets
for pid in $pids; do
  if ! wait "$pid"; then
    tail -n 40 "$run/$1.log" >&2
    echo "The $1 fuzzer found something; the input is in $run." >&2
    failed=1
  fi
  shift
done
for t in $targets; do
  echo "$t: $(grep -E '^#[0-9]+.*DONE' "$run/$t.log" | tail -n 1)"
done
exit $failed
