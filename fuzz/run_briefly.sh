#!/bin/sh
# Builds the fuzz targets with clang and runs each for a bounded time on a
# copy of its seed corpus. Usage: fuzz/run_briefly.sh [SECONDS] (default 60).
set -eu
seconds=${1:-60}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${KESTRUM_FUZZ_BUILD_DIR:-$source_dir/build-fuzz}
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DKESTRUM_BUILD_FUZZ=ON -DKESTRUM_BUILD_TESTS=OFF \
  -DKESTRUM_BUILD_BENCH=OFF -DKESTRUM_SANITIZE=address,undefined >/dev/null
for target in fuzz_bill; do
  cmake --build "$build_dir" --target "$target"
  corpus="$build_dir/corpus-$target"
  mkdir -p "$corpus"
  cp "$source_dir/fuzz/seeds/${target#fuzz_}/"* "$corpus/"
  # Inputs up to 4 MiB reach past the block size and the kept part of a line.
  "$build_dir/fuzz/$target" -max_total_time="$seconds" -max_len=4194304 -timeout=20 \
    -rss_limit_mb=2048 -print_final_stats=1 "$corpus"
done
