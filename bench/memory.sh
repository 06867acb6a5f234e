#!/usr/bin/env bash
# Growth memory per placed tile, by shape: peak resident memory of the whole
# brickweave-sim process (bench/measure, from wait4) over the tiles placed.
# Each hand-made tile set grows without end from a seed at (1024, 1024),
# a block corner away from the origin (no results read), so it stops at
# -max-tiles:
#   line      one tile type, glued east and west: a row of tiles;
#   diagonal  two types, east then north: a staircase;
#   comb      a row whose every 64th tile starts a tooth that grows north;
#   spiral    loops around the seed, each touching the one inside it, one
#             tile at a time (cooperative glues at temperature 2);
#   wide line the line with 70,000 tile types more that never attach, so
#             that cells take 32 bits.
# The line and the diagonal again with -html (the viewer's replay of the
# packed blocks). Then tile sets of the bundled machines: never_halts.tm, which grows until
# -max-tiles, and odd.tm at BENCH_MEMORY_VALUES values (default 512, 65.6
# million tiles), a large compact growth.
# BENCH_MEMORY_TILES (default 20,000,000, brickweave-sim's default
# -max-tiles) sets the limit of the hand-made shapes; BENCH_MEMORY_THREADS
# (default: every core) is passed as -threads.
# Usage: bench/memory.sh BUILD_DIR [WORK_DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
work=${2:-$build/bench-work}
tiles=${BENCH_MEMORY_TILES:-20000000}
values=${BENCH_MEMORY_VALUES:-512}
threads=${BENCH_MEMORY_THREADS:-$(nproc)}
brickweave=$build/src/driver/brickweave
sim=$build/src/driver/brickweave-sim
measure=$build/bench/measure

if [ ! -x "$sim" ]; then
  echo "brickweave-sim is not built: no memory figures"
  exit 0
fi
mkdir -p "$work"
work=$(cd "$work" && pwd)

# tile NAME NORTH EAST SOUTH WEST: each side "glue:strength" or "-".
tile() {
  local name=$1
  shift
  printf 'TILENAME %s\nLABEL %s\n' "$name" "$name"
  local bind=() label=() side
  for side in "$@"; do
    if [ "$side" = - ]; then
      bind+=(0)
      label+=(-99)
    else
      bind+=("${side#*:}")
      label+=("${side%:*}")
    fi
  done
  printf 'NORTHBIND %s\nEASTBIND %s\nSOUTHBIND %s\nWESTBIND %s\n' "${bind[@]}"
  printf 'NORTHLABEL %s\nEASTLABEL %s\nSOUTHLABEL %s\nWESTLABEL %s\nCREATE\n\n' "${label[@]}"
}

line() { tile L - h:2 - h:2; }
wide_line() {
  line
  awk 'BEGIN {
    for (i = 0; i < 70000; ++i) {
      printf "TILENAME U%d\nNORTHBIND 2\nEASTBIND 0\nSOUTHBIND 0\nWESTBIND 0\n", i
      printf "NORTHLABEL u%d\nEASTLABEL -99\nSOUTHLABEL -99\nWESTLABEL -99\nCREATE\n\n", i
    }
  }'
}
diagonal() {
  tile A - p:2 q:2 -
  tile B q:2 - - p:2
}
comb() {
  local i
  tile B0 t:2 b1:2 - b0:2
  for ((i = 1; i < 64; ++i)); do tile "B$i" - "b$(((i + 1) % 64)):2" - "b$i:2"; done
  tile T t:2 - t:2 -
}
# Counter-clockwise and outward. For each direction d an arm tile A (back
# and inner side), the tile before a corner P (its inner side faces the
# inner loop's corner) and the corner C (strength 2 from P), whose outer
# sides tell the next loop where to turn; seven tiles of strength 2 start
# the first loop around the seed.
spiral() {
  # d: forward back inner outer, then the next direction's forward and outer.
  local rows=("e E W N S n N E" "n N S W E w W N" "w W E S N s S W" "s S N E W e E S")
  local row d f b in out nd nf nout sides
  for row in "${rows[@]}"; do
    read -r d f b in out nd nf nout <<<"$row"
    # sides[N E S W]
    declare -A sides=()
    sides=([$b]="a$d:1" [$in]="i$d:1" [$f]="a$d:1" [$out]="i$d:1")
    tile "A$d" "${sides[N]}" "${sides[E]}" "${sides[S]}" "${sides[W]}"
    sides=([$b]="a$d:1" [$in]="p$d:1" [$f]="c$d:2" [$out]="i$d:1")
    tile "P$d" "${sides[N]}" "${sides[E]}" "${sides[S]}" "${sides[W]}"
    sides=([$b]="c$d:2" [$nf]="a$nd:1" [$out]="p$d:1" [$nout]="i$nd:1")
    tile "C$d" "${sides[N]}" "${sides[E]}" "${sides[S]}" "${sides[W]}"
  done
  tile S0 - s1:2 ie:1 -
  tile S1 s2:2 in:1 pe:1 s1:2
  tile S2 iw:1 pn:1 s2:2 s3:2
  tile S3 iw:1 s3:2 - s4:2
  tile S4 pw:1 s4:2 s5:2 is:1
  tile S5 s5:2 - s6:2 is:1
  tile S6 s6:2 ae:1 ie:1 ps:1
}

summary=()
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a/b; else printf "nan"}'; }

# One run; prints the command, its figures and the summary line. The run
# goes through sh, so that its exit status (1 where values have no result)
# does not stop measure; wait4 counts the peak of sh's child.
grow() {  # name command...
  local name=$1
  shift
  local timed
  timed=$("$measure" -o "$work/memory_output.txt" -- sh -c '"$@"; exit 0' sh "$@" || true)
  printf '$ %s\n%s\n' "$measure -o $work/memory_output.txt -- $*" "$timed"
  local rss_kib seconds placed last
  rss_kib=$(sed -n 's/.*max_rss_kib=\([^ ]*\).*/\1/p' <<<"$timed")
  seconds=$(sed -n 's/.*median_s=\([^ ]*\).*/\1/p' <<<"$timed")
  last=$(grep -E 'tiles placed|grew [0-9,]* tiles' "$work/memory_output.txt" | tail -1)
  echo "$last"
  placed=$(sed -n 's/.* \([0-9,]*\) tiles placed.*/\1/p; s/.*grew \([0-9,]*\) tiles.*/\1/p' <<<"$last" |
    head -1 | tr -d ,)
  placed=${placed:-0}
  summary+=("$(printf '%-12s %12s tiles %8s MiB %7s bytes per tile %8s s' "$name" "$placed" \
    "$((rss_kib / 1024))" "$(ratio "$((rss_kib * 1024))" "$placed")" "$seconds")")
}

for shape in line diagonal comb spiral wide_line; do
  "$shape" >"$work/${shape}_tiles.txt"
  first=$(sed -n '1s/TILENAME //p' "$work/${shape}_tiles.txt")
  [ "$shape" = spiral ] && first=S0
  [ "$shape" = wide_line ] && first=L
  printf '%s\n%s 1024 1024\n' "${shape}_tiles.txt" "$first" >"$work/${shape}_seed.txt"
  echo
  echo "== $shape"
  grow "$shape" "$sim" -tiles "$work/${shape}_tiles.txt" -seed "$work/${shape}_seed.txt" \
    -max-tiles "$tiles" -threads "$threads" -quiet
done

# The viewer of the thin shapes: writing the page replays their attachment
# order over blocks that the growth has packed, marking the sites replayed in
# bits per square of 32 x 32 sites that holds tiles.
for shape in line diagonal; do
  echo
  echo "== $shape with -html"
  grow "${shape:0:4} html" "$sim" -tiles "$work/${shape}_tiles.txt" -seed "$work/${shape}_seed.txt" \
    -max-tiles "$tiles" -threads "$threads" -quiet -html "$work/${shape}.html"
done

for example in never_halts odd; do
  "$brickweave" -tm "$root/examples/$example.tm" -out "$work/${example}_tiles.txt" \
    -seed "$work/${example}_seed.txt" >/dev/null
done
echo
echo "== never_halts.tm to brickweave-sim's default -max-tiles"
grow never_halts "$sim" -tiles "$work/never_halts_tiles.txt" -seed "$work/never_halts_seed.txt" \
  -values 4 -threads "$threads" -quiet
echo
echo "== odd.tm at $values values"
grow "odd $values" "$sim" -tiles "$work/odd_tiles.txt" -seed "$work/odd_seed.txt" \
  -values "$values" -max-tiles 2000000000 -threads "$threads" -quiet

echo
echo "== Growth memory by shape"
printf '%s\n' "${summary[@]}"
rm -f "$work"/{line,diagonal,comb,spiral,wide_line,never_halts,odd}_{tiles,seed}.txt "$work/memory_output.txt"
rm -f "$work"/{line,diagonal}.html
