#!/usr/bin/env bash
# Whole-process figures of brickweave, all taken in one run so that they can
# be compared as ratios on a noisy machine:
#   1. brickweave writing the tile set of the 400 x 18 synthetic machine
#      (about 270 MB) against cp of a file of the same size into the same
#      folder, runs interleaved;
#   2. peak memory of that run against the size of its output;
#   3. linearity: 100, 200 and 400 states at 18 symbols, so each step doubles
#      the transitions (runs interleaved with those of 1.);
#   4. start-up: the bundled example examples/odd.tm, many runs, median;
#   5. a 1 GB tile set (the 1415 x 18 synthetic machine) on every core, pinned
#      to 2 cores and to 1 core (taskset -c, the cores of the affinity mask
#      idlest just before each round), each against cp of the same bytes
#      pinned alike, all runs interleaved, with the peak memory of each.
# Every figure is printed after the command that produced it ("$ ...").
#
# Usage: bench/compare_copy.sh BUILD_DIR [WORK_DIR]
#   BENCH_RUNS (default 7) runs per large figure, BENCH_STARTUP_RUNS
#   (default 200) runs for the start-up figure, BENCH_GB_STATES (default
#   1415) the states of the 1 GB machine. The large files are removed at the
#   end.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
work=${2:-$build/bench-work}
runs=${BENCH_RUNS:-7}
startup_runs=${BENCH_STARTUP_RUNS:-200}
gb_states=${BENCH_GB_STATES:-1415}
brickweave=$build/src/driver/brickweave
make_machine=$build/bench/make_machine
measure=$build/bench/measure
symbols=18

mkdir -p "$work"
work=$(cd "$work" && pwd)
trap 'rm -f "$work"/*.txt' EXIT

summary=()
note() { summary+=("$1"); }

# Runs a command after printing it.
show() {
  printf '$ %s\n' "$*"
  "$@"
}

# measure's figure: prints the command and measure's line, and leaves the
# line in $measured.
measured=
timed() {
  printf '$ %s\n' "$*"
  measured=$("$@")
  printf '%s\n' "$measured"
}
field() { sed -n "s/.*$1=\([^ ]*\).*/\1/p" <<<"$measured"; }

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
minimum() { printf '%s\n' "$@" | sort -g | head -1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a/b; else printf "nan"}'; }
verdict() { awk -v v="$1" -v goal="$2" -v op="$3" 'BEGIN {
  ok = v != "nan" && ((op == "<=") ? v + 0 <= goal : v + 0 < goal)
  print ok ? "meets the goal" : "misses the goal" }'; }

echo "== Synthetic machines ($symbols symbols)"
for states in 100 200 400; do
  show "$make_machine" "$states" "$symbols" "$work/m${states}x$symbols.tm"
done
large=$work/m400x$symbols.tm

echo
echo "== 1. and 3. brickweave on 400, 200, 100 states and cp of the 400-state output, $runs rounds"
# One untimed run of each warms the caches and gives the output sizes.
declare -A sizes
for states in 100 200 400; do
  show "$brickweave" -tm "$work/m${states}x$symbols.tm" -out "$work/tiles.txt" >/dev/null
  sizes[$states]=$(stat -c %s "$work/tiles.txt")
  echo "$states states: ${sizes[$states]} bytes"
done
bytes=${sizes[400]}
tiles=$(grep -c '^CREATE$' "$work/tiles.txt" || true)
echo "output: $bytes bytes, $tiles tiles"
if [ "$bytes" -lt 200000000 ]; then
  echo "warning: the output is below 200 MB, so the comparison with cp says little"
  note "warning: the large output is only $bytes bytes (below 200 MB)"
fi
mv "$work/tiles.txt" "$work/source.txt"
# Written back before the rounds: a source still dirty in the page cache
# would have the kernel write it out during the timed runs.
sync "$work/source.txt"
# Rounds interleave every figure, so a burst of load elsewhere on the machine
# falls on all of them alike.
declare -A times cpu_times
copy_times=()
for ((r = 1; r <= runs; r++)); do
  for states in 400 200 100; do
    timed "$measure" -r "$work/tiles.txt" -- "$brickweave" -tm "$work/m${states}x$symbols.tm" -out "$work/tiles.txt"
    times[$states]+=" $(field median_s)"
    cpu_times[$states]+=" $(field cpu_s)"
  done
  rm -f "$work/tiles.txt"
  timed "$measure" -r "$work/copy.txt" -- cp "$work/source.txt" "$work/copy.txt"
  copy_times+=("$(field median_s)")
done
rm -f "$work/copy.txt"
# shellcheck disable=SC2086 # the lists are meant to be split
t_generate=$(median ${times[400]})
t_copy=$(median "${copy_times[@]}")
copy_ratio=$(ratio "$t_generate" "$t_copy")
note "brickweave 400x$symbols ($bytes bytes, $tiles tiles): median $t_generate s; cp of the same size: median $t_copy s; ratio $copy_ratio (goal <= 1.5: $(verdict "$copy_ratio" 1.5 '<='))"
# shellcheck disable=SC2086
note "  fastest runs: brickweave $(minimum ${times[400]}) s, cp $(minimum "${copy_times[@]}") s, ratio $(ratio "$(minimum ${times[400]})" "$(minimum "${copy_times[@]}")")"
note "  whole process: $(awk -v t="$t_generate" -v n="$tiles" 'BEGIN {printf "%.2f", n/t/1e6}') million tiles/s, $(awk -v t="$t_generate" -v b="$bytes" 'BEGIN {printf "%.0f", b/t/1e6}') MB/s (cp: $(awk -v t="$t_copy" -v b="$bytes" 'BEGIN {printf "%.0f", b/t/1e6}') MB/s)"
previous_states=
for states in 100 200 400; do
  # shellcheck disable=SC2086
  t=$(median ${times[$states]})
  # shellcheck disable=SC2086
  fastest=$(minimum ${times[$states]})
  # shellcheck disable=SC2086
  cpu=$(median ${cpu_times[$states]})
  if [ -n "$previous_states" ]; then
    step=$(ratio "$t" "$previous_t")
    note "linearity: $previous_states -> $states states ($((previous_states * symbols)) -> $((states * symbols)) transitions, output x $(ratio "${sizes[$states]}" "${sizes[$previous_states]}")): median $previous_t s -> $t s, time x $step (goal <= 2: $(verdict "$step" 2 '<=')); fastest runs x $(ratio "$fastest" "$previous_fastest"); CPU time x $(ratio "$cpu" "$previous_cpu")"
  fi
  previous_t=$t
  previous_fastest=$fastest
  previous_cpu=$cpu
  previous_states=$states
done

echo
echo "== 2. Peak memory of the 400-state run"
rm -f "$work/source.txt"
if [ -x /usr/bin/time ]; then
  printf '$ %s\n' "/usr/bin/time -v $brickweave -tm $large -out $work/tiles.txt"
  report=$(/usr/bin/time -v "$brickweave" -tm "$large" -out "$work/tiles.txt" 2>&1 >/dev/null)
  grep -E 'Maximum resident set size|Elapsed' <<<"$report"
  rss_kib=$(sed -n 's/.*Maximum resident set size (kbytes): *//p' <<<"$report")
  source="/usr/bin/time -v"
else
  timed "$measure" -r "$work/tiles.txt" -- "$brickweave" -tm "$large" -out "$work/tiles.txt"
  rss_kib=$(field max_rss_kib)
  source="measure (getrusage)"
fi
memory_ratio=$(ratio "$((rss_kib * 1024))" "$bytes")
note "peak memory ($source): $((rss_kib / 1024)) MiB for $((bytes / 1048576)) MiB of output; ratio $memory_ratio (goal < 2: $(verdict "$memory_ratio" 2 '<'))"
rm -f "$work/tiles.txt"

echo
echo "== 4. Start-up on the bundled example, $startup_runs runs"
timed "$measure" -n "$startup_runs" -- /bin/true
t_true=$(field median_s)
timed "$measure" -n "$startup_runs" -r "$work/odd_tiles.txt" -- "$brickweave" -tm "$root/examples/odd.tm" -out "$work/odd_tiles.txt"
t_startup=$(field median_s)
startup_ms=$(awk -v t="$t_startup" 'BEGIN {printf "%.2f", t*1000}')
true_ms=$(awk -v t="$t_true" 'BEGIN {printf "%.2f", t*1000}')
note "start-up on examples/odd.tm: median $startup_ms ms whole process (goal < 5 ms: $(verdict "$startup_ms" 5 '<')); /bin/true, the cost of any process here: $true_ms ms"

echo
echo "== 5. A 1 GB tile set on all cores, 2 cores and 1 core, $runs rounds"
# The cores this process may use, one number per line.
allowed_cpus() {
  local list range
  list=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
  for range in ${list//,/ }; do
    if [[ $range == *-* ]]; then seq "${range%-*}" "${range#*-}"; else echo "$range"; fi
  done
}
mapfile -t cpus < <(allowed_cpus)
# The N allowed cores that were idle longest over the last fifth of a second,
# comma-separated: on a shared machine a pinned run on a busy core measures
# the other program.
idle_cpus() {
  local first second
  first=$(grep '^cpu[0-9]' /proc/stat)
  sleep 0.2
  second=$(grep '^cpu[0-9]' /proc/stat)
  paste -d' ' <(cat <<<"$first") <(cat <<<"$second") | awk -v allowed="${cpus[*]}" '
    BEGIN { n = split(allowed, a, " "); for (i = 1; i <= n; i++) ok["cpu" a[i]] = 1 }
    ok[$1] { half = NF / 2; print $(half + 5) + $(half + 6) - $5 - $6, substr($1, 4) }' |
    sort -k1,1nr | head -"$1" | awk '{print $2}' | sort -n | paste -sd,
}
gb=$work/m${gb_states}x$symbols.tm
show "$make_machine" "$gb_states" "$symbols" "$gb"
show "$brickweave" -tm "$gb" -out "$work/source.txt" >/dev/null
gb_bytes=$(stat -c %s "$work/source.txt")
gb_tiles=$(grep -c '^CREATE$' "$work/source.txt" || true)
echo "output: $gb_bytes bytes, $gb_tiles tiles"
sync "$work/source.txt"
# The first write after a large write-back is slow; an untimed run of each
# lets it settle.
"$brickweave" -tm "$gb" -out "$work/tiles.txt" >/dev/null
cp "$work/source.txt" "$work/copy.txt"
rm -f "$work/tiles.txt" "$work/copy.txt"
declare -A pins=([all]="")
declare -A pin_names=([all]="all ${#cpus[@]} cores" [two]="2 cores" [one]="1 core")
declare -A gb_times gb_cpu gb_rss copy_pinned
for ((r = 1; r <= runs; r++)); do
  # Each round pins to the cores idlest just before it, the copy alike.
  if [ "${#cpus[@]}" -ge 2 ]; then
    pins[two]="taskset -c $(idle_cpus 2)"
    pins[one]="taskset -c $(idle_cpus 1)"
  fi
  for set in all two one; do
    # shellcheck disable=SC2086 # the pinning command is meant to be split
    timed "$measure" -r "$work/tiles.txt" -- ${pins[$set]} "$brickweave" -tm "$gb" -out "$work/tiles.txt"
    gb_times[$set]+=" $(field median_s)"
    gb_cpu[$set]+=" $(field cpu_s)"
    gb_rss[$set]+=" $(field max_rss_kib)"
    rm -f "$work/tiles.txt"
    # shellcheck disable=SC2086
    timed "$measure" -r "$work/copy.txt" -- ${pins[$set]} cp "$work/source.txt" "$work/copy.txt"
    copy_pinned[$set]+=" $(field median_s)"
    rm -f "$work/copy.txt"
  done
done
rm -f "$work/source.txt"
note "1 GB tile set ($gb_states x $symbols, $gb_bytes bytes, $gb_tiles tiles), medians of $runs interleaved rounds, each against cp of the same bytes pinned alike:"
for set in all two one; do
  case $set in
    all) goal=1.05 ;;
    two) goal=1.3 ;;
    one) goal=2.0 ;;
  esac
  # shellcheck disable=SC2086
  t=$(median ${gb_times[$set]})
  # shellcheck disable=SC2086
  c=$(median ${copy_pinned[$set]})
  # shellcheck disable=SC2086
  cpu=$(median ${gb_cpu[$set]})
  # shellcheck disable=SC2086
  rss=$(median ${gb_rss[$set]})
  # shellcheck disable=SC2086
  fastest=$(minimum ${gb_times[$set]})
  # shellcheck disable=SC2086
  fastest_copy=$(minimum ${copy_pinned[$set]})
  r=$(ratio "$t" "$c")
  mib=$(awk -v k="$rss" 'BEGIN {printf "%.1f", k/1024}')
  how="no taskset"
  [ -n "${pins[$set]}" ] && how="taskset -c on the idlest cores of each round"
  note "  ${pin_names[$set]} ($how): brickweave $t s (CPU $cpu s), cp $c s: ratio $r (goal <= $goal: $(verdict "$r" "$goal" '<=')); fastest runs $fastest s against $fastest_copy s, ratio $(ratio "$fastest" "$fastest_copy"); peak memory $mib MiB (goal <= 22.5: $(verdict "$mib" 22.5 '<='))"
done

echo
echo "== Generation figures"
printf '%s\n' "${summary[@]}"
