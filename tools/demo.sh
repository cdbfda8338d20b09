#!/usr/bin/env bash
# Builds Kestrum and starts it in build/demo, a working copy of the bundled
# demo directory (sample drawing, viewer). Bills and kestrum.ini land there.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
cmake --preset release > /dev/null
cmake --build --preset release -j "$(nproc)" --target kestrum view.exe kestrum-bill
# The bundled drawing is refreshed; settings and bills made there stay.
mkdir -p build/demo
cp demo/*.DXF build/demo/
cp build/release/src/print/view.exe build/demo/view.exe
cd build/demo
exec ../release/src/core/kestrum
