#!/usr/bin/env bash
# Measures every operation beside its peer (bench/peers) on one pinned core and
# writes the ratio table and chart that the README shows:
#   bench/peers/ratios.md   ours / peer per row, medians of interleaved runs
#   bench/peers/ratios.svg  one bar per row, a line at 1.0
# Environment: KELTO_BENCH_CORE (default 2), KELTO_BENCH_RUNS (default 7, at
# most 11), KELTO_BENCH_FILTER (a regular expression over row names),
# KELTO_BENCH_BUILD (build folder, default build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KELTO_BENCH_BUILD:-build}
core=${KELTO_BENCH_CORE:-2}
runs=${KELTO_BENCH_RUNS:-7}
(( runs >= 1 && runs <= 11 )) || { echo "KELTO_BENCH_RUNS must be 1..11" >&2; exit 1; }
filter=${KELTO_BENCH_FILTER:-.}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELTO_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target bench_peers -j 8 >/dev/null
bench="$build/bench/peers/bench_peers"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rows=$("$bench" --benchmark_list_tests | sed -n 's#^\([^/]*\)/ours.*#\1#p' | grep -E -- "$filter" || true)
[ -n "$rows" ] || { echo "No rows match $filter." >&2; exit 1; }
echo "$rows" > "$work/rows.txt"

# Runs alternate between the two sides, and which side goes first alternates
# from run to run, so that neither side gets the warmer machine.
for ((run = 1; run <= runs; ++run)); do
  for row in $rows; do
    sides="ours peer"
    (( run % 2 == 0 )) && sides="peer ours"
    for side in $sides; do
      taskset -c "$core" "$bench" --benchmark_filter="^$row/$side/" --benchmark_min_time=0.2 \
        --benchmark_format=json --benchmark_out="$work/$row.$side.$run.json" \
        --benchmark_out_format=json >/dev/null
    done
  done
  echo "run $run of $runs done" >&2
done

python3 scripts/bench_ratios.py "$work" bench/peers/ratios.md bench/peers/ratios.svg
cat bench/peers/ratios.md
