#!/usr/bin/env bash
# Builds Kestrum and starts it in build/demo, a working copy of the bundled
# demo directory (sample drawing, viewer). Bills and kestrum.ini land there.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
cmake --preset release > /dev/null
cmake --build --preset release -j "$(nproc)" --target kestrum view.exe kestrum-bill
mkdir -p build/demo
for f in demo/*; do
  name=$(basename "$f")
  [ -e "build/demo/$name" ] || cp "$f" "build/demo/$name"
done
cp build/release/src/print/view.exe build/demo/view.exe
cd build/demo
exec ../release/src/core/kestrum
