#!/usr/bin/env bash
# Speed and memory of a whole bill made by kestrum-bill (Release build).
#
# Generates a 200 MB R12 drawing (about 1.7 million entities, 9000 of them
# TEXT, so the whole file is read and every text fits under the item limit),
# warms the page cache, and times kestrum-bill against `wc -l` on the same
# file, best of RUNS runs each. Then measures the peak memory of kestrum-bill
# on a 50 MB and a 1 GB drawing: it must not grow with the file.
#
#   bash bench/bill_speed.sh            # BUILD_DIR, WORK_DIR and RUNS may be set
#
# Drawings are kept in WORK_DIR (default /tmp/kestrum-bench) between runs.
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$src/build-release}
work=${WORK_DIR:-${TMPDIR:-/tmp}/kestrum-bench}
runs=${RUNS:-5}
share=0.0054  # TEXT among the entities: about 9000 in 200 MB

cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRUM_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target kestrum-bill make_drawing >/dev/null
bill=$build/src/bill/kestrum-bill
mkdir -p "$work"

# drawing SIZE_MB [SHARE]: the name of a generated drawing of that size.
drawing() {
  local file=$work/drawing-$1mb-${2:-$share}.dxf
  [[ -s $file ]] || "$build/bench/make_drawing" --size "$1" --text-share "${2:-$share}" "$file" >&2
  echo "$file"
}

# best_of CMD...: the shortest wall time in seconds of RUNS runs.
best_of() {
  local best="" start end
  for ((i = 0; i < runs; i++)); do
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    end=$EPOCHREALTIME
    best=$(awk -v a="$best" -v s="$start" -v e="$end" 'BEGIN { t = e - s; if (a == "" || t < a) a = t; printf "%.4f", a }')
  done
  echo "$best"
}

# peak_kb CMD...: the peak resident memory of the command in kB.
peak_kb() {
  if [[ -x /usr/bin/time ]]; then
    /usr/bin/time -o "$work/peak.txt" -f %M "$@" >/dev/null 2>&1
    cat "$work/peak.txt"
  else
    python3 -c 'import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$@"
  fi
}

run_bill() { "$bill" --offset 12 --quiet "$1" "$work/bill.csv"; }

big=$(drawing 200)
size=$(stat -c %s "$big")
cat "$big" >/dev/null  # page cache
# The bill must be finished (exit 0) before its time means anything.
run_bill "$big" 2>"$work/statistics.txt" || { cat "$work/statistics.txt"; exit 1; }
lines=$(wc -l <"$big")
echo "drawing: $big, $size bytes, $lines lines"
grep -E 'lines processed|text items found|Text Length' "$work/statistics.txt"

wc_time=$(best_of wc -l "$big")
bill_time=$(best_of run_bill "$big")
awk -v s="$size" -v w="$wc_time" -v b="$bill_time" -v r="$runs" 'BEGIN {
  printf "wc -l         best of %d: %7.3f s  %6.0f MB/s\n", r, w, s / w / 1e6
  printf "kestrum-bill  best of %d: %7.3f s  %6.0f MB/s\n", r, b, s / b / 1e6
  printf "kestrum-bill runs at %.2f of the speed of wc -l (goal: 0.5 or more)\n", w / b
}'

# The same 9000 texts or so in each, so that the 1 GB bill too is read to
# its end rather than stopped by the item limit.
for mb in 50 1000; do
  file=$(drawing "$mb" "$(awk -v m="$mb" -v s="$share" 'BEGIN { printf "%.5f", s * 200 / m }')")
  cat "$file" >/dev/null
  echo "peak memory, ${mb} MB drawing: $(peak_kb "$bill" --offset 12 --quiet "$file" "$work/bill.csv") kB"
done
