#!/usr/bin/env bash
# Speed and memory of a whole bill made by kestrum-bill (Release build).
#
# Generates two 200 MB R12 drawings: one with 0.5 % TEXT among its 1.7
# million entities (about 9000 texts, so the whole file is read and every
# text fits under the item limit), and one with 25 % TEXT, whose bill stops
# at the item limit. Reads each drawing into the page cache afresh (see
# compare below) and times kestrum-bill against
# `wc -l` on the same file in ROUNDS rounds, the two in turn (which of them
# goes first alternates), and prints the median of the rounds' ratios: the
# load of a shared machine then falls on both alike, and one lucky run of
# either decides nothing. Then measures the peak memory of kestrum-bill on a
# 50 MB and a 1 GB drawing: it must not grow with the file.
#
#   bash bench/bill_speed.sh      # BUILD_DIR, WORK_DIR and ROUNDS may be set
#
# With --by-code it times instead the fuller reading by code (--by-code
# --mtext --attribs --inserts) against the plain --by-code on the first
# 200 MB drawing, in the same alternating rounds: the goal is 1.5 or less.
# BASELINE_BILL may name another kestrum-bill for the plain --by-code (one
# built from an earlier commit, say).
#
# Drawings are kept in WORK_DIR (default /tmp/kestrum-bench) between runs.
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$src/build-release}
work=${WORK_DIR:-${TMPDIR:-/tmp}/kestrum-bench}
rounds=${ROUNDS:-21}
share=0.0054  # TEXT among the entities: about 9000 in 200 MB
(( rounds >= 11 )) || { echo "ROUNDS must be 11 or more" >&2; exit 2; }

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

# seconds and median, the timing of every benchmark script.
source "$src/bench/timing.sh"

# peak_kb CMD...: the peak resident memory of the command in kB.
peak_kb() {
  if [[ -x /usr/bin/time ]]; then
    /usr/bin/time -o "$work/peak.txt" -f %M "$@" >/dev/null 2>&1 || true
    cat "$work/peak.txt"
  else
    python3 -c 'import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$@"
  fi
}

run_bill() { "$bill" --offset 12 --quiet "$1" "$work/bill.csv"; }
run_wc() { wc -l "$1"; }
run_by_code() { "${BASELINE_BILL:-$bill}" --by-code --quiet "$1" "$work/bill.csv"; }
run_every_kind() { "$bill" --by-code --mtext --attribs --inserts --quiet "$1" "$work/bill.csv"; }

# compare FILE [BASE RUN GOAL]: the rounds of RUN (kestrum-bill by offset)
# against BASE (wc -l) on FILE, and the ratio's goal (1.0).
compare() {
  local file=$1 base=${2:-run_wc} run=${3:-run_bill} goal=${4:-1.0} size lines w b
  size=$(stat -c %s "$file")
  # The page cache, read afresh: a drawing kept cached for long (between
  # runs of this script) may come to be held in pieces that make every read
  # of it slower, for `wc -l` as for the bill, by as much as a third on the
  # build machine; dropped and read again, it is held as a new file is.
  dd if="$file" iflag=nocache count=0 status=none 2>/dev/null || true
  cat "$file" >/dev/null
  # The bill must be made (exit 0, or 3 when the item limit ended it) before
  # its time means anything; this run shows the statistics.
  local status=0
  "$bill" --offset 12 "$file" "$work/bill.csv" 2>"$work/statistics.txt" || status=$?
  (( status == 0 || status == 3 )) || { cat "$work/statistics.txt"; exit 1; }
  lines=$(wc -l <"$file")
  echo "drawing: $file, $size bytes, $lines lines"
  grep -E 'lines processed|text items found|limit' "$work/statistics.txt" || true
  : >"$work/rounds.txt"
  for ((i = 0; i < rounds; i++)); do
    if ((i % 2 == 0)); then
      w=$(seconds "$base" "$file")
      b=$(seconds "$run" "$file")
    else
      b=$(seconds "$run" "$file")
      w=$(seconds "$base" "$file")
    fi
    echo "$w $b" >>"$work/rounds.txt"
  done
  local wc_median bill_median ratio_median
  wc_median=$(awk '{ print $1 }' "$work/rounds.txt" | median)
  bill_median=$(awk '{ print $2 }' "$work/rounds.txt" | median)
  ratio_median=$(awk '{ print $2 / $1 }' "$work/rounds.txt" | median)
  awk -v s="$size" -v w="$wc_median" -v b="$bill_median" -v r="$ratio_median" -v n="$rounds" \
    -v bl="$base" -v rl="$run" -v g="$goal" 'BEGIN {
    printf "%-14s median of %d: %7.4f s  %6.0f MB/s\n", bl, n, w, s / w / 1e6
    printf "%-14s median of %d: %7.4f s  %6.0f MB/s\n", rl, n, b, s / b / 1e6
    printf "%s takes %.2f times the time of %s (median of the rounds; goal: %s or less)\n", rl, r, bl, g
  }'
}

if [[ ${1:-} == --by-code ]]; then
  echo "load: $(uptime)"
  compare "$(drawing 200)" run_by_code run_every_kind 1.5
  echo "load: $(uptime)"
  exit 0
fi

echo "load: $(uptime)"
compare "$(drawing 200)"
echo
compare "$(drawing 200 0.25)"
echo "load: $(uptime)"
echo

# The same 9000 texts or so in each, so that the 1 GB bill too is read to
# its end rather than stopped by the item limit.
for mb in 50 1000; do
  file=$(drawing "$mb" "$(awk -v m="$mb" -v s="$share" 'BEGIN { printf "%.5f", s * 200 / m }')")
  cat "$file" >/dev/null
  echo "peak memory, ${mb} MB drawing: $(peak_kb "$bill" --offset 12 --quiet "$file" "$work/bill.csv") kB"
done
