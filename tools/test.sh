#!/usr/bin/env bash
# Builds Kestrum and runs every test. With "sanitize": the same under
# AddressSanitizer and UndefinedBehaviorSanitizer, in build/sanitize.
# JOBS sets how many compilers and tests run at once (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."

preset="${1:-debug}"
jobs=${JOBS:-$(nproc)}
bash tools/setup.sh
cmake --preset "$preset" > /dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs" --timeout 600
