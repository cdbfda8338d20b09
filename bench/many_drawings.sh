#!/usr/bin/env bash
# Many drawings at once: kestrum-bill -j N --output-dir against one process
# per drawing under xargs -P N (Release build).
#
# Generates DRAWINGS drawings (default 500) of 1 to 5 MB, spread evenly, with
# bench/make_drawing, each of its own seed. Then, in ROUNDS rounds, times for
# each N of 1, 2, 4 and 8 the two ways of billing them all, the two in turn
# (which goes first alternates from round to round), and prints the median
# time of each, the median of the rounds' ratios of kestrum-bill -j N to
# xargs -P N, and the median of kestrum-bill's speed-up over its own -j 1;
# and, as the floor of what reading the drawings costs on the machine, the
# median time of wc -l over them in 8 processes. The bills of both ways are
# compared once, byte for byte.
#
#   bash bench/many_drawings.sh   # BUILD_DIR, WORK_DIR, ROUNDS, DRAWINGS may be set
#
# Drawings are kept in WORK_DIR (default /tmp/kestrum-bench) between runs.
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$src/build-release}
work=${WORK_DIR:-${TMPDIR:-/tmp}/kestrum-bench}/many
rounds=${ROUNDS:-7}
count=${DRAWINGS:-500}
(( rounds >= 3 )) || { echo "ROUNDS must be 3 or more" >&2; exit 2; }

cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRUM_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target kestrum-bill make_drawing >/dev/null
bill=$build/src/bill/kestrum-bill
mkdir -p "$work/drawings"
cd "$work"

for ((i = 0; i < count; i++)); do
  name=$(printf 'drawings/d%03d.dxf' "$i")
  # 1 to 5 MB, the sizes mixed so that no worker gets only the large ones.
  size=$(awk -v i="$i" -v n="$count" 'BEGIN { printf "%.3f", 1 + 4 * ((i * 37) % n) / (n > 1 ? n - 1 : 1) }')
  [[ -s $name ]] || "$build/bench/make_drawing" --size "$size" --seed "$((1000 + i))" "$name" >/dev/null 2>&1
done
mapfile -t drawings < <(printf 'drawings/d%03d.dxf\n' $(seq 0 $((count - 1))))
echo "$count drawings, $(du -sh drawings | cut -f1), $(nproc) cores"
cat "${drawings[@]}" >/dev/null  # in the page cache, as after the first of many runs

# seconds and median, the timing of every benchmark script.
source "$src/bench/timing.sh"

# The two ways, each into a fresh folder (emptied before the clock starts).
fresh() { rm -rf "$1" && mkdir -p "$1/drawings"; }
with_jobs() { "$bill" -q --offset 12 -j "$1" --output-dir out-j "${drawings[@]}"; }
with_xargs() { printf '%s\n' "${drawings[@]}" | xargs -P "$1" -I{} "$bill" -q --offset 12 {} out-x/{}; }
fresh out-j && with_jobs 8
fresh out-x && with_xargs 8
for d in "${drawings[@]}"; do
  base=${d#drawings/}
  cmp -s "out-j/drawings/${base%.dxf}.csv" "out-x/$d" || { echo "bills differ: $d" >&2; exit 1; }
done

ns=(1 2 4 8)
: >rounds.txt
: >floor.txt
for ((r = 0; r < rounds; r++)); do
  for n in "${ns[@]}"; do
    fresh out-j && fresh out-x
    if ((r % 2 == 0)); then
      j=$(seconds with_jobs "$n")
      x=$(seconds with_xargs "$n")
    else
      x=$(seconds with_xargs "$n")
      j=$(seconds with_jobs "$n")
    fi
    echo "$r $n $j $x" >>rounds.txt
  done
  # The floor of reading them at all: wc -l, 8 processes of a share each.
  echo "$(seconds sh -c "printf '%s\\n' ${drawings[*]} | xargs -P 8 -n $(((count + 7) / 8)) wc -l")" >>floor.txt
done

echo "median of $rounds rounds:"
for n in "${ns[@]}"; do
  jm=$(awk -v n="$n" '$2 == n { print $3 }' rounds.txt | median)
  xm=$(awk -v n="$n" '$2 == n { print $4 }' rounds.txt | median)
  ratio=$(awk -v n="$n" '$2 == n { print $3 / $4 }' rounds.txt | median)
  # Speed-up of -j n over -j 1 within each round.
  speedup=$(awk -v n="$n" '$2 == 1 { one[$1] = $3 } $2 == n { this[$1] = $3 }
    END { for (r in one) print one[r] / this[r] }' rounds.txt | median)
  printf -- "-j %d: %7.3f s   xargs -P %d: %7.3f s   -j/xargs %.2f   speed-up over -j 1 %.2f\n" \
    "$n" "$jm" "$n" "$xm" "$ratio" "$speedup"
done
printf "xargs -P 8 wc -l over the drawings (the reading floor): %.3f s\n" "$(median <floor.txt)"
