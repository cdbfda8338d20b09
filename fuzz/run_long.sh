#!/usr/bin/env bash
# A long fuzzing run (not part of CI): every target for at least RUNS
# executions (default 10 million), going on from the corpus of the last run,
# in at most JOBS processes (default 4): first the one-process targets side
# by side, then each target of several workers (fuzz_workers) on its own. Built with
# UndefinedBehaviorSanitizer only (KESTRUM_FUZZ_SANITIZE to change it), so
# that the executions come fast; the brief CI run keeps AddressSanitizer.
# Logs and a summary line per target (executions, seconds, coverage) go to
# the build directory. Usage: fuzz/run_long.sh [RUNS]; MAX_SECONDS, when
# set, ends each target after that many seconds if its runs are not done.
set -euo pipefail
runs=${1:-10000000}
jobs=${JOBS:-4}
time_bound=()
if [ -n "${MAX_SECONDS:-}" ]; then time_bound=(-max_total_time="$MAX_SECONDS"); fi
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${KESTRUM_FUZZ_BUILD_DIR:-$source_dir/build-fuzz-long}
. "$source_dir/fuzz/targets.sh"
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DKESTRUM_BUILD_FUZZ=ON -DKESTRUM_BUILD_TESTS=OFF \
  -DKESTRUM_BUILD_BENCH=OFF -DKESTRUM_SANITIZE="${KESTRUM_FUZZ_SANITIZE:-undefined}" >/dev/null
cmake --build "$build_dir" -j "${KESTRUM_JOBS:-6}" --target $fuzz_targets
for target in $fuzz_targets; do fuzz_corpus "$build_dir" "$target" >/dev/null; done

run_one() {
  target=$1
  workers=$(fuzz_workers "$target")
  log="$build_dir/long-$target.log"
  fork=()
  if [ "$workers" -gt 1 ]; then fork=(-fork="$workers"); fi
  start=$(date +%s)
  status=0
  (cd "$build_dir" && "./fuzz/$target" "${fork[@]}" -runs="$runs" "${time_bound[@]}" $(fuzz_options "$target") -print_final_stats=1 \
    "corpus-$target") >"$log" 2>&1 || status=$?
  seconds=$(($(date +%s) - start))
  # One process reports its stats; fork mode counts the runs of all workers
  # in its status lines ("#N: cov: ..."), the last of which is the total.
  executions=$(sed -n 's/^stat::number_of_executed_units: //p' "$log")
  [ -n "$executions" ] || executions=$(sed -n 's/^#\([0-9]*\): cov:.*/\1/p' "$log" | tail -n 1)
  # Coverage of the corpus left behind, read alike in both modes.
  coverage=$(cd "$build_dir" && "./fuzz/$target" -runs=0 $(fuzz_options "$target") "corpus-$target" 2>&1 |
    grep -o 'INITED cov: [0-9]*' | grep -o 'cov: [0-9]*')
  echo "$target: ${executions:-?} executions in $seconds s ($workers process(es)), $coverage, exit $status"
}

summary="$build_dir/long-summary.txt"
: >"$summary"
for target in $fuzz_targets; do
  [ "$(fuzz_workers "$target")" -eq 1 ] || continue
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_one "$target" | tee -a "$summary" &
done
wait
for target in $fuzz_targets; do
  [ "$(fuzz_workers "$target")" -gt 1 ] || continue
  run_one "$target" | tee -a "$summary"
done
! grep -qv 'exit 0$' "$summary"
