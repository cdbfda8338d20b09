#!/usr/bin/env bash
# A long fuzzing run (not part of CI): every target for at least RUNS
# executions (default 10 million), up to JOBS targets at a time (default 4),
# each going on from the corpus of the last run. Built with
# UndefinedBehaviorSanitizer only (KESTRUM_FUZZ_SANITIZE to change it), so
# that the executions come fast; the brief CI run keeps AddressSanitizer.
# Logs and a summary line per target (executions, seconds, coverage) go to
# the build directory. Usage: fuzz/run_long.sh [RUNS]
set -euo pipefail
runs=${1:-10000000}
jobs=${JOBS:-4}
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
  log="$build_dir/long-$target.log"
  start=$(date +%s)
  status=0
  (cd "$build_dir" && "./fuzz/$target" -runs="$runs" $(fuzz_options "$target") -print_final_stats=1 \
    "corpus-$target") >"$log" 2>&1 || status=$?
  seconds=$(($(date +%s) - start))
  executions=$(sed -n 's/^stat::number_of_executed_units: //p' "$log")
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1)
  echo "$target: ${executions:-?} executions in $seconds s, $coverage, exit $status"
}

summary="$build_dir/long-summary.txt"
: >"$summary"
for target in $fuzz_targets; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_one "$target" | tee -a "$summary" &
done
wait
! grep -qv 'exit 0$' "$summary"
