#!/bin/sh
# Builds the fuzz targets with clang and runs each for its share of a bounded
# time on a copy of its seed corpus. Usage: fuzz/run_briefly.sh [SECONDS]
# (default 60, for all targets together).
set -eu
seconds=${1:-60}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${KESTRUM_FUZZ_BUILD_DIR:-$source_dir/build-fuzz}
. "$source_dir/fuzz/targets.sh"
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DKESTRUM_BUILD_FUZZ=ON -DKESTRUM_BUILD_TESTS=OFF \
  -DKESTRUM_BUILD_BENCH=OFF -DKESTRUM_SANITIZE=address,undefined >/dev/null
cmake --build "$build_dir" -j "${KESTRUM_JOBS:-6}" --target $fuzz_targets
for target in $fuzz_targets; do
  corpus=$(fuzz_corpus "$build_dir" "$target")
  # The bill target, the widest, has half the time; the others share the rest.
  if [ "$target" = fuzz_bill ]; then share=$((seconds / 2)); else share=$((seconds / 8)); fi
  [ "$share" -ge 1 ] || share=1
  "$build_dir/fuzz/$target" -max_total_time="$share" $(fuzz_options "$target") -print_final_stats=1 "$corpus"
done
