#!/usr/bin/env bash
# Checks every C++ file of the build against the house naming rules
# (.clang-tidy, and tests/.clang-tidy for the tests); exits non-zero and
# lists the names when any breaks them. Changes nothing.
#
#   bash tools/check_names.sh [BUILD_DIR]   # default build/names, configured here
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/names}
# The compile commands are all it needs: configuring writes them.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug > /dev/null
said=$(run-clang-tidy -p "$build" -j "$(nproc)" -quiet 2>/dev/null | sed 's/\x1b\[[0-9;]*m//g' |
  grep -E '(warning|error):' | sort -u || true)
if [ -n "$said" ]; then
  echo "$said"
  echo "$(wc -l <<< "$said") names break the rules of .clang-tidy"
  exit 1
fi
echo "every name keeps the rules of .clang-tidy"
