#!/usr/bin/env bash
# Builds Kestrum and starts it in build/demo, a working copy of the bundled
# demo directory (sample drawing, help file); the viewer is the build's. Bills and kestrum.ini
# land there: a kestrum.ini of the folder, made empty at first, keeps the
# demo's settings out of the user's config folder. JOBS sets how many
# compilers run at once (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
cmake --preset release > /dev/null
cmake --build --preset release -j "${JOBS:-$(nproc)}" --target kestrum view.exe kestrum-bill
# The bundled drawing and the help are refreshed; settings and bills made
# there stay.
mkdir -p build/demo
cp demo/*.DXF build/demo/
cp src/help/kestrum.hlp build/demo/kestrum.hlp
[ -e build/demo/kestrum.ini ] || : > build/demo/kestrum.ini
cd build/demo
exec ../release/src/core/kestrum
