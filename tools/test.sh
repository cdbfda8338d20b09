#!/usr/bin/env bash
# Builds Kestrum and runs every test. With "sanitize": the same under
# AddressSanitizer and UndefinedBehaviorSanitizer, in build/sanitize.
set -euo pipefail
cd "$(dirname "$0")/.."

preset="${1:-debug}"
bash tools/setup.sh
cmake --preset "$preset" > /dev/null
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)" --timeout 600
