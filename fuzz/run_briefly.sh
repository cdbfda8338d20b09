#!/bin/sh
# Builds the fuzz targets with clang and runs each for its share of a bounded
# time on a copy of its seed corpus. Usage: fuzz/run_briefly.sh [SECONDS]
# (default 60, for all targets together, each taking at least 2).
set -eu
seconds=${1:-60}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${KESTRUM_FUZZ_BUILD_DIR:-$source_dir/build-fuzz}
. "$source_dir/fuzz/targets.sh"
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DKESTRUM_BUILD_FUZZ=ON -DKESTRUM_BUILD_TESTS=OFF \
  -DKESTRUM_BUILD_BENCH=OFF -DKESTRUM_SANITIZE=address,undefined >/dev/null
cmake --build "$build_dir" -j "${KESTRUM_JOBS:-6}" --target $fuzz_targets
count=$(echo $fuzz_targets | wc -w)
for target in $fuzz_targets; do
  corpus=$(fuzz_corpus "$build_dir" "$target")
  # The two readings of drawings, the widest, have a sixth of the time each;
  # the others share the rest, at least 2 seconds each.
  case "$target" in
    fuzz_bill | fuzz_scan_paths) share=$((seconds / 6)) ;;
    *) share=$((seconds * 2 / 3 / (count - 2))) ;;
  esac
  [ "$share" -ge 2 ] || share=2
  "$build_dir/fuzz/$target" -max_total_time="$share" $(fuzz_options "$target") -print_final_stats=1 "$corpus"
done
